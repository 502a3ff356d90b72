// The host's wall clock and time zone, the only host time the device reads.
#pragma once
#include <cstdint>

namespace vt {

// The host's UTC time in milliseconds since 1970.
int64_t HostUtcMs();

// The host zone's offset from UTC, in seconds, at a time given in seconds
// since 1970 (any year of the device's calendar).
int64_t HostUtcOffsetSeconds(int64_t unixSeconds);

}  // namespace vt
