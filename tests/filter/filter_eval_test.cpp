// Field filters over the golden packets: each expression with the rows that pass it.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "dissector/dissect.h"
#include "filter/field_filter.h"
#include "golden_packets.h"

namespace qarnolog::test {
namespace {

struct EvalCase {
  std::string_view expression;
  std::string_view passing;  // the letters of kGoldenLetters whose rows pass
};

// clang-format off
constexpr EvalCase kCases[] = {
    // A field alone: presence, names ignoring letter case, the root's BEX name as a node.
    {"Account",                                     "H"},
    {"[Items count]",                               "C"},
    {"[items COUNT]",                               "C"},
    {"ACCOUNTNAME",                                 "C"},
    {"QARNO_BEX_COM_CLI_HELLO",                     "H"},
    {"Nonexistent",                                 ""},
    {"bex",                                         "HMLC"},
    {"number",                                      "HMLCX"},
    {"col1",                                        "HMLCX"},
    // Bracketed names are always nodes; bare built-in names in any case are the built-ins.
    {"[length]",                                    "HMLC"},
    {"LENGTH > 0",                                  "HMLCX"},
    {"[Seq] == 500",                                "M"},
    // Every comparison, numbers against numbers (decimal, leading zeros, hex either side).
    {"[Items count] > 5",                           "C"},
    {"[Items count] > 7",                           ""},
    {"[Items count] >= 7",                          "C"},
    {"[Items count] < 8",                           "C"},
    {"[Items count] <= 6",                          ""},
    {"[Items count] == 007",                        "C"},
    {"[Items count] == 0x7",                        "C"},
    {"[Items count] != 7",                          ""},
    {"[Max BEX length] == 0X400",                   "L"},
    {"[Bex Type] == 4",                             "M"},
    {"[Bex Type] == \"4\"",                         "M"},
    // Texts: == and != exact, order comparisons false, a word on the right is a string.
    {"Account == \"alice\"",                        "H"},
    {"Account == alice",                            "H"},
    {"Account == ALICE",                            ""},
    {"Account != alice",                            ""},
    {"Account != bob",                              "H"},
    {"Account < zeta",                              ""},
    {"Account >= a",                                ""},
    {"[Main Host] == 2.0.10.256",                   "L"},
    {"[Main Host] > 2",                             ""},
    {"[Login error code] == LOGIN_ERROR_WRONG_PASSWORD", "L"},
    {"[Login error code] != LOGIN_ERROR_WRONG_PASSWORD", ""},
    {"[Login error code] == 4",                     ""},
    // An empty value is no number but an empty text.
    {"[Ack required] == \"\"",                      "M"},
    {"[Ack required] == 0",                         ""},
    {"[Ack required] >= 0",                         ""},
    // Repeated fields: any occurrence passes; != holds when some occurrence differs.
    {"AccountName == bob",                          "C"},
    {"AccountName != bob",                          "C"},
    {"AccountName == zed",                          ""},
    {"[Item ID] == 16",                             "C"},
    {"[Item ID] == 0x10",                           "C"},
    {"[Item ID] > 100",                             ""},
    {"[Item Type] == CL_ITEM_TYPE_NOTE",            "C"},
    {"[Item Type] in {CL_ITEM_TYPE_TRANSPORT, CL_ITEM_TYPE_GROUP}", "C"},
    {"[Item Type] in {CL_ITEM_TYPE_TRANSPORT}",     ""},
    // Header built-ins read as numbers; their texts are those the tree shows.
    {"type == 1",                                   "HL"},
    {"type == 0x0001",                              "HL"},
    {"type == \"0x0001\"",                          "HL"},
    {"type != 1",                                   "MC"},
    {"sub == 4",                                    "LC"},
    {"seq > 100",                                   "M"},
    {"request == 0xABCDEF",                         "M"},
    {"request contains \"00abcdef\"",               "M"},
    {"request == 11259375",                         "M"},
    {"datalength > 1000",                           "M"},
    {"datalength <= 40",                            "HL"},
    {"bex == QARNO_BEX_IM_CLI_MESSAGE",             "M"},
    {"bex contains \"im_cli\"",                     "M"},
    {"bex contains \"LOGIN_REPLY\" and [Login error code]", "L"},
    // Rows that do not parse have only the row numbers and the host texts.
    {"number == 0",                                 "X"},
    {"length < 17",                                 "X"},
    {"direction == 1",                              "MCX"},
    {"not bex",                                     "X"},
    {"!type",                                       "X"},
    {"col1 == \"\"",                                "X"},
    {"not (type == 1)",                             "MCX"},
    // Host texts: exact, contains and matches ignoring the case of Cyrillic letters too.
    {"col2 == alice",                               "HML"},
    {"col4 contains \"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\"", "M"},  // "прив"
    {"col4 matches \"^\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\\s\"", "M"},  // "^привет\s"
    {"AccountName contains \"\xD1\x91\xD0\x9B\"",   "C"},  // "ёЛ" in "Ёлка"
    // contains and matches: case-insensitive, anywhere in the value.
    {"Account contains LIC",                        "H"},
    {"[Msg data] contains \"world AAAA\"",          "M"},
    {"Account matches \"^AL\"",                     "H"},
    {"Account matches \"ice$\"",                    "H"},
    {"AccountName matches \"^(alice|bob)$\"",       "C"},
    {"[Msg data] matches \"(a+)+$\"",               ""},
    {"[Msg data] matches \"(a+)+!$\"",              "M"},
    {"[Msg data] matches \"\\d\"",                  ""},
    // in over numbers, texts and row numbers.
    {"type in {2, 4}",                              "MC"},
    {"bex in {QARNO_BEX_COM_CLI_HELLO, \"QARNO_BEX_CL_SRV_REPLY\"}", "HC"},
    {"number in {0, 3}",                            "LX"},
    // Combining and precedence: not, then and, then or.
    {"type == 1 or type == 2 and sub == 6",         "HL"},
    {"(type == 1 or type == 2) and sub == 4",       "LC"},
    {"not type == 1 and sub == 4",                  "C"},
    {"not (type == 1 and sub == 4)",                "HMCX"},
    {"type == 4 && sub == 6",                       "M"},
    {"type == 4 || type == 2",                      "MC"},
    {"!(type == 4)",                                "HLCX"},
    {"!!(type == 4)",                               "M"},
    {"not not not bex",                             "X"},
    {"Account == alice or AccountName == alice or [To account] == bob", "HMC"},
};
// clang-format on

std::string Passing(const FieldFilter& filter) {
  FilterScratch scratch;
  std::string letters;
  const auto& rows = GoldenRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (filter.matches(rows[i].packet(), scratch)) letters += kGoldenLetters[i];
  }
  return letters;
}

TEST(FilterEval, CaseTable) {
  for (const EvalCase& c : kCases) {
    const FilterCompileResult compiled = CompileFilter(c.expression);
    ASSERT_TRUE(compiled.filter) << c.expression << ": " << compiled.error.message;
    EXPECT_EQ(Passing(*compiled.filter), c.passing) << c.expression;
  }
}

// A tree the caller already decoded is used as it is: the packet is not decoded again.
TEST(FilterEval, GivenTreeIsUsed) {
  const GoldenRow& hello = GoldenRows()[0];
  FieldTree tree;
  DissectBex(tree, hello.bytes, 0);
  tree.data(tree.size() - 1).Value = "mallory";  // the Account node, changed
  FilterPacket packet = hello.packet();
  packet.tree = &tree;
  FilterScratch scratch;
  const auto filter = CompileFilter("Account == mallory").filter;
  ASSERT_TRUE(filter);
  EXPECT_TRUE(filter->matches(packet, scratch));
  EXPECT_TRUE(scratch.tree().empty());
}

// Built-ins and host texts alone never decode; a tree test after a failing cheap test (in
// either order) is not reached.
TEST(FilterEval, DecodesOnlyWhenTreeNodesAreNeeded) {
  struct Laziness {
    std::string_view expression;
    bool needsTree;
    bool decodesHello;
  };
  constexpr Laziness kLaziness[] = {
      {"bex contains \"HELLO\" and number > 0 and col2 == alice", false, false},
      {"Account == alice and type == 4",                          true,  false},
      {"type == 4 and Account == alice",                          true,  false},
      {"type == 1 and Account == alice",                          true,  true },
      {"[Bex Type]",                                              true,  true },
  };
  for (const Laziness& c : kLaziness) {
    const auto filter = CompileFilter(c.expression).filter;
    ASSERT_TRUE(filter) << c.expression;
    EXPECT_EQ(filter->needsTree(), c.needsTree) << c.expression;
    FilterScratch scratch;
    (void)filter->matches(GoldenRows()[0].packet(), scratch);
    EXPECT_EQ(!scratch.tree().empty(), c.decodesHello) << c.expression;
  }
}

// A row the log keeps as not parsing (a packet of another link type) has no header and no
// tree, whatever its bytes.
TEST(FilterEval, RowThatDoesNotParseWhateverItsBytes) {
  FilterPacket packet = GoldenRows()[0].packet();
  packet.parsed = false;
  packet.number = 0;
  constexpr EvalCase kRow[] = {
      {"bex",           "" },
      {"type == 1",     "" },
      {"Account",       "" },
      {"number == 0",   "X"},
      {"col2 == alice", "X"},
  };
  for (const EvalCase& c : kRow) {
    const auto filter = CompileFilter(c.expression).filter;
    ASSERT_TRUE(filter) << c.expression;
    FilterScratch scratch;
    EXPECT_EQ(filter->matches(packet, scratch), !c.passing.empty()) << c.expression;
    EXPECT_TRUE(scratch.tree().empty()) << c.expression;
  }
}

// One compiled filter shared by threads, each with its own scratch, gives every thread the
// same answers as one thread.
TEST(FilterEval, SharedBetweenThreads) {
  const auto filter =
      CompileFilter("AccountName matches \"^(alice|bob)$\" or Account contains LIC or type == 4")
          .filter;
  ASSERT_TRUE(filter);
  const std::string expected = Passing(*filter);
  std::vector<std::string> results(4);
  std::vector<std::thread> threads;
  for (std::string& result : results) {
    threads.emplace_back([&filter, &result] {
      for (int round = 0; round < 20; ++round) result = Passing(*filter);
    });
  }
  for (std::thread& t : threads) t.join();
  for (const std::string& result : results) EXPECT_EQ(result, expected);
}

// A long flat chain stays flat: it compiles and evaluates without deep recursion.
TEST(FilterEval, LongChainEvaluates) {
  std::string expression = "Nonexistent";
  while (expression.size() < 60000) expression += " or Nonexistent";
  expression += " or Account == alice";
  const FilterCompileResult compiled = CompileFilter(expression);
  ASSERT_TRUE(compiled.filter) << compiled.error.message;
  EXPECT_EQ(Passing(*compiled.filter), "H");
}

}  // namespace
}  // namespace qarnolog::test
