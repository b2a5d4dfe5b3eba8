// The Fields box in the Windows build, which has no field filter engine (no RE2 for MinGW).
#include "window/field_filter_engine.h"

namespace qarnolog {

bool FieldFiltersAvailable() {
  return false;
}

FieldFilterCheck CheckFieldFilter(const QString&) {
  FieldFilterCheck check;
  check.valid = false;
  check.message = QStringLiteral("Field filters are not available in this build");
  return check;
}

QStringList FieldFilterNames() {
  return {};
}

std::optional<QString> ComposeFieldFilter(ComposeMode, const QString&, const QString&,
                                          const QString&) {
  return std::nullopt;
}

}  // namespace qarnolog
