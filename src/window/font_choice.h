// The font families the window draws with, each with its fallbacks, in one place. Where a
// wanted family is missing, a system's own fallback may land on any face, even a symbol font;
// picking the first installed family keeps the text readable wherever the library runs.
#pragma once

#include <QString>

namespace qarnolog {

enum class FontRole {
  Interface,  // captions, lists, the field tree
  Dump,       // the hex dump: fixed pitch
};

// The first installed family wanted for `role`, else the system's general or fixed font's family.
[[nodiscard]] QString FontFamily(FontRole role);

}  // namespace qarnolog
