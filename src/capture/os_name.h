// The name of the operating system for the section header's shb_os option.
#pragma once

#include <string>

namespace qarnolog {

// For example "Linux 6.1.0-18-amd64" or "Windows"; empty when the system does not say.
[[nodiscard]] std::string OperatingSystemName();

}  // namespace qarnolog
