// The ANSI code page on Windows: the page the system is set to (GetACP), converted with
// MultiByteToWideChar and WideCharToMultiByte.
#include "wire/ansi_code_page.h"

#include <windows.h>

#include <algorithm>
#include <climits>  // INT_MAX

#include "wire/code_page_win.h"
#include "wire/text.h"

namespace qarnolog {

namespace {

// The page cannot change while the process runs; its byte table is built on first use.
const CodePage& ansiPage() {
  // A function-local static is initialised once, on the first call of any of the three functions
  // at the end of the file, and C++ makes that initialisation thread-safe; GetACP is read only
  // then.
  static const CodePage page(GetACP());
  return page;
}

// Pieces handed to the system at once stay far below its int lengths.
constexpr std::size_t kPieceBytes = std::size_t{1} << 24;

// A high surrogate followed by a low one becomes a single code point: D83D DE00 gives 0x10000 +
// (0x3D << 10) + 0x200 = 0x1F600.
void appendUtf16AsUtf8(std::string& out, const wchar_t* units, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // Going through char16_t keeps every unit in 0 to 0xFFFF before the range tests.
    char32_t c = static_cast<char16_t>(units[i]);
    // The `i + 1 < count` test keeps a high surrogate at the end of the buffer from reading past
    // it; that surrogate then goes to AppendUtf8 alone.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count) {
      const char32_t low = static_cast<char16_t>(units[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    AppendUtf8(out, c);  // a lone surrogate becomes U+FFFD
  }
}

// Valid UTF-8 (as DecodeUtf8 leaves it) to UTF-16.
std::wstring utf16Of(const std::string& utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = s[i];
    // The lead byte alone gives the length, which holds only for valid input; fromUtf8 passes its
    // text through DecodeUtf8 first. For D0 9F, extra is 1 and the lead keeps D0 & 0x1F = 0x10,
    // then (0x10 << 6) | 0x1F = 0x41F.
    std::size_t extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    if (extra != 0) c &= 0x3Fu >> extra;
    // `i + k < utf8.size()` stops a final sequence from reading past the string's end.
    for (std::size_t k = 1; k <= extra && i + k < utf8.size(); ++k)
      c = (c << 6) | (s[i + k] & 0x3Fu);
    i += extra + 1;
    // Code points above U+FFFF are split into a pair: 0x1F600 - 0x10000 = 0xF600 gives D800 + 0x3D
    // = D83D and DC00 + 0x200 = DE00.
    if (c >= 0x10000) {
      out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<wchar_t>(c);
    }
  }
  return out;
}

}  // namespace

CodePage::CodePage(unsigned codePage) : m_number(codePage) {
  CPINFO info{};
  // A page GetCPInfo rejects is replaced by 20127, so every later call has a page the system
  // accepts.
  if (m_number != CP_UTF8 && !GetCPInfo(m_number, &info)) m_number = 20127;  // US-ASCII
  // UTF-8 is not queried: its bytes are at most four per character and it has no lead-byte table.
  if (m_number == CP_UTF8) {
    m_maxCharSize = 4;
  } else if (GetCPInfo(m_number, &info)) {
    m_maxCharSize = info.MaxCharSize;
    // LeadByte holds pairs of inclusive range bounds and ends at a zero byte. `k + 1 <
    // MAX_LEADBYTES` keeps both bounds of a pair inside the array, and `b < 256` keeps each bound
    // inside m_leadBytes.
    for (std::size_t k = 0; k + 1 < MAX_LEADBYTES && info.LeadByte[k] != 0; k += 2) {
      for (unsigned b = info.LeadByte[k]; b <= info.LeadByte[k + 1] && b < 256; ++b)
        m_leadBytes[b] = true;
    }
  }
  // Lead bytes, and UTF-8 bytes from 0x80 up, are no character on their own and keep kNoChar. For
  // other bytes, MB_ERR_INVALID_CHARS makes the conversion fail on a byte the page leaves
  // unassigned, so that byte keeps kNoChar too.
  for (unsigned b = 0; b < 256; ++b) {
    m_byteChars[b] = kNoChar;
    if (m_leadBytes[b] || (m_number == CP_UTF8 && b >= 0x80)) continue;
    const char byte = static_cast<char>(b);
    wchar_t unit = 0;
    if (MultiByteToWideChar(m_number, MB_ERR_INVALID_CHARS, &byte, 1, &unit, 1) == 1)
      m_byteChars[b] = static_cast<char16_t>(unit);
  }
}

std::string CodePage::toUtf8(ByteView bytes) const {
  // DecodeUtf8 already gives valid UTF-8 with U+FFFD for bad sequences, so the system is not
  // called.
  if (m_number == CP_UTF8) return DecodeUtf8(bytes);
  std::string out;
  out.reserve(bytes.size());
  std::wstring units;
  while (!bytes.empty()) {
    // Cut after a whole character, so that no double-byte character is split.
    std::size_t piece = 0;
    while (piece < bytes.size() && piece < kPieceBytes) piece += m_leadBytes[bytes[piece]] ? 2 : 1;
    piece = std::min(piece, bytes.size());
    const auto* text = reinterpret_cast<const char*>(bytes.data());
    const int length = static_cast<int>(piece);
    // The first call only measures. Flags 0 makes the system put its replacement character in
    // place of a bad byte instead of failing.
    const int needed = MultiByteToWideChar(m_number, 0, text, length, nullptr, 0);
    if (needed > 0) {
      units.resize(static_cast<std::size_t>(needed));
      const int made = MultiByteToWideChar(m_number, 0, text, length, units.data(), needed);
      // std::max turns a failed second call's result into an empty append.
      appendUtf16AsUtf8(out, units.data(), static_cast<std::size_t>(std::max(made, 0)));
    }
    bytes = bytes.subspan(piece);
  }
  return out;
}

ByteString CodePage::fromUtf8(std::string_view text) const {
  const ByteView raw(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  // Cleaning the input first means utf16Of only sees valid sequences, and malformed input reaches
  // the page as U+FFFD.
  const std::string valid = DecodeUtf8(raw);
  if (m_number == CP_UTF8) return ByteString(valid.begin(), valid.end());
  const std::wstring units = utf16Of(valid);
  ByteString out;
  // Reserves for the worst case, each UTF-16 unit taking m_maxCharSize bytes.
  out.reserve(units.size() * m_maxCharSize);
  // With WC_NO_BEST_FIT_CHARS, each character the page lacks becomes this '?' instead of a
  // look-alike.
  const char fallback[] = "?";
  std::string bytes;
  for (std::size_t at = 0; at < units.size();) {
    // Whole surrogate pairs only in each piece.
    std::size_t piece = std::min(units.size() - at, kPieceBytes);
    // When a piece would end on a high surrogate with more units after it, the piece is shortened
    // by one, so the pair goes whole into the next piece.
    if (at + piece < units.size() && units[at + piece - 1] >= 0xD800 &&
        units[at + piece - 1] <= 0xDBFF)
      --piece;
    const int length = static_cast<int>(piece);
    // The first call measures and the second converts into a buffer of exactly that size.
    const int needed = WideCharToMultiByte(m_number, WC_NO_BEST_FIT_CHARS, units.data() + at,
                                           length, nullptr, 0, fallback, nullptr);
    if (needed > 0) {
      bytes.resize(static_cast<std::size_t>(needed));
      const int made = WideCharToMultiByte(m_number, WC_NO_BEST_FIT_CHARS, units.data() + at,
                                           length, bytes.data(), needed, fallback, nullptr);
      out.insert(out.end(), bytes.begin(), bytes.begin() + std::max(made, 0));
    }
    at += piece;
  }
  return out;
}

// The three entry points share the single CodePage that ansiPage() returns.
char16_t AnsiByteChar(std::uint8_t byte, char16_t none) {
  return ansiPage().byteChar(byte, none);
}

std::string AnsiToUtf8(ByteView bytes) {
  return ansiPage().toUtf8(bytes);
}

ByteString Utf8ToAnsi(std::string_view text) {
  return ansiPage().fromUtf8(text);
}

}  // namespace qarnolog
