// Field filter texts written for the user: a field's name as the language reads it, a test of
// one field's shown value, and that test combined with an expression already typed. What the
// field tree's "Filter on this value" entries put into the Fields box.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qarnolog {

// How a new test joins the expression already typed.
enum class ComposeMode : std::uint8_t {
  Replace,  // the test alone
  And,      // (current) and test
  Or,       // (current) or test
  AndNot,   // (current) and not test
};

// `name` as an expression names a tree node: a bare word when it reads as one (word characters
// only, no keyword, no number, no built-in name in any letter case), else `[name]`. Nullopt when
// no text names it: an empty name, blanks at either end (brackets drop them), or a `]` inside.
[[nodiscard]] std::optional<std::string> FieldNameText(std::string_view name);

// `value` as a value of a test: the text itself when it reads as a number (decimal or 0x
// hexadecimal), else in double quotes with `"` and `\` escaped.
[[nodiscard]] std::string FieldValueText(std::string_view value);

// The test that holds for a node showing `name` and `value`: `name == value`, or the name alone
// (the node is present) for an empty value. Nullopt when the name cannot be written.
[[nodiscard]] std::optional<std::string> FieldTestText(std::string_view name,
                                                       std::string_view value);

// The Fields box's new text: the node's test combined with `current` as `mode` says. With a
// current text of blanks only, And and Or give the test alone and AndNot gives `not test`. The
// current text is kept as written, valid or not. Nullopt when the name cannot be written or
// the text would be longer than the language accepts (a value of megabytes).
[[nodiscard]] std::optional<std::string> ComposeFilter(ComposeMode mode, std::string_view name,
                                                       std::string_view value,
                                                       std::string_view current);

}  // namespace qarnolog
