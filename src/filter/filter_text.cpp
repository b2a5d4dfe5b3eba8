// Text helpers of the field filter.
#include "filter/filter_text.h"

#include <limits>

namespace qarnolog {

namespace {

// Returns -1 for any character that is not a hex digit; decimal parsing rejects values of 10 and
// above separately.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The lower case of a code point between U+0080 and U+07FF, or the code point itself.
char32_t LowerTwoByte(char32_t c) {
  // Each range maps upper case to lower case by one fixed offset. For example, U+00C0 + 0x20 gives
  // U+00E0.
  if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return c + 0x20;  // Latin-1 letters
  if (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) return c + 0x20;  // Greek
  if (c >= 0x0400 && c <= 0x040F) return c + 0x50;                 // Cyrillic Ѐ..Џ
  if (c >= 0x0410 && c <= 0x042F) return c + 0x20;                 // Cyrillic А..Я
  return c;
}

}  // namespace

std::optional<std::uint64_t> ReadFilterNumber(std::string_view text) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t base = 10;
  // Requires more than two bytes, so a bare "0x" stays base 10 and fails on 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    const int digit = HexDigitValue(c);
    // A hex letter in decimal text fails here. For example, "1a" gives digit 10, and 10 >= base
    // 10, so the result is no number.
    if (digit < 0 || static_cast<std::uint64_t>(digit) >= base) return std::nullopt;
    const auto d = static_cast<std::uint64_t>(digit);
    // value * base + d fits in 64 bits exactly when value <= (kMax - d) / base, so overflow is
    // caught before it happens.
    if (value > (kMax - d) / base) return std::nullopt;
    value = value * base + d;
  }
  return value;
}

std::uint32_t CharacterCount(std::string_view text) {
  std::uint32_t count = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

std::string_view CharacterAt(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return {};
  std::size_t end = pos + 1;
  // Takes continuation bytes after the lead, stopping at 4 bytes in total or the first byte that
  // is not a continuation.
  while (end < text.size() && end - pos < 4 &&
         (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    ++end;
  return text.substr(pos, end - pos);
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

void FoldCase(std::string_view text, std::string& out) {
  out.assign(text);
  const std::size_t n = out.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (b < 0x80) {
      out[i] = AsciiLower(out[i]);
      continue;
    }
    // A two-byte sequence: lead 110xxxxx, then 10xxxxxx.
    if ((b & 0xE0) != 0xC0 || i + 1 >= n) continue;
    const auto b2 = static_cast<unsigned char>(out[i + 1]);
    if ((b2 & 0xC0) != 0x80) continue;
    const char32_t c = (char32_t(b & 0x1F) << 6) | char32_t(b2 & 0x3F);
    const char32_t lower = LowerTwoByte(c);
    // Every lowered code point stays at or below U+07FF, so it still encodes in two bytes. For
    // example, U+0410 (D0 90) becomes U+0430 (D0 B0).
    out[i] = static_cast<char>(0xC0 | (lower >> 6));
    out[i + 1] = static_cast<char>(0x80 | (lower & 0x3F));
    ++i;
  }
}

bool ContainsFolded(std::string_view text, std::string_view folded, std::string& scratch) {
  if (folded.empty()) return true;
  // FoldCase keeps the byte length unchanged, so a shorter text cannot contain `folded`. The check
  // skips folding in that case.
  if (text.size() < folded.size()) return false;
  FoldCase(text, scratch);
  return scratch.find(folded) != std::string::npos;
}

}  // namespace qarnolog
