// The names offered while a field filter is typed: the dissector's node names and the built-ins.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dissector/dissect.h"
#include "dissector/families.h"
#include "dissector/field_names.h"
#include "filter/field_filter.h"
#include "filter/filter_completion.h"
#include "filter/filter_text.h"
#include "golden_packets.h"
#include "vocabulary/bex_names.h"

namespace qarnolog::test {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool Contains(const std::vector<std::string>& names, std::string_view name) {
  return std::ranges::find(names, name) != names.end();
}

// Sorted ignoring case, each once ignoring case (the language's view of names).
void ExpectSortedOnce(const std::vector<std::string>& names) {
  for (std::size_t i = 1; i < names.size(); ++i) {
    EXPECT_LT(Lower(names[i - 1]), Lower(names[i])) << names[i - 1] << " / " << names[i];
  }
}

// Every node of the golden packets that shows a value, and every root, carries a listed name.
TEST(FieldNames, GoldenTreesUseListedNames) {
  const std::vector<std::string> names = FieldDisplayNames();
  for (const GoldenRow& row : GoldenRows()) {
    FieldTree tree;
    DissectBex(tree, row.bytes, 0);
    for (NodeId node = 0; node < tree.size(); ++node) {
      if (tree.parent(node) != kNoNode && tree.data(node).Value.empty()) continue;
      EXPECT_TRUE(Contains(names, tree.data(node).Name)) << tree.data(node).Name;
    }
  }
}

// FieldDisplayNames reaches the tables through the named BEXs: every BEX that some family
// decodes, for any extension type, must have a name.
TEST(FieldNames, EveryDecodedBexIsNamed) {
  constexpr std::uint32_t kSubTypes = 0x10000;
  constexpr std::uint16_t kExtTypes[] = {0, 1, 2, 3};
  for (const std::uint16_t type : FamilyBexTypes()) {
    for (std::uint32_t sub = 0; sub < kSubTypes; ++sub) {
      const auto bexSub = static_cast<std::uint16_t>(sub);
      for (const std::uint16_t extType : kExtTypes) {
        if (FindBexTable(type, bexSub, extType) == nullptr) continue;
        EXPECT_NE(BexName(type, bexSub), "UNKNOWN") << type << "/" << sub;
      }
    }
  }
}

TEST(FieldNames, TablesOfEveryFamilyAndNestedLists) {
  const std::vector<std::string> names = FieldDisplayNames();
  // clang-format off
  constexpr std::string_view kExpected[] = {
      "Account",                         // many tables
      "Base64 encoded password",         // COM_CLI_LOGIN
      "Notificaton messages supported",  // extension parameters of a transport only
      "Afatar file data",                // transport extension, spelled as the system spells it
      "AccountName",                     // a contact item's sTLD
      "Transport full name",             // a transport's sTLD
      "Items count", "Bex Type", "Unknown", "QARNO_BEX_COM_CLI_HELLO",
  };
  // clang-format on
  for (const std::string_view name : kExpected) EXPECT_TRUE(Contains(names, name)) << name;
  EXPECT_FALSE(Contains(names, "UNKNOWN"));
  for (std::size_t i = 1; i < names.size(); ++i) {
    EXPECT_LE(Lower(names[i - 1]), Lower(names[i])) << names[i - 1] << " / " << names[i];
    EXPECT_NE(names[i - 1], names[i]);
  }
}

TEST(FilterCompletion, NamesAsExpressionsWriteThem) {
  const std::vector<std::string>& names = FilterCompletionNames();
  ExpectSortedOnce(names);
  // clang-format off
  constexpr std::string_view kExpected[] = {
      "Account", "[Items count]", "[Base64 encoded password]", "AccountName",
      "[Default server host/IP]", "QARNO_BEX_IM_CLI_MESSAGE",
      "[Length]", "[Seq]",      // nodes named like built-ins
  };
  // clang-format on
  for (const std::string_view name : kExpected) EXPECT_TRUE(Contains(names, name)) << name;
  for (const std::string_view builtin : kFilterBuiltinNames) {
    EXPECT_TRUE(Contains(names, builtin)) << builtin;
  }
  EXPECT_FALSE(Contains(names, "Items count"));
  EXPECT_FALSE(Contains(names, "Length"));
  // Every word is a whole field test by itself.
  for (const std::string& name : names) {
    EXPECT_TRUE(CompileFilter(name).filter) << name;
  }
}

}  // namespace
}  // namespace qarnolog::test
