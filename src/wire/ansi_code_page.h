// The ANSI code page: the byte encoding of the protocol's raw texts, which the field tree shows,
// the hex dump draws byte by byte and the find searches for. Unix builds use Windows-1251, the
// page of the protocol's own hosts; Windows builds use the page the system is set to (GetACP),
// single-byte or not. Each platform has its own small file beside this header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "wire/bytes.h"

namespace qarnolog {

// The character that one byte stands for on its own, or `none` when it stands for none there:
// a lead or trail byte of a multi-byte page, or a byte the page leaves unassigned.
[[nodiscard]] char16_t AnsiByteChar(std::uint8_t byte, char16_t none);

// Bytes of the page to UTF-8 text. Bytes that form no character become the system's replacement
// character (U+FFFD on a UTF-8 page); Windows-1251 maps every byte.
[[nodiscard]] std::string AnsiToUtf8(ByteView bytes);

// UTF-8 text to bytes of the page. A character the page lacks becomes '?', never a look-alike
// character of the page; malformed UTF-8 becomes '?' too (U+FFFD on a UTF-8 page).
[[nodiscard]] ByteString Utf8ToAnsi(std::string_view text);

}  // namespace qarnolog
