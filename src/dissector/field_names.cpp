// The fixed node names of the dissector, gathered from its tables.
#include "dissector/field_names.h"

#include <algorithm>  // std::sort, std::unique
#include <array>
#include <cstdint>
#include <string_view>

#include "dissector/families.h"
#include "dissector/nested.h"
#include "vocabulary/bex_names.h"

namespace qarnolog {

namespace {

// Nodes that every packet's tree or every nested list names the same way (dissect.cpp,
// wtld_nodes.cpp, contact_list.cpp, stld_list.cpp), and the wTLD tables' fallback name.
constexpr std::array<std::string_view, 17> kStructureNames = {
    "QARNO_ID",    "Seq",       "Bex Type", "Bex Sub",  "Request ID",   "Data Length",
    "Data",        "Length",    "Value",    "sTLDs",    "Contact list", "Transports data",
    "Items count", "Item Type", "Item ID",  "Group ID", "UUID"};

// The extension-manager family picks its tables by extension type: any other type (0), a
// transport (1) or a plug-in (2). Every other family ignores it.
constexpr std::array<std::uint16_t, 3> kExtensionTypes = {0, 1, 2};

void AddTable(const BexTable& table, std::vector<std::string>& names) {
  for (const WtldRow& row : table.rows) names.emplace_back(row.name);
  for (const WtldRow& row : table.moreRows) names.emplace_back(row.name);
  names.emplace_back(table.fallback.name);
}

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Orders ignoring ASCII letter case, then exactly, so that the order is total.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
  const auto folded = [](char x, char y) { return LowerAscii(x) < LowerAscii(y); };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) return false;
  return a < b;
}

}  // namespace

std::vector<std::string> FieldDisplayNames() {
  std::vector<std::string> names(kStructureNames.begin(), kStructureNames.end());
  for (const std::string_view name : StldValueNames()) names.emplace_back(name);
  // Every decoded BEX has a name, so the named ones reach every table.
  std::vector<const BexTable*> seen;
  for (const BexCode bex : NamedBexes()) {
    names.emplace_back(BexName(bex.type, bex.sub));
    for (const std::uint16_t extType : kExtensionTypes) {
      const BexTable* table = FindBexTable(bex.type, bex.sub, extType);
      if (table == nullptr || std::find(seen.begin(), seen.end(), table) != seen.end()) continue;
      seen.push_back(table);
      AddTable(*table, names);
    }
  }
  // Iterator algorithms: clang 14 cannot compile libstdc++ 12's ranges ones (the fuzz build).
  std::sort(names.begin(), names.end(), LessIgnoringCase);
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace qarnolog
