// The device's calendar: civil dates and times against milliseconds since
// 1601-01-01 00:00, proleptic Gregorian, over the whole of SYSTEMTIME's range.
// Nothing here goes through time_t, which is 32 bits wide on the device's ABI
// and ends in 2038.
#pragma once
#include <cstdint>
#include <optional>

#include "vt/base.h"

namespace vt {

// The years a SYSTEMTIME of the device can hold.
inline constexpr int kFirstCalendarYear = 1601;
inline constexpr int kLastCalendarYear = 30827;

// 1970-01-01 00:00, where host times count from.
inline constexpr int64_t kUnixEpochMsSince1601 = 11'644'473'600'000;

struct CivilTime {
  int year = kFirstCalendarYear;
  unsigned month = 1, day = 1, hour = 0, minute = 0, second = 0, milliseconds = 0;
};

// Milliseconds since 1601 of t; none for a day that does not exist (31 April,
// 29 February 2100), a field out of its range, or a year outside the range.
std::optional<uint64_t> MsSince1601(const CivilTime& t);

// The date, weekday and time of a count of milliseconds since 1601; a
// negative count lies before it.
SYSTEMTIME SystemTimeAt(int64_t msSince1601);

}  // namespace vt
