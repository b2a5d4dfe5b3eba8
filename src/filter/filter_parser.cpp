// The field filter's parser: recursive descent over the tokens, with the nesting of
// parentheses and negations bounded so that no text can exhaust the stack.
//
//   or   := and { ("or" | "||") and }
//   and  := not { ("and" | "&&") not }
//   not  := ("not" | "!") not | "(" or ")" | test
//   test := field [ op value | "contains" value | "matches" value | "in" "{" value {"," value} "}"
//   ]
#include <string>
#include <utility>  // std::move

#include "filter/filter_syntax.h"

namespace qarnolog {

namespace {

// How a token is named in messages.
std::string Describe(const Token& token) {
  // Strings are named without their content, so a long or multi-line literal does not make the
  // message unreadable.
  switch (token.kind) {
    case TokenKind::Word:
      return "`" + token.text + "`";
    case TokenKind::Number:
      return "number `" + token.text + "`";
    case TokenKind::String:
      return "string";
    case TokenKind::Bracketed:
      return "field `[" + token.text + "]`";
    case TokenKind::LParen:
      return "`(`";
    case TokenKind::RParen:
      return "`)`";
    case TokenKind::LBrace:
      return "`{`";
    case TokenKind::RBrace:
      return "`}`";
    case TokenKind::Comma:
      return "`,`";
    case TokenKind::Eq:
      return "`==`";
    case TokenKind::Ne:
      return "`!=`";
    case TokenKind::Lt:
      return "`<`";
    case TokenKind::Le:
      return "`<=`";
    case TokenKind::Gt:
      return "`>`";
    case TokenKind::Ge:
      return "`>=`";
    case TokenKind::And:
      return "`and`";
    case TokenKind::Or:
      return "`or`";
    case TokenKind::Not:
      return "`not`";
    case TokenKind::In:
      return "`in`";
    case TokenKind::Contains:
      return "`contains`";
    case TokenKind::Matches:
      return "`matches`";
    case TokenKind::End:
      return "end of the expression";
  }
  return {};
}

// Catches a keyword written with capitals, such as `AND` or `Not`, which the lexer makes a plain
// word; only ASCII letters are folded.
bool IsKeywordInOtherCase(std::string_view word) {
  constexpr std::string_view kKeywords[] = {"and", "or", "not", "in", "contains", "matches"};
  for (const std::string_view k : kKeywords) {
    if (word.size() != k.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < k.size() && same; ++i) {
      const char c = word[i];
      const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      same = lower == k[i];
    }
    if (same) return true;
  }
  return false;
}

// The token list must end with End. No rule consumes End, so peek never reads past the last token.
class Parser {
 public:
  Parser(std::string_view text, std::vector<Token> tokens)
      : m_text(text), m_tokens(std::move(tokens)) {}

  ParseResult run() {
    ParseResult result;
    // Covers an empty text and a text of blanks only, since both lex to End alone.
    if (peek().kind == TokenKind::End) {
      fail(peek().begin, "the expression is empty");
    } else if (parseOr() && peek().kind != TokenKind::End) {
      const Token& extra = peek();
      if (extra.kind == TokenKind::RParen) {
        fail(extra.begin, "unexpected `)` " + at(extra.begin) + ": no `(` is open");
      } else {
        unexpectedAfterTest(extra);
      }
    }
    if (m_error) {
      result.error = std::move(m_error);
    } else {
      result.tree = std::move(m_tree);
    }
    return result;
  }

 private:
  const Token& peek() const { return m_tokens[m_pos]; }
  const Token& take() { return m_tokens[m_pos++]; }
  std::string at(std::uint32_t byte) const { return AtText(m_text, byte); }

  // Only the first error is kept, so errors raised later while failing steps unwind cannot replace
  // the message for the real cause.
  bool fail(std::uint32_t byte, std::string message) {
    if (!m_error) m_error = MakeFilterError(m_text, byte, std::move(message));
    return false;
  }

  // Every node is pushed after its children, so the root is always the last node in the tree.
  std::uint32_t push(SyntaxNode node) {
    m_tree.nodes.push_back(std::move(node));
    return static_cast<std::uint32_t>(m_tree.nodes.size() - 1);
  }

  // One level deeper for a parenthesis or a negation at byte `begin`.
  bool enter(std::uint32_t begin) {
    // Depth counts open parentheses and negations together; kMaxFilterNesting levels pass, and one
    // more fails at that token.
    if (++m_depth > kMaxFilterNesting) {
      return fail(begin, "nesting deeper than " + std::to_string(kMaxFilterNesting) + " levels " +
                             at(begin));
    }
    return true;
  }

  // A chain of operands joined by `joiner`; one node with them all as children.
  template <typename Operand>
  bool chain(TokenKind joiner, SyntaxKind kind, Operand operand) {
    // The chain's node begins at its first operand's first token, taken before that operand is
    // parsed.
    const std::uint32_t begin = peek().begin;
    std::vector<std::uint32_t> children;
    if (!operand()) return false;
    children.push_back(m_last);
    while (peek().kind == joiner) {
      take();
      if (!operand()) return false;
      children.push_back(m_last);
    }
    if (children.size() > 1) {
      SyntaxNode node;
      node.kind = kind;
      node.begin = begin;
      node.children = std::move(children);
      m_last = push(std::move(node));
    }
    return true;
  }

  bool parseOr() {
    return chain(TokenKind::Or, SyntaxKind::Or, [this] { return parseAnd(); });
  }
  bool parseAnd() {
    return chain(TokenKind::And, SyntaxKind::And, [this] { return parseNot(); });
  }

  // `not not a` nests two Not nodes, each wrapping the node parseNot left in m_last.
  bool parseNot() {
    const Token& token = peek();
    if (token.kind == TokenKind::Not) {
      take();
      if (!enter(token.begin) || !parseNot()) return false;
      // Depth is released once the operand is read, so `not a and not b` never goes deeper than
      // one level.
      --m_depth;
      SyntaxNode node;
      node.kind = SyntaxKind::Not;
      node.begin = token.begin;
      node.children = {m_last};
      m_last = push(std::move(node));
      return true;
    }
    if (token.kind == TokenKind::LParen) {
      take();
      if (!enter(token.begin) || !parseOr()) return false;
      --m_depth;
      const Token& close = peek();
      // After the inner expression, End means the `(` was never closed; any other token gets the
      // same message as an extra token after a test.
      if (close.kind != TokenKind::RParen) {
        if (close.kind == TokenKind::End) {
          return fail(close.begin,
                      "missing `)` " + at(close.begin) + " to close the `(` " + at(token.begin));
        }
        return unexpectedAfterTest(close);
      }
      take();
      return true;
    }
    return parseTest();
  }

  // What follows a whole test is none of `and`, `or`, `)` or the end.
  bool unexpectedAfterTest(const Token& token) {
    // A word right after a whole test is taken as a mistyped operator, as in `a AND b`, which also
    // gets the lower-case hint.
    if (token.kind == TokenKind::Word) {
      std::string message = "unknown operator `" + token.text + "` " + at(token.begin);
      if (IsKeywordInOtherCase(token.text)) message += " (keywords are lower case)";
      return fail(token.begin, std::move(message));
    }
    return fail(token.begin, "unexpected " + Describe(token) + " " + at(token.begin) +
                                 ": expected `and`, `or` or the end");
  }

  bool parseTest() {
    const Token& field = peek();
    // Only a word or a bracketed name can start a test; numbers, strings and keywords cannot name
    // a field.
    if (field.kind != TokenKind::Word && field.kind != TokenKind::Bracketed) {
      return fail(field.begin,
                  "expected a field name " + at(field.begin) + ", found " + Describe(field));
    }
    take();
    SyntaxNode node;
    node.kind = SyntaxKind::Test;
    node.begin = field.begin;
    node.field = field.text;
    // The flag keeps `[length]` apart from the built-in `length` once names are resolved.
    node.bracketed = field.kind == TokenKind::Bracketed;
    const Token& op = peek();
    switch (op.kind) {
      case TokenKind::Eq:
        node.op = TestOp::Eq;
        break;
      case TokenKind::Ne:
        node.op = TestOp::Ne;
        break;
      case TokenKind::Lt:
        node.op = TestOp::Lt;
        break;
      case TokenKind::Le:
        node.op = TestOp::Le;
        break;
      case TokenKind::Gt:
        node.op = TestOp::Gt;
        break;
      case TokenKind::Ge:
        node.op = TestOp::Ge;
        break;
      case TokenKind::Contains:
        node.op = TestOp::Contains;
        break;
      case TokenKind::Matches:
        node.op = TestOp::Matches;
        break;
      case TokenKind::In:
        node.op = TestOp::In;
        break;
      default:
        // Any other token ends the test here and is left for the caller to check.
        m_last = push(std::move(node));  // the field alone: a presence test
        return true;
    }
    take();
    if (node.op == TestOp::In) {
      if (!parseSet(op, node)) return false;
    } else {
      SyntaxValue value;
      if (!parseValue(op, value)) return false;
      node.values.push_back(std::move(value));
    }
    m_last = push(std::move(node));
    return true;
  }

  // { v1, v2, ... } after `in`.
  bool parseSet(const Token& in, SyntaxNode& node) {
    const Token& open = peek();
    if (open.kind != TokenKind::LBrace) {
      return fail(open.begin,
                  "expected `{` after `in` " + at(open.begin) + ", found " + Describe(open));
    }
    take();
    // `in {}` is refused, pointing at the `{`.
    if (peek().kind == TokenKind::RBrace) {
      return fail(open.begin, "empty set " + at(open.begin) + ": `in` needs at least one value");
    }
    while (true) {
      SyntaxValue value;
      if (!parseValue(in, value)) return false;
      node.values.push_back(std::move(value));
      const Token& next = peek();
      if (next.kind == TokenKind::RBrace) {
        take();
        return true;
      }
      // The text ended inside the set, for example `a in {1, 2`.
      if (next.kind == TokenKind::End) {
        return fail(next.begin,
                    "missing `}` " + at(next.begin) + " to close the `{` " + at(open.begin));
      }
      if (next.kind != TokenKind::Comma) {
        return fail(next.begin,
                    "expected `,` or `}` " + at(next.begin) + ", found " + Describe(next));
      }
      take();
    }
  }

  // A number, a string or a bare word after the operator `op`.
  bool parseValue(const Token& op, SyntaxValue& value) {
    const Token& token = peek();
    // A bare word is accepted as a value, so `Account == alice` compares with the text alice; a
    // bracketed name is not a value.
    if (token.kind != TokenKind::Number && token.kind != TokenKind::String &&
        token.kind != TokenKind::Word) {
      std::string message = token.kind == TokenKind::End
                                ? "missing value " + at(token.begin) + " after " + Describe(op)
                                : "expected a value " + at(token.begin) + " after " + Describe(op) +
                                      ", found " + Describe(token);
      return fail(token.begin, std::move(message));
    }
    take();
    value.text = token.text;
    value.begin = token.begin;
    // Records only that the lexer read the value as a number, for example `0x10`; the text is kept
    // as written.
    value.number = token.kind == TokenKind::Number;
    return true;
  }

  std::string_view m_text;
  std::vector<Token> m_tokens;
  std::size_t m_pos = 0;
  std::uint32_t m_depth = 0;
  std::uint32_t m_last = 0;  // the node the last successful step produced
  SyntaxTree m_tree;
  std::optional<FilterError> m_error;
};

}  // namespace

// A lexing error is returned as is, and the parser does not run.
ParseResult ParseFilter(std::string_view text) {
  LexResult lexed = LexFilter(text);
  if (lexed.error) {
    ParseResult result;
    result.error = std::move(lexed.error);
    return result;
  }
  return Parser(text, std::move(lexed.tokens)).run();
}

}  // namespace qarnolog
