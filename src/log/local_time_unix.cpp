// Clock and local time on Unix systems: clock_gettime and localtime_r.
#include <time.h>

#include "log/local_time.h"

namespace qarnolog {

std::int64_t NowMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return std::int64_t(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

bool LocalTimeOf(std::int64_t unixSeconds, std::tm& out) {
  const std::time_t t = std::time_t(unixSeconds);
  if (std::int64_t(t) != unixSeconds || localtime_r(&t, &out) == nullptr) {
    out = std::tm{};
    return false;
  }
  return true;
}

}  // namespace qarnolog
