// Escaped values and UTF-8 conversions of UTF-16 texts.
#include "capture/escaped_text.h"

#include <array>
#include <cstdint>
#include <cstring>  // std::memcpy

#include "wire/text.h"

namespace qarnolog {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsHighSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}
bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

// One character of a UTF-16 text: a code point, or a lone surrogate as itself.
struct Unit {
  char32_t value;
  std::size_t width;  // code units taken
};

Unit NextUnit(std::u16string_view text, std::size_t i) {
  const char32_t c = text[i];
  // Only a high surrogate followed by a low one is combined: D83D DE00 gives 0x10000 + (0x3D <<
  // 10) + 0x200 = 0x1F600, width 2. Any other surrogate stays alone with width 1.
  if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
    return {0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00), 2};
  }
  return {c, 1};
}

// The escaped form of one character, at most six bytes.
struct Piece {
  std::array<std::uint8_t, 6> bytes{};
  std::size_t size = 0;
  void add(char c) { bytes[size++] = static_cast<std::uint8_t>(c); }
};

void EncodeUtf8(Piece& p, char32_t c) {
  // The branch is chosen by code point range: below 0x80 one byte, 0x800 two, 0x10000 three, else
  // four.
  if (c < 0x80) {
    p.add(static_cast<char>(c));
  } else if (c < 0x800) {
    p.add(static_cast<char>(0xC0 | (c >> 6)));
    p.add(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    p.add(static_cast<char>(0xE0 | (c >> 12)));
    p.add(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    p.add(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    p.add(static_cast<char>(0xF0 | (c >> 18)));
    p.add(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    p.add(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    p.add(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

Piece EscapedPiece(char32_t c) {
  Piece p;
  switch (c) {
    case U'"':
      p.add('\\'), p.add('"');
      return p;
    case U'\\':
      p.add('\\'), p.add('\\');
      return p;
    case U'\n':
      p.add('\\'), p.add('n');
      return p;
    case U'\r':
      p.add('\\'), p.add('r');
      return p;
    case U'\t':
      p.add('\\'), p.add('t');
      return p;
    default:
      break;
  }
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || IsSurrogate(c)) {
    p.add('\\'), p.add('u');
    for (int shift = 12; shift >= 0; shift -= 4) p.add(kHexDigits[(c >> shift) & 0xF]);
    return p;
  }
  EncodeUtf8(p, c);
  return p;
}

// Printable ASCII other than the quote and the backslash: written as it is.
bool IsPlainAscii(char16_t c) {
  // These characters take one byte in every form, which lets the length, write and escape loops
  // skip NextUnit for them.
  return c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Lower-case digits are accepted even though the writer only emits upper case.
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Decodes one UTF-8 sequence at `i` and advances past it (the wire layer's strict decoder).
bool DecodeUtf8(std::string_view text, std::size_t& i, char32_t& out) {
  return DecodeUtf8At(ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), i,
                      out);
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c >= 0x10000) {
    // U+1F600 becomes D83D DE00.
    out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    out += static_cast<char16_t>(c);
  }
}

}  // namespace

std::size_t EscapedLength(std::u16string_view text) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < text.size();) {
    // This loop follows WriteEscaped step for step, so the length it counts is exactly what
    // WriteEscaped writes.
    if (IsPlainAscii(text[i])) {
      ++length, ++i;
      continue;
    }
    const Unit u = NextUnit(text, i);
    i += u.width;
    length += EscapedPiece(u.value).size;
  }
  return length;
}

std::uint8_t* WriteEscaped(std::uint8_t* dest, std::u16string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (IsPlainAscii(text[i])) {
      *dest++ = static_cast<std::uint8_t>(text[i++]);
      continue;
    }
    const Unit u = NextUnit(text, i);
    const Piece p = EscapedPiece(u.value);
    std::memcpy(dest, p.bytes.data(), p.size);
    dest += p.size;
    i += u.width;
  }
  return dest;
}

std::size_t AppendEscaped(ByteString& out, std::u16string_view text, std::size_t maxBytes) {
  std::size_t written = 0;
  for (std::size_t i = 0; i < text.size();) {
    const Unit u = NextUnit(text, i);
    const Piece p = EscapedPiece(u.value);
    // `written` never exceeds `maxBytes`, so the subtraction cannot wrap. The loop stops at the
    // first piece that does not fit, even if later ones would.
    if (maxBytes - written < p.size) break;
    out.insert(out.end(), p.bytes.begin(), p.bytes.begin() + static_cast<std::ptrdiff_t>(p.size));
    written += p.size;
    i += u.width;
  }
  return written;
}

bool UnescapeInto(std::u16string& out, std::string_view escaped) {
  out.clear();
  for (std::size_t i = 0; i < escaped.size();) {
    const char c = escaped[i];
    // An unescaped quote inside the value is rejected.
    if (c == '"') return false;
    if (c != '\\') {
      char32_t decoded = 0;
      // DecodeUtf8 advances `i` past the whole sequence on success.
      if (!DecodeUtf8(escaped, i, decoded)) return false;
      AppendUtf16(out, decoded);
      continue;
    }
    // A backslash needs a kind byte after it; one at the very end is rejected.
    if (escaped.size() - i < 2) return false;
    const char kind = escaped[i + 1];
    i += 2;
    switch (kind) {
      case '"':
        out += u'"';
        break;
      case '\\':
        out += u'\\';
        break;
      case 'n':
        out += u'\n';
        break;
      case 'r':
        out += u'\r';
        break;
      case 't':
        out += u'\t';
        break;
      case 'u': {
        if (escaped.size() - i < 4) return false;
        char32_t unit = 0;
        for (std::size_t k = 0; k < 4; ++k) {
          const int v = HexValue(escaped[i + k]);
          if (v < 0) return false;
          unit = unit << 4 | static_cast<char32_t>(v);
        }
        out += static_cast<char16_t>(unit);
        i += 4;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

void AppendUtf16AsUtf8(ByteString& out, std::u16string_view text, std::size_t maxBytes) {
  std::size_t written = 0;
  for (std::size_t i = 0; i < text.size();) {
    const Unit u = NextUnit(text, i);
    Piece p;
    // A lone surrogate becomes U+FFFD, three bytes in UTF-8.
    EncodeUtf8(p, IsSurrogate(u.value) ? char32_t{0xFFFD} : u.value);
    if (maxBytes - written < p.size) break;
    out.insert(out.end(), p.bytes.begin(), p.bytes.begin() + static_cast<std::ptrdiff_t>(p.size));
    written += p.size;
    i += u.width;
  }
}

bool IsPlainUtf8Text(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Unit u = NextUnit(text, i);
    // NUL or a lone surrogate would not pass through AppendUtf16AsUtf8 unchanged.
    if (u.value == 0 || IsSurrogate(u.value)) return false;
    i += u.width;
  }
  return true;
}

void Utf8ToUtf16(std::u16string& out, std::string_view text) {
  out.clear();
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    AppendUtf16(out, DecodeUtf8(text, i, c) ? c : char32_t{0xFFFD});
  }
}

}  // namespace qarnolog
