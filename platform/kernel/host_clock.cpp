// The host's clock and zone through glibc's 64-bit time interface, which the
// platform is built with (platform/CMakeLists.txt); the interface carries
// plain 64-bit integers. std::chrono::system_clock is no way round a 32-bit
// time_t: the library behind it was built with one.

#include "kernel/host_clock.h"

#include <time.h>

static_assert(sizeof(time_t) == 8, "the host clock needs the 64-bit time interface");

namespace vt {

int64_t HostUtcMs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

int64_t HostUtcOffsetSeconds(int64_t unixSeconds) {
  const time_t at = static_cast<time_t>(unixSeconds);
  tm local{};
  if (!localtime_r(&at, &local)) return 0;  // a year past what tm holds: taken as UTC
  return local.tm_gmtoff;
}

}  // namespace vt
