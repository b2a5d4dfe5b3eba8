// The console on Windows: the C runtime's setlocale(LC_ALL, "") takes the user's locale from
// the system and ignores the locale variables, so the fixed locale is picked here as Unix picks
// it; and text-mode output would write CR LF.
#include <fcntl.h>  // _O_BINARY
#include <io.h>     // _setmode

#include <clocale>
#include <cstdio>
#include <cstdlib>  // std::getenv
#include <string_view>

#include "console.h"

namespace qarnolog::dissect {

void PrepareConsole() {
  const char* chosen = nullptr;
  for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      chosen = value;
      break;
    }
  }
  const bool fixed =
      chosen != nullptr && (std::string_view(chosen) == "C" || std::string_view(chosen) == "POSIX");
  std::setlocale(LC_ALL, fixed ? "C" : "");
  _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace qarnolog::dissect
