// Clock and local time on Windows: the precise system time and the C runtime's localtime_s,
// which applies the system's time-zone rules.
#include <windows.h>

#include <time.h>

#include "log/local_time.h"

namespace qarnolog {

namespace {

// 100-nanosecond intervals between 1601-01-01 (the FILETIME epoch) and 1970-01-01.
constexpr std::int64_t kFileTimeUnixEpoch = 116'444'736'000'000'000;

}  // namespace

std::int64_t NowMicroseconds() {
  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  const std::int64_t ticks =
      std::int64_t((std::uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime);
  return (ticks - kFileTimeUnixEpoch) / 10;
}

bool LocalTimeOf(std::int64_t unixSeconds, std::tm& out) {
  // localtime_s takes 64-bit times on every MinGW target; it refuses negative times and
  // years past 3000, which end as false here.
  const __time64_t t = unixSeconds;
  if (_localtime64_s(&out, &t) != 0) {
    out = std::tm{};
    return false;
  }
  return true;
}

}  // namespace qarnolog
