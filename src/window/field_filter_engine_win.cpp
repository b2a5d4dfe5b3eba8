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

std::unique_ptr<FieldFilterTester> MakeFieldFilterTester(std::shared_ptr<const FieldFilter>) {
  return nullptr;
}

std::unique_ptr<FieldFilterJob> StartFieldFilterJob(std::shared_ptr<const FieldFilter>,
                                                    StoreSnapshot, std::uint16_t,
                                                    std::vector<RecordIndex>, bool) {
  return nullptr;
}

}  // namespace qarnolog
