// -Y in the Windows build, which has no field filter engine (no RE2 for MinGW): refused.
#include "filter_option.h"

namespace qarnolog::dissect {

struct RowFilter::State {};

RowFilter::RowFilter() = default;
RowFilter::~RowFilter() = default;

bool RowFilter::compile(std::string_view, std::ostream& err) {
  err << "qarnolog-dissect: -Y: field filters are not available in the Windows build; "
         "run the filter with the Linux build\n";
  return false;
}

bool RowFilter::passes(const RowToFilter&) {
  return true;
}

}  // namespace qarnolog::dissect
