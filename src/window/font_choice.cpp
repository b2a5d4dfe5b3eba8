// Wanted font families in order of preference, and the pick among the installed ones.
#include "window/font_choice.h"

#include <QFontDatabase>
#include <array>
#include <string_view>

namespace qarnolog {

namespace {

// The window's own faces first, then look-alikes found on Windows, then on Linux.
constexpr std::array<std::string_view, 6> kInterfaceFamilies = {
    "Tahoma", "Segoe UI", "MS Shell Dlg 2", "Arial", "Liberation Sans", "DejaVu Sans",
};
constexpr std::array<std::string_view, 6> kDumpFamilies = {
    "Courier", "Courier New", "Consolas", "Lucida Console", "Liberation Mono", "DejaVu Sans Mono",
};

template <std::size_t N>
QString firstInstalled(const std::array<std::string_view, N>& wanted) {
  for (const std::string_view family : wanted) {
    const QString name = QString::fromLatin1(family.data(), qsizetype(family.size()));
    if (QFontDatabase::hasFamily(name)) return name;
  }
  return {};
}

}  // namespace

QString FontFamily(FontRole role) {
  const bool dump = role == FontRole::Dump;
  QString family = dump ? firstInstalled(kDumpFamilies) : firstInstalled(kInterfaceFamilies);
  if (family.isEmpty()) {
    family = QFontDatabase::systemFont(dump ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont)
                 .family();
  }
  return family;
}

}  // namespace qarnolog
