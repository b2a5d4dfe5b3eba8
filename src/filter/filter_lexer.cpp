// The field filter's lexer: words, numbers, quoted strings, bracketed names and operators.
#include <algorithm>  // std::min
#include <string>
#include <utility>  // std::move

#include "filter/filter_syntax.h"
#include "filter/filter_text.h"

namespace qarnolog {

namespace {

// The six ASCII blanks the lexer skips between tokens; the same set is trimmed from both ends of a
// bracketed name.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Characters that may continue an operator: a run of them that is no known operator is one
// unknown operator ("=~", "===", "<>").
bool IsOperatorChar(char c) {
  // The whole run of these characters is compared against the operator table, so `<=` is one token
  // while `<>` or `=~` fail as one unknown operator rather than splitting into smaller operators.
  return c == '=' || c == '<' || c == '>' || c == '~' || c == '&' || c == '|';
}

struct Keyword {
  std::string_view text;
  TokenKind kind;
};

// Keywords match only in lower case and only as a whole word: `and` gives TokenKind::And, while
// `And` or `android` stay plain words.
constexpr Keyword kKeywords[] = {
    {"and",      TokenKind::And     },
    {"or",       TokenKind::Or      },
    {"not",      TokenKind::Not     },
    {"in",       TokenKind::In      },
    {"contains", TokenKind::Contains},
    {"matches",  TokenKind::Matches },
};

// Each entry must equal the entire operator run, so table order does not matter: for `<` to match,
// the run must be exactly `<`, and `<<` is unknown.
constexpr Keyword kOperators[] = {
    {"==", TokenKind::Eq },
    {"!=", TokenKind::Ne },
    {"<=", TokenKind::Le },
    {">=", TokenKind::Ge },
    {"<",  TokenKind::Lt },
    {">",  TokenKind::Gt },
    {"&&", TokenKind::And},
    {"||", TokenKind::Or },
};

class Lexer {
 public:
  explicit Lexer(std::string_view text) : m_text(text) {}

  LexResult run() {
    LexResult result;
    // An over-long text is refused before any character is read, so no tokens are returned; the
    // error points at byte kMaxFilterBytes.
    if (m_text.size() > kMaxFilterBytes) {
      result.error =
          MakeFilterError(m_text, kMaxFilterBytes,
                          "the expression is longer than " + std::to_string(kMaxFilterBytes) +
                              " bytes: the limit is reached " + AtText(m_text, kMaxFilterBytes));
      return result;
    }
    // Blanks are skipped before each token, so each call of next starts on a non-blank byte;
    // leading, trailing and repeated blanks yield no tokens.
    while (true) {
      while (m_pos < m_text.size() && IsBlank(m_text[m_pos])) ++m_pos;
      if (m_pos >= m_text.size()) break;
      if (!next(result)) return result;
    }
    // The End token sits at the text's size with zero width. The parser never consumes it and
    // points "missing …" errors at it.
    result.tokens.push_back({TokenKind::End, Offset(m_pos), Offset(m_pos), {}});
    return result;
  }

 private:
  static std::uint32_t Offset(std::size_t pos) { return static_cast<std::uint32_t>(pos); }

  // A token's end is the current m_pos, so each reader advances m_pos past the token before
  // calling add.
  void add(LexResult& result, TokenKind kind, std::size_t begin, std::string text = {}) {
    result.tokens.push_back({kind, Offset(begin), Offset(m_pos), std::move(text)});
  }

  // Fails at byte `at`; the message is `before` "at N" `after`.
  bool fail(LexResult& result, std::size_t at, const std::string& before,
            std::string_view after = {}) {
    // After an error the token list is emptied, so callers see either tokens ending in End or an
    // error, never both.
    result.tokens.clear();
    result.error = MakeFilterError(m_text, at, before + AtText(m_text, at) + std::string(after));
    return false;
  }

  // Reads one token at m_pos (not a blank); false after an error.
  bool next(LexResult& result) {
    const std::size_t begin = m_pos;
    const char c = m_text[begin];
    switch (c) {
      case '(':
        ++m_pos;
        add(result, TokenKind::LParen, begin);
        return true;
      case ')':
        ++m_pos;
        add(result, TokenKind::RParen, begin);
        return true;
      case '{':
        ++m_pos;
        add(result, TokenKind::LBrace, begin);
        return true;
      case '}':
        ++m_pos;
        add(result, TokenKind::RBrace, begin);
        return true;
      case ',':
        ++m_pos;
        add(result, TokenKind::Comma, begin);
        return true;
      case '"':
        return string(result);
      case '[':
        return bracketed(result);
      default:
        break;
    }
    if (IsFilterWordChar(c)) return word(result);
    // A lone `!` is negation; `!=` goes to op. In `!==`, op reads the whole run `!==`, which is no
    // known operator and fails.
    if (c == '!' && (begin + 1 >= m_text.size() || m_text[begin + 1] != '=')) {
      ++m_pos;
      add(result, TokenKind::Not, begin);
      return true;
    }
    if (c == '!' || IsOperatorChar(c)) return op(result);
    // A single quote only adds a hint to the error; it never starts a string.
    if (c == '\'') {
      return fail(result, begin, "unexpected `'` ", ": strings are written in double quotes");
    }
    return fail(result, begin,
                "unexpected character `" + std::string(CharacterAt(m_text, begin)) + "` ");
  }

  bool word(LexResult& result) {
    const std::size_t begin = m_pos;
    while (m_pos < m_text.size() && IsFilterWordChar(m_text[m_pos])) ++m_pos;
    // The word runs to the first character IsFilterWordChar rejects. It is checked against the
    // keywords first, then ReadFilterNumber decides between Number and Word; the token keeps its
    // text.
    std::string text(m_text.substr(begin, m_pos - begin));
    for (const Keyword& k : kKeywords) {
      if (text == k.text) {
        add(result, k.kind, begin);
        return true;
      }
    }
    const TokenKind kind = ReadFilterNumber(text) ? TokenKind::Number : TokenKind::Word;
    add(result, kind, begin, std::move(text));
    return true;
  }

  bool op(LexResult& result) {
    const std::size_t begin = m_pos;
    ++m_pos;  // the first character may be '!', which only "!=" continues
    while (m_pos < m_text.size() && IsOperatorChar(m_text[m_pos])) ++m_pos;
    const std::string_view text = m_text.substr(begin, m_pos - begin);
    for (const Keyword& k : kOperators) {
      if (text == k.text) {
        add(result, k.kind, begin);
        return true;
      }
    }
    // The error names the whole run, for example `===`, and points at its first character.
    return fail(result, begin, "unknown operator `" + std::string(text) + "` ");
  }

  // "..." with \" and \\; any other backslash stays as written, so that a pattern such as
  // "\d+" needs no doubling.
  bool string(LexResult& result) {
    // The string's begin offset is that of the opening quote, and error messages point there too.
    const std::size_t begin = m_pos++;
    std::string text;
    while (m_pos < m_text.size()) {
      const char c = m_text[m_pos++];
      if (c == '"') {
        add(result, TokenKind::String, begin, std::move(text));
        return true;
      }
      // Only `\"` and `\\` lose their backslash: `"a\"b"` gives a"b, but `"\d+"` keeps both
      // characters of `\d`.
      if (c == '\\' && m_pos < m_text.size() && (m_text[m_pos] == '"' || m_text[m_pos] == '\\')) {
        text += m_text[m_pos++];
      } else {
        text += c;
      }
    }
    // The text ran out before a closing quote; the error points at the opening one.
    return fail(result, begin, "the string that starts ", " has no closing `\"`");
  }

  // [display name]: everything up to the next ']', without blanks around it.
  bool bracketed(LexResult& result) {
    const std::size_t begin = m_pos++;
    // The first `]` ends the name, so a name can never contain `]`. In `[a]b]`, `[a]` is the name,
    // `b` is a word and the last `]` fails as an unexpected character.
    const std::size_t close = m_text.find(']', m_pos);
    if (close == std::string_view::npos) {
      return fail(result, begin, "the field name that starts ", " has no closing `]`");
    }
    std::string_view name = m_text.substr(m_pos, close - m_pos);
    while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
    while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
    m_pos = close + 1;
    // A name of blanks only, such as `[  ]`, trims to nothing and is refused like `[]`.
    if (name.empty()) return fail(result, begin, "empty field name `[]` ");
    add(result, TokenKind::Bracketed, begin, std::string(name));
    return true;
  }

  std::string_view m_text;
  std::size_t m_pos = 0;
};

}  // namespace

// "at N" counts characters of the text before the byte offset with CharacterCount, rather than
// bytes.
std::string AtText(std::string_view text, std::size_t byteOffset) {
  return "at " + std::to_string(CharacterCount(text.substr(0, byteOffset)));
}

FilterError MakeFilterError(std::string_view text, std::size_t byteOffset, std::string message) {
  FilterError error;
  // The offset is clamped to the text's size, so both the byte offset and the character offset
  // stay inside the text.
  byteOffset = std::min(byteOffset, text.size());
  error.byteOffset = static_cast<std::uint32_t>(byteOffset);
  error.offset = CharacterCount(text.substr(0, byteOffset));
  error.message = std::move(message);
  return error;
}

// Runs one Lexer over the text: either tokens ending with End, or an error and no tokens.
LexResult LexFilter(std::string_view text) {
  return Lexer(text).run();
}

}  // namespace qarnolog
