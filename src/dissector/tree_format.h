// Text renderings of a decoded-field tree, used by the command-line dissector and by tests.
#pragma once

#include <string>
#include <string_view>

#include "dissector/field_tree.h"

namespace qarnolog {

// One line per node, depth-first, indented two spaces per level:
// `Name=Value [first-last]` (or `Name [first-last]` when the value is empty), followed by
// ` mark=N` when the node mark is not 0. Every line ends with '\n'.
std::string FormatTreeText(const FieldTree& tree);

// The lines FormatTreeText writes for `node` and its descendants, indented relative to `node`
// (its own line has no indentation). `node` must be a node of the tree.
std::string FormatSubtreeText(const FieldTree& tree, NodeId node);

// One JSON object on one line (no trailing newline): {"nodes":[NODE,...]} where NODE is
// {"name":"…","value":"…","first":N,"last":N,"mark":N,"expanded":true|false,"children":[…]}.
std::string FormatTreeJson(const FieldTree& tree);

// The array of that object alone: [NODE,...].
std::string FormatNodesJson(const FieldTree& tree);

// Appends a JSON string literal. Texts that are not valid UTF-8 are first made valid (each
// malformed sequence becomes U+FFFD) so that the output is valid JSON whatever they hold.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace qarnolog
