// The resolved form of a field filter, shared by the compiler and the evaluator: every field
// resolved to a built-in or a tree-node name, every value read as a number where it is one,
// every pattern compiled. Immutable once built.
#pragma once

#include <re2/re2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "filter/filter_syntax.h"

namespace qarnolog {

enum class Builtin : std::uint8_t {
  None,  // a tree-node name
  Bex,
  Type,
  Sub,
  Seq,
  Request,
  DataLength,
  Number,
  Length,
  Direction,
  Col1,
  Col2,
  Col3,
  Col4,
};

// What a test must read, cheapest first; and/or operands run in this order.
enum class Cost : std::uint8_t { Row = 0, Header = 1, Tree = 2 };

struct CompiledValue {
  std::string text;                     // as written (strings with their escapes resolved)
  std::optional<std::uint64_t> number;  // when the text reads as a number
  std::string folded;                   // FoldCase(text), for `contains`
};

struct CompiledNode {
  SyntaxKind kind = SyntaxKind::Test;
  std::vector<std::uint32_t> children;  // cheapest first
  Cost cost = Cost::Row;
  // Test
  Builtin builtin = Builtin::None;
  std::string name;  // the tree-node name (Builtin::None)
  TestOp op = TestOp::Present;
  std::vector<CompiledValue> values;
  std::unique_ptr<const RE2> pattern;  // TestOp::Matches
};

struct CompiledFilter {
  std::vector<CompiledNode> nodes;  // children before parents; the last is the root
  bool needsTree = false;
};

}  // namespace qarnolog
