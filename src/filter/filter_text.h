// Text helpers of the field filter: word characters, numbers as the language reads them,
// character counts for error offsets, and case folding for names and values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qarnolog {

// Letters, digits, '_', '-', '.', and every byte of a non-ASCII UTF-8 character, so that a
// bare word may hold letters of any script.
[[nodiscard]] constexpr bool IsFilterWordChar(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' ||
         b == '-' || b == '.' || b >= 0x80;
}

// The number a whole text reads as: decimal digits (leading zeros allowed) or "0x"/"0X" and
// hex digits, at most 2^64 - 1. Anything else, the empty text included, is no number.
[[nodiscard]] std::optional<std::uint64_t> ReadFilterNumber(std::string_view text);

// Characters (UTF-8 code points) in `text`: every byte that does not continue a sequence.
[[nodiscard]] std::uint32_t CharacterCount(std::string_view text);

// The whole UTF-8 character that starts at byte `pos` (at most 4 bytes, fewer at the end).
[[nodiscard]] std::string_view CharacterAt(std::string_view text, std::size_t pos);

// True when the two texts are equal with ASCII letters folded; other bytes must be equal.
[[nodiscard]] bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// `text` with letters mapped to lower case into `out` (replacing its contents): ASCII, the
// Latin-1 letters, basic Greek and Cyrillic (the two-byte characters whose lower case is one
// fixed distance away). Every other byte is copied, so the byte length never changes and
// malformed UTF-8 passes through as it is.
void FoldCase(std::string_view text, std::string& out);

// True when `folded` (already passed through FoldCase) occurs in `text` ignoring case as
// FoldCase does. `scratch` is a buffer the call may reuse.
[[nodiscard]] bool ContainsFolded(std::string_view text, std::string_view folded,
                                  std::string& scratch);

}  // namespace qarnolog
