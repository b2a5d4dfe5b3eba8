// The console on Unix: the C library reads the locale variables itself.
#include <clocale>

#include "console.h"

namespace qarnolog::dissect {

void PrepareConsole() {
  std::setlocale(LC_ALL, "");
}

}  // namespace qarnolog::dissect
