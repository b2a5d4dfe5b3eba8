// The ANSI code page on Unix: Windows-1251, the page of the protocol's own hosts.
#include "wire/ansi_code_page.h"

#include "wire/text.h"

namespace qarnolog {

char16_t AnsiByteChar(std::uint8_t byte, char16_t) {
  return static_cast<char16_t>(Cp1251ToUnicode(byte));
}

std::string AnsiToUtf8(ByteView bytes) {
  return Cp1251ToUtf8(bytes);
}

ByteString Utf8ToAnsi(std::string_view text) {
  return Utf8ToCp1251(text);
}

}  // namespace qarnolog
