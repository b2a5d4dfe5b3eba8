// The system clock and local time: the platform's finest clock and its time-zone rules. Each
// platform has its own small file beside this header.
#pragma once

#include <cstdint>
#include <ctime>

namespace qarnolog {

// Microseconds since 1970-01-01 00:00:00 UTC, from the system's real-time clock at the finest
// resolution it offers.
[[nodiscard]] std::int64_t NowMicroseconds();

// The local calendar time of a moment given in seconds since the epoch (UTC). False when the
// moment cannot be converted; `out` is then zeroed.
bool LocalTimeOf(std::int64_t unixSeconds, std::tm& out);

}  // namespace qarnolog
