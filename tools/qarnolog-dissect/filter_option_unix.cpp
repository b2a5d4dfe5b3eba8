// -Y with the field filter engine.
#include <memory>
#include <utility>  // std::move

#include "filter/field_filter.h"
#include "filter_option.h"

namespace qarnolog::dissect {

// The filter stays null until a compile succeeds, so every row passes; the scratch is reused by
// every call to passes instead of being made per packet.
struct RowFilter::State {
  std::shared_ptr<const FieldFilter> filter;
  FilterScratch scratch;
};

RowFilter::RowFilter() : m_state(std::make_unique<State>()) {}
RowFilter::~RowFilter() = default;

// A failed compile leaves any filter compiled before in place, since the filter is only replaced
// after success.
bool RowFilter::compile(std::string_view expression, std::ostream& err) {
  FilterCompileResult compiled = CompileFilter(expression);
  if (!compiled.filter) {
    err << "qarnolog-dissect: -Y: " << compiled.error.message << '\n';
    return false;
  }
  m_state->filter = std::move(compiled.filter);
  return true;
}

bool RowFilter::passes(const RowToFilter& row) {
  if (!m_state->filter) return true;
  FilterPacket packet;
  packet.bytes = row.bytes;
  packet.parsed = row.parsed;
  packet.number = row.number;
  // The length is the byte count narrowed to 32 bits.
  packet.length = static_cast<std::uint32_t>(row.bytes.size());
  packet.direction = row.direction;
  packet.texts = row.texts;
  packet.tree = row.tree;
  return m_state->filter->matches(packet, m_state->scratch);
}

}  // namespace qarnolog::dissect
