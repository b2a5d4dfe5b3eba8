// Field filters: an expression over a packet's decoded fields, compiled once and then tested
// against any number of packets, from any number of threads.
//
//   FilterCompileResult compiled = CompileFilter("Account == \"alice\" and bex contains \"IM\"");
//   if (!compiled.filter) show(compiled.error);            // offset + message
//   FilterScratch scratch;                                   // one per thread
//   bool pass = compiled.filter->matches(packet, scratch);   // packet: a FilterPacket
//
// A compiled filter is immutable: share it (std::shared_ptr<const FieldFilter>) between worker
// threads freely. Each thread brings its own FilterScratch, which holds the packet's decoded
// tree and text buffers and is reused from packet to packet. Nothing here throws, reads a
// global or keeps state between calls beyond the scratch.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dissector/field_tree.h"
#include "filter/filter_syntax.h"
#include "wire/bytes.h"

namespace qarnolog {

// What the filter reads of one packet (a row of a log). Views must stay valid during the call.
struct FilterPacket {
  ByteView bytes;              // the packet's bytes
  bool parsed = true;          // false: a row that does not parse, whatever its bytes
  std::uint16_t extType = 0;   // the extension type the packet is decoded with
  std::uint64_t number = 0;    // the row's number (0 for a packet that does not parse)
  std::uint32_t length = 0;    // the row's length in bytes
  std::uint8_t direction = 0;  // the row's direction
  std::array<std::u16string_view, 4> texts;  // the host's texts col1 to col4
  // The packet's decoded tree when the caller already has it (decoded with `extType`); when
  // null, the filter decodes the packet itself, and only if the expression names tree nodes.
  const FieldTree* tree = nullptr;
};

// Per-thread working memory of FieldFilter::matches. Not shareable between threads.
class FilterScratch {
 public:
  // The tree the last call decoded (empty when it needed none or the packet did not parse).
  [[nodiscard]] const FieldTree& tree() const { return m_tree; }

 private:
  friend class FilterEvaluation;
  FieldTree m_tree;
  std::array<std::string, 4> m_texts;
  std::string m_number;
  std::string m_fold;
};

struct CompiledFilter;  // the resolved expression, defined by the engine

class FieldFilter {
 public:
  explicit FieldFilter(std::unique_ptr<const CompiledFilter> compiled);
  ~FieldFilter();
  FieldFilter(const FieldFilter&) = delete;
  FieldFilter& operator=(const FieldFilter&) = delete;

  // True when the packet passes. Decodes the packet into `scratch` only when the expression
  // needs tree nodes and the packet gives no tree; cheap tests run before those that need one.
  [[nodiscard]] bool matches(const FilterPacket& packet, FilterScratch& scratch) const;

  // True when some test reads tree nodes (a packet may then be decoded).
  [[nodiscard]] bool needsTree() const;

 private:
  std::unique_ptr<const CompiledFilter> m_compiled;
};

struct FilterCompileResult {
  std::shared_ptr<const FieldFilter> filter;  // null when the expression is not valid
  FilterError error;                          // why, when `filter` is null
};

// Parses and resolves an expression: built-in names against tree-node names, numbers, and
// `matches` patterns (RE2, case-insensitive, found anywhere in the value). Any fault, an
// invalid pattern included, gives an error with its offset.
FilterCompileResult CompileFilter(std::string_view text);

// The built-in field names, in the order the language documents them (for completion). A bare
// word equal to one of them, ignoring letter case, is the built-in; `[name]` is always a node.
inline constexpr std::array<std::string_view, 13> kFilterBuiltinNames = {
    "bex",    "type",      "sub",  "seq",  "request", "datalength", "number",
    "length", "direction", "col1", "col2", "col3",    "col4"};

}  // namespace qarnolog
