// Composing field filters from a tree node: the texts written, and that each text compiles and
// selects the packet the node came from.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "dissector/dissect.h"
#include "filter/field_filter.h"
#include "filter/filter_compose.h"
#include "golden_packets.h"

namespace qarnolog::test {
namespace {

using enum ComposeMode;

struct ComposeCase {
  ComposeMode mode;
  std::string_view name;
  std::string_view value;
  std::string_view current;
  std::string_view expected;  // empty: no text can be composed
};

// clang-format off
constexpr ComposeCase kComposeCases[] = {
    // Bare words, bracketed names, numbers and strings.
    {Replace, "Account",           "alice",         "",              "Account == \"alice\""},
    {Replace, "Items count",       "7",             "",              "[Items count] == 7"},
    {Replace, "Bex Type",          "0x0004",        "",              "[Bex Type] == 0x0004"},
    {Replace, "Main Host",         "2.0.10.256",    "",              "[Main Host] == \"2.0.10.256\""},
    {Replace, "Msg data",          "say \"hi\" \\o/", "",            "[Msg data] == \"say \\\"hi\\\" \\\\o/\""},
    {Replace, "TranspID",          "-1",            "",              "TranspID == \"-1\""},
    {Replace, "Default server host/IP", "h",        "",              "[Default server host/IP] == \"h\""},
    // A node named like a built-in or a keyword, or like a number, is bracketed.
    {Replace, "Length",            "12",            "",              "[Length] == 12"},
    {Replace, "Seq",               "500",           "",              "[Seq] == 500"},
    {Replace, "contains",          "x",             "",              "[contains] == \"x\""},
    {Replace, "0x10",              "x",             "",              "[0x10] == \"x\""},
    // An empty value tests the node's presence.
    {Replace, "Ack required",      "",              "",              "[Ack required]"},
    {Replace, "QARNO_BEX_COM_CLI_HELLO", "",        "",              "QARNO_BEX_COM_CLI_HELLO"},
    // Replace ignores the current text; the others combine with it, empty or not.
    {Replace, "Account",           "bob",           "type == 1",     "Account == \"bob\""},
    {And,     "Account",           "bob",           "type == 1",     "(type == 1) and Account == \"bob\""},
    {Or,      "Account",           "bob",           "type == 1",     "(type == 1) or Account == \"bob\""},
    {AndNot,  "Account",           "bob",           "type == 1",     "(type == 1) and not Account == \"bob\""},
    {And,     "Account",           "bob",           "",              "Account == \"bob\""},
    {Or,      "Account",           "bob",           "  ",            "Account == \"bob\""},
    {AndNot,  "Account",           "bob",           "",              "not Account == \"bob\""},
    {AndNot,  "Items count",       "",              "a or b",        "(a or b) and not [Items count]"},
    // Names that no text reads back as: refused.
    {Replace, "",                  "x",             "",              ""},
    {Replace, "a]b",               "x",             "",              ""},
    {Replace, " padded",           "x",             "",              ""},
};
// clang-format on

TEST(FilterCompose, CaseTable) {
  for (const ComposeCase& c : kComposeCases) {
    const std::optional<std::string> text = ComposeFilter(c.mode, c.name, c.value, c.current);
    EXPECT_EQ(text.value_or(""), c.expected) << c.name << " / " << c.value;
  }
}

// A value too long for any expression cannot be composed; one that fits can.
TEST(FilterCompose, ExpressionLengthLimit) {
  const std::string fits(kMaxFilterBytes - std::string_view("Account == \"\"").size(), 'a');
  EXPECT_TRUE(ComposeFilter(Replace, "Account", fits, "").has_value());
  EXPECT_FALSE(ComposeFilter(Replace, "Account", fits + "a", "").has_value());
}

// Every node of every golden packet: its test compiles and holds for the packet it came from,
// and its negation after a test that holds does not. A node whose test cannot be written must be
// one whose value is too long for an expression (the long message).
TEST(FilterCompose, NodeTestsSelectTheirPacket) {
  FilterScratch scratch;
  for (const GoldenRow& row : GoldenRows()) {
    FieldTree tree;
    DissectBex(tree, row.bytes, 0);
    const FilterPacket packet = row.packet();
    for (NodeId node = 0; node < tree.size(); ++node) {
      const TVstData& data = tree.data(node);
      const std::optional<std::string> text = ComposeFilter(Replace, data.Name, data.Value, "");
      if (!text) {
        EXPECT_GT(data.Value.size(), kMaxFilterBytes / 2) << data.Name;
        continue;
      }
      const FilterCompileResult compiled = CompileFilter(*text);
      ASSERT_TRUE(compiled.filter) << *text << ": " << compiled.error.message;
      EXPECT_TRUE(compiled.filter->matches(packet, scratch)) << *text;

      const std::optional<std::string> negated =
          ComposeFilter(AndNot, data.Name, data.Value, "bex");
      const FilterCompileResult notCompiled = CompileFilter(negated.value_or(""));
      ASSERT_TRUE(notCompiled.filter) << negated.value_or("");
      // The test holds for the packet, so its negation drops it.
      EXPECT_FALSE(notCompiled.filter->matches(packet, scratch)) << *negated;
    }
  }
}

}  // namespace
}  // namespace qarnolog::test
