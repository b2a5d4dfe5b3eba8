// The Fields box over the field filter engine.
#include <string>

#include "filter/field_filter.h"
#include "filter/filter_completion.h"
#include "window/field_filter_engine.h"

namespace qarnolog {

bool FieldFiltersAvailable() {
  return true;
}

FieldFilterCheck CheckFieldFilter(const QString& text) {
  FieldFilterCheck check;
  if (text.trimmed().isEmpty()) return check;
  const std::string utf8 = text.toStdString();
  FilterCompileResult compiled = CompileFilter(utf8);
  if (compiled.filter) {
    check.filter = std::move(compiled.filter);
    return check;
  }
  check.valid = false;
  check.message = QString::fromStdString(compiled.error.message);
  check.offset = static_cast<int>(compiled.error.offset);
  return check;
}

QStringList FieldFilterNames() {
  QStringList names;
  for (const std::string& name : FilterCompletionNames()) names << QString::fromStdString(name);
  return names;
}

std::optional<QString> ComposeFieldFilter(ComposeMode mode, const QString& name,
                                          const QString& value, const QString& current) {
  const std::optional<std::string> text =
      ComposeFilter(mode, name.toStdString(), value.toStdString(), current.toStdString());
  if (!text) return std::nullopt;
  return QString::fromStdString(*text);
}

}  // namespace qarnolog
