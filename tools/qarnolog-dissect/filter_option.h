// What qarnolog-dissect does with -Y EXPR: the field filter that decides which packets are
// printed. One small file per platform: builds without the field filter engine refuse -Y.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "dissector/field_tree.h"
#include "wire/bytes.h"

namespace qarnolog::dissect {

// One packet as the tool shows it.
struct RowToFilter {
  ByteView bytes;
  bool parsed = false;  // it parsed as a BEX; `tree` then holds its decoded fields
  const FieldTree* tree = nullptr;
  std::uint64_t number = 0;  // the row's number, 0 when it does not parse
  std::uint8_t direction = 0;
  std::array<std::u16string_view, 4> texts;  // the host's texts, empty in hex mode
};

class RowFilter {
 public:
  RowFilter();
  ~RowFilter();
  RowFilter(const RowFilter&) = delete;
  RowFilter& operator=(const RowFilter&) = delete;

  // Compiles the expression of -Y. False after naming the fault and its offset on `err`.
  bool compile(std::string_view expression, std::ostream& err);
  // True when no expression was compiled or the packet passes it.
  bool passes(const RowToFilter& row);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace qarnolog::dissect
