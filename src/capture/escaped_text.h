// UTF-16 texts in capture files: the escaped form of a quoted value, and UTF-8 conversions.
//
// Escaped form (the text between the double quotes of a value): `\"` and `\\` for the quote
// and the backslash, `\n`, `\r`, `\t`, and `\uXXXX` (four upper-case hex digits) for every other
// control character (U+0000-U+001F, U+007F-U+009F) and for each lone surrogate; every other
// character is plain UTF-8. Decoding reverses it exactly, code unit for code unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "wire/bytes.h"

namespace qarnolog {

// Bytes that AppendEscaped writes for the whole text.
[[nodiscard]] std::size_t EscapedLength(std::u16string_view text);

// Writes the whole escaped form of `text` at `dest`, which has room for EscapedLength(text)
// bytes, and returns the end of what it wrote.
std::uint8_t* WriteEscaped(std::uint8_t* dest, std::u16string_view text);

// Appends the escaped form of `text`, character by character, and stops before the first
// character (or escape) that would make it longer than `maxBytes`. Returns the bytes appended.
std::size_t AppendEscaped(ByteString& out, std::u16string_view text, std::size_t maxBytes);

// Decodes an escaped value into `out` (cleared first). False when it holds an escape that
// AppendEscaped does not write (`\u` takes any four hex digits of either case), a quote or
// backslash left unescaped, or UTF-8 that is malformed, overlong or encodes a surrogate; `out`
// is then in no particular state.
bool UnescapeInto(std::u16string& out, std::string_view escaped);

// Appends `text` as UTF-8, lone surrogates as U+FFFD, and stops before the first character
// that would make it longer than `maxBytes`.
void AppendUtf16AsUtf8(ByteString& out, std::u16string_view text, std::size_t maxBytes);

// True when `text` goes through AppendUtf16AsUtf8 unchanged and shows in other tools as it is:
// no lone surrogate and no NUL.
[[nodiscard]] bool IsPlainUtf8Text(std::u16string_view text);

// UTF-8 to UTF-16 (`out` cleared first); each byte that does not start a well-formed sequence
// becomes one U+FFFD.
void Utf8ToUtf16(std::u16string& out, std::string_view text);

}  // namespace qarnolog
