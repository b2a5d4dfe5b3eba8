// The field filter's text layer: tokens, the syntax tree and the errors of both. Lexer and
// parser are pure functions over the expression's text; they never throw, never recurse
// deeper than kMaxFilterNesting levels and refuse texts longer than kMaxFilterBytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qarnolog {

// Longest expression accepted, in bytes of UTF-8, and the deepest nesting of parentheses and
// negations. Both keep every later step (and its stack) small whatever the user types.
inline constexpr std::size_t kMaxFilterBytes = 65536;
inline constexpr std::uint32_t kMaxFilterNesting = 100;

// Why an expression is not valid. `offset` counts characters (UTF-8 code points) from 0;
// `byteOffset` is the same place in bytes. `message` is a whole sentence for a person and
// names the offset itself, e.g. "unknown operator `=~` at 9".
struct FilterError {
  std::uint32_t offset = 0;
  std::uint32_t byteOffset = 0;
  std::string message;
};

// "at N": the place of byte `byteOffset` of `text` in characters, for messages.
std::string AtText(std::string_view text, std::size_t byteOffset);

// An error at byte `byteOffset` of `text` with its message; the character offset is worked out.
FilterError MakeFilterError(std::string_view text, std::size_t byteOffset, std::string message);

enum class TokenKind : std::uint8_t {
  Word,       // a run of word characters that is not a keyword and not wholly a number
  Number,     // a word that is wholly a decimal or 0x-hexadecimal number
  String,     // "..." with its escapes resolved
  Bracketed,  // [display name], trimmed of blanks
  LParen,
  RParen,
  LBrace,
  RBrace,
  Comma,
  Eq,
  Ne,
  Lt,
  Le,
  Gt,
  Ge,
  And,  // and, &&
  Or,   // or, ||
  Not,  // not, !
  In,
  Contains,
  Matches,
  End,  // after the last token
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::uint32_t begin = 0;  // byte offset of its first character
  std::uint32_t end = 0;    // byte offset after its last character
  std::string text;         // words and numbers as written; strings and names resolved
};

struct LexResult {
  std::vector<Token> tokens;  // ends with one End token when there is no error
  std::optional<FilterError> error;
};

// Splits an expression into tokens; the first fault found is the error.
LexResult LexFilter(std::string_view text);

enum class SyntaxKind : std::uint8_t { Or, And, Not, Test };

enum class TestOp : std::uint8_t { Present, Eq, Ne, Lt, Le, Gt, Ge, Contains, Matches, In };

// A value on the right of an operator: a number, a string or a bare word, as its text.
struct SyntaxValue {
  std::string text;
  std::uint32_t begin = 0;  // byte offset of its token
  bool number = false;      // written as a number token
};

struct SyntaxNode {
  SyntaxKind kind = SyntaxKind::Test;
  std::uint32_t begin = 0;              // byte offset of its first token
  std::vector<std::uint32_t> children;  // Or, And: two or more; Not: one
  // Test: the field, how it was written, the operator and its values (none for Present).
  std::string field;
  bool bracketed = false;
  TestOp op = TestOp::Present;
  std::vector<SyntaxValue> values;
};

// The nodes of one expression; children always come before their parent, so the last node is
// the root and any walk in index order sees children first.
struct SyntaxTree {
  std::vector<SyntaxNode> nodes;
  [[nodiscard]] std::uint32_t root() const { return static_cast<std::uint32_t>(nodes.size() - 1); }
};

struct ParseResult {
  SyntaxTree tree;  // empty when there is an error
  std::optional<FilterError> error;
};

// Lexes and parses an expression. Precedence: not, then and, then or; and/or chains are one
// node with every operand as a child.
ParseResult ParseFilter(std::string_view text);

}  // namespace qarnolog
