// Operating system name on Windows. The version functions report what the program's manifest
// claims rather than the system, so only the family is named.
#include "capture/os_name.h"

namespace qarnolog {

std::string OperatingSystemName() {
  return "Windows";
}

}  // namespace qarnolog
