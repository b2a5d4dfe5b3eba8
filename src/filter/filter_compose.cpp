// Field filter texts for the field tree's "Filter on this value" entries. Names are checked
// with the filter's own lexer, so that what is written reads back exactly as the name.
#include "filter/filter_compose.h"

#include "filter/field_filter.h"  // kFilterBuiltinNames
#include "filter/filter_syntax.h"
#include "filter/filter_text.h"

namespace qarnolog {

namespace {

// True when `text` lexes as exactly one token of `kind` whose resolved text is `resolved`.
bool LexesAsOne(std::string_view text, TokenKind kind, std::string_view resolved) {
  const LexResult lexed = LexFilter(text);
  return !lexed.error && lexed.tokens.size() == 2 && lexed.tokens[0].kind == kind &&
         lexed.tokens[0].text == resolved;
}

bool IsBuiltinName(std::string_view name) {
  for (const std::string_view builtin : kFilterBuiltinNames) {
    if (EqualsIgnoringAsciiCase(name, builtin)) return true;
  }
  return false;
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

}  // namespace

std::optional<std::string> FieldNameText(std::string_view name) {
  if (!IsBuiltinName(name) && LexesAsOne(name, TokenKind::Word, name)) return std::string(name);
  std::string bracketed;
  bracketed.reserve(name.size() + 2);
  bracketed += '[';
  bracketed += name;
  bracketed += ']';
  if (LexesAsOne(bracketed, TokenKind::Bracketed, name)) return bracketed;
  return std::nullopt;
}

std::string FieldValueText(std::string_view value) {
  if (ReadFilterNumber(value)) return std::string(value);
  std::string quoted;
  quoted.reserve(value.size() + 2);
  quoted += '"';
  for (const char c : value) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::optional<std::string> FieldTestText(std::string_view name, std::string_view value) {
  std::optional<std::string> test = FieldNameText(name);
  if (!test || value.empty()) return test;
  *test += " == ";
  *test += FieldValueText(value);
  return test;
}

std::optional<std::string> ComposeFilter(ComposeMode mode, std::string_view name,
                                         std::string_view value, std::string_view current) {
  std::optional<std::string> test = FieldTestText(name, value);
  if (!test) return test;
  std::string joined;
  if (mode != ComposeMode::Replace && !IsBlank(current)) {
    joined += '(';
    joined += current;
    joined += mode == ComposeMode::Or ? ") or " : ") and ";
  }
  if (mode == ComposeMode::AndNot) joined += "not ";
  joined += *test;
  if (joined.size() > kMaxFilterBytes) return std::nullopt;
  return joined;
}

}  // namespace qarnolog
