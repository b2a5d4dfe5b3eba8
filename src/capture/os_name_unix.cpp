// Operating system name on Unix systems: uname's system name and release.
#include <sys/utsname.h>

#include "capture/os_name.h"

namespace qarnolog {

std::string OperatingSystemName() {
  utsname names{};
  if (uname(&names) != 0) return {};
  return std::string(names.sysname) + ' ' + names.release;
}

}  // namespace qarnolog
