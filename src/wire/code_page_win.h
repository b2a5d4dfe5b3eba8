// Conversions between a Windows code page and UTF-8, for any page the system knows: the
// single-byte pages, the East Asian double-byte pages and UTF-8 (65001). The ANSI code page
// functions use it with GetACP(); tests use it with chosen pages.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "wire/bytes.h"

namespace qarnolog {

class CodePage {
 public:
  // The page numbered `codePage`; a page the system does not know converts as US-ASCII.
  explicit CodePage(unsigned codePage);

  [[nodiscard]] unsigned number() const { return m_number; }

  // The character of one byte on its own, or `none` (lead and trail bytes of multi-byte pages,
  // bytes >= 0x80 of UTF-8, bytes the page leaves unassigned).
  [[nodiscard]] char16_t byteChar(std::uint8_t byte, char16_t none) const {
    const char16_t c = m_byteChars[byte];
    return c == kNoChar ? none : c;
  }

  // Bytes of the page to UTF-8; bytes that form no character become the page's replacement
  // character (U+FFFD on UTF-8).
  [[nodiscard]] std::string toUtf8(ByteView bytes) const;

  // UTF-8 to bytes of the page, without best-fit mapping: a character the page lacks becomes
  // '?'. On UTF-8 itself malformed sequences become U+FFFD.
  [[nodiscard]] ByteString fromUtf8(std::string_view text) const;

 private:
  static constexpr char16_t kNoChar = 0xFFFF;  // a noncharacter: no page maps a byte to it

  unsigned m_number;
  unsigned m_maxCharSize = 1;
  std::array<char16_t, 256> m_byteChars{};
  std::array<bool, 256> m_leadBytes{};
};

}  // namespace qarnolog
