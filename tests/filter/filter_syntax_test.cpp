// Expressions that are not valid: each with the offset and the message a person reads, and
// texts built to exhaust the parser (deep nesting, huge inputs).
#include <gtest/gtest.h>

#include <string>

#include "filter/field_filter.h"
#include "filter/filter_syntax.h"

namespace qarnolog::test {
namespace {

struct ErrorCase {
  std::string_view expression;
  std::uint32_t offset;  // characters from 0
  std::string_view message;
};

// clang-format off
constexpr ErrorCase kErrors[] = {
    {"",                     0,  "the expression is empty"},
    {"   ",                  3,  "the expression is empty"},
    // Operators that do not exist, and keywords not in lower case.
    {"Account =~ x",         8,  "unknown operator `=~` at 8"},
    {"a = b",                2,  "unknown operator `=` at 2"},
    {"a !== b",              2,  "unknown operator `!==` at 2"},
    {"a & b",                2,  "unknown operator `&` at 2"},
    {"a b",                  2,  "unknown operator `b` at 2"},
    {"a AND b",              2,  "unknown operator `AND` at 2 (keywords are lower case)"},
    // Offsets count characters, not bytes: "Имя" is three characters in six bytes.
    {"\xD0\x98\xD0\xBC\xD1\x8F =~ x", 4, "unknown operator `=~` at 4"},
    // Brackets, quotes and braces left open, or a ')' that closes nothing.
    {"(type == 1",           10, "missing `)` at 10 to close the `(` at 0"},
    {"((a) or (b)",          11, "missing `)` at 11 to close the `(` at 0"},
    {"a == 1)",              6,  "unexpected `)` at 6: no `(` is open"},
    {"a == \"abc",           5,  "the string that starts at 5 has no closing `\"`"},
    {"[Items count > 5",     0,  "the field name that starts at 0 has no closing `]`"},
    {"a in {1",              7,  "missing `}` at 7 to close the `{` at 5"},
    // A field, an operator or a value missing or in the wrong place.
    {"[ ] > 5",              0,  "empty field name `[]` at 0"},
    {"a ==",                 4,  "missing value at 4 after `==`"},
    {"a contains",           10, "missing value at 10 after `contains`"},
    {"a == [b]",             5,  "expected a value at 5 after `==`, found field `[b]`"},
    {"a == and",             5,  "expected a value at 5 after `==`, found `and`"},
    {"and a",                0,  "expected a field name at 0, found `and`"},
    {"5 < [Items count]",    0,  "expected a field name at 0, found number `5`"},
    {"\"x\" == a",           0,  "expected a field name at 0, found string"},
    {"!",                    1,  "expected a field name at 1, found end of the expression"},
    {"()",                   1,  "expected a field name at 1, found `)`"},
    {"a or",                 4,  "expected a field name at 4, found end of the expression"},
    {"a == b == c",          7,  "unexpected `==` at 7: expected `and`, `or` or the end"},
    {"(a == 1 2)",           8,  "unexpected number `2` at 8: expected `and`, `or` or the end"},
    // Sets.
    {"a in 1",               5,  "expected `{` after `in` at 5, found number `1`"},
    {"a in {}",              5,  "empty set at 5: `in` needs at least one value"},
    {"a in {1 2}",           8,  "expected `,` or `}` at 8, found number `2`"},
    {"a in {1,}",            8,  "expected a value at 8 after `in`, found `}`"},
    // Characters the language does not use.
    {"a $ b",                2,  "unexpected character `$` at 2"},
    {"a == 'x'",             5,  "unexpected `'` at 5: strings are written in double quotes"},
    // An invalid pattern makes the whole expression invalid, at the pattern.
    {"type == 1 and a matches \"(ab\"", 24, "invalid regular expression at 24: missing ): (ab"},
    {"a matches \"x**\"",    10, "invalid regular expression at 10: bad repetition operator: **"},
    // A pattern whose automaton needs more than its memory budget.
    {"a matches \"\\pL{1000}\"", 10, "invalid regular expression at 10: pattern too large - compile failed"},
};
// clang-format on

TEST(FilterSyntax, InvalidExpressions) {
  for (const ErrorCase& c : kErrors) {
    const FilterCompileResult compiled = CompileFilter(c.expression);
    ASSERT_FALSE(compiled.filter) << c.expression;
    EXPECT_EQ(compiled.error.offset, c.offset) << c.expression;
    EXPECT_EQ(compiled.error.message, c.message) << c.expression;
  }
}

TEST(FilterSyntax, ByteOffsetBesideCharacterOffset) {
  const FilterCompileResult compiled = CompileFilter("\xD0\x98\xD0\xBC\xD1\x8F =~ x");
  ASSERT_FALSE(compiled.filter);
  EXPECT_EQ(compiled.error.offset, 4u);
  EXPECT_EQ(compiled.error.byteOffset, 7u);
}

// Nesting and length are bounded: refused with an offset, never a stack overflow.
std::string Repeat(std::string_view unit, std::size_t times) {
  std::string s;
  for (std::size_t i = 0; i < times; ++i) s += unit;
  return s;
}

TEST(FilterSyntax, DeepAndHugeTextsAreRefused) {
  constexpr std::size_t kDeepest = kMaxFilterNesting;
  struct Deep {
    std::string text;
    std::size_t offset;
  };
  const Deep cases[] = {
  // One level too deep, in parentheses and in negations of both spellings.
      {Repeat("(",           kDeepest + 1) + "a" + Repeat(")", kDeepest + 1), kDeepest },
      {Repeat("!",           kDeepest + 1) + "a",              kDeepest     },
      {Repeat("not ", kDeepest + 1) + "a",                     4 * kDeepest             },
 // Deep but within the length limit.
      {Repeat("(",              30000) + "a" + Repeat(")",                                      30000),              kDeepest         },
 // 100,000 parentheses: beyond the length limit.
      {Repeat("(",             100000) + "a" + Repeat(")",                              100000),              kMaxFilterBytes},
  };
  for (const Deep& c : cases) {
    const FilterCompileResult compiled = CompileFilter(c.text);
    ASSERT_FALSE(compiled.filter) << c.text.substr(0, 20);
    EXPECT_EQ(compiled.error.offset, c.offset) << c.text.substr(0, 20);
    EXPECT_FALSE(compiled.error.message.empty());
  }
  // The deepest nesting allowed is evaluated.
  EXPECT_TRUE(CompileFilter(Repeat("(", kDeepest) + "a" + Repeat(")", kDeepest)).filter);
}

TEST(FilterSyntax, TooManyPatterns) {
  std::string expression = "a matches x";
  for (int i = 0; i < 64; ++i) expression += " or a matches x";
  const FilterCompileResult compiled = CompileFilter(expression);
  ASSERT_FALSE(compiled.filter);
  EXPECT_EQ(compiled.error.offset, expression.size() - 1);
}

// The tree keeps and/or chains flat and gives children before parents.
TEST(FilterSyntax, ChainsAreFlat) {
  const ParseResult parsed = ParseFilter("a or b or not c and d and (e or f)");
  ASSERT_FALSE(parsed.error);
  const SyntaxNode& root = parsed.tree.nodes[parsed.tree.root()];
  EXPECT_EQ(root.kind, SyntaxKind::Or);
  ASSERT_EQ(root.children.size(), 3u);
  const SyntaxNode& conjunction = parsed.tree.nodes[root.children[2]];
  EXPECT_EQ(conjunction.kind, SyntaxKind::And);
  EXPECT_EQ(conjunction.children.size(), 3u);
  for (std::uint32_t i = 0; i < parsed.tree.nodes.size(); ++i) {
    for (const std::uint32_t child : parsed.tree.nodes[i].children) EXPECT_LT(child, i);
  }
}

// Strings resolve \" and \\ and keep every other backslash; brackets are trimmed.
TEST(FilterSyntax, LiteralTexts) {
  const ParseResult parsed =
      ParseFilter(R"([ Items count ] in {"a\"b", "c\\d", "\d+", 0x1F, x.y-z})");
  ASSERT_FALSE(parsed.error);
  const SyntaxNode& test = parsed.tree.nodes[parsed.tree.root()];
  EXPECT_EQ(test.field, "Items count");
  EXPECT_TRUE(test.bracketed);
  ASSERT_EQ(test.values.size(), 5u);
  EXPECT_EQ(test.values[0].text, "a\"b");
  EXPECT_EQ(test.values[1].text, "c\\d");
  EXPECT_EQ(test.values[2].text, "\\d+");
  EXPECT_TRUE(test.values[3].number);
  EXPECT_EQ(test.values[4].text, "x.y-z");
  EXPECT_FALSE(test.values[4].number);
}

}  // namespace
}  // namespace qarnolog::test
