// Completion words of the field filter: built-ins and the dissector's node names.
#include "filter/filter_completion.h"

#include <algorithm>  // std::stable_sort, std::unique

#include "dissector/field_names.h"
#include "filter/field_filter.h"  // kFilterBuiltinNames
#include "filter/filter_compose.h"
#include "filter/filter_text.h"

namespace qarnolog {

namespace {

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

std::vector<std::string> GatherNames() {
  std::vector<std::string> names(kFilterBuiltinNames.begin(), kFilterBuiltinNames.end());
  for (const std::string& name : FieldDisplayNames()) {
    if (std::optional<std::string> text = FieldNameText(name)) names.push_back(std::move(*text));
  }
  // The language reads names ignoring ASCII case, so names equal that way are one name.
  std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
  names.erase(std::unique(names.begin(), names.end(), EqualsIgnoringAsciiCase), names.end());
  return names;
}

}  // namespace

const std::vector<std::string>& FilterCompletionNames() {
  static const std::vector<std::string> names = GatherNames();
  return names;
}

}  // namespace qarnolog
