// The words the Fields box offers while a field filter is typed.
#pragma once

#include <string>
#include <vector>

namespace qarnolog {

// The built-in names and every fixed node name of the dissector, each as an expression writes
// it (`Account`, `[Items count]`, `[Length]` for the node beside the built-in `length`). Each
// once, sorted ignoring ASCII letter case. Gathered at the first call, then shared.
[[nodiscard]] const std::vector<std::string>& FilterCompletionNames();

}  // namespace qarnolog
