// Civil dates against milliseconds since 1601, by the standard library's calendar.
#include "kernel/calendar.h"

#include <chrono>

namespace vt {
namespace {

using namespace std::chrono;

// sys_days counts from 1970, so this is day -134774, and subtracting it gives days since 1601.
constexpr sys_days kEpoch1601 = sys_days{year{1601} / January / 1};
constexpr int64_t kMsPerDay = 86'400'000;

}  // namespace

std::optional<uint64_t> MsSince1601(const CivilTime& t) {
  if (t.year < kFirstCalendarYear || t.year > kLastCalendarYear || t.hour > 23 || t.minute > 59 ||
      t.second > 59 || t.milliseconds > 999)
    return std::nullopt;
  const year_month_day date{year{t.year}, month{t.month}, day{t.day}};
  // Must precede the conversion below, since sys_days would roll 31 April over to 1 May.
  if (!date.ok()) return std::nullopt;
  const int64_t days = (sys_days{date} - kEpoch1601).count();
  const int64_t msOfDay = ((int64_t{t.hour} * 60 + t.minute) * 60 + t.second) * 1000 + t.milliseconds;
  // The year check keeps days at zero or above, so the cast is lossless.
  return static_cast<uint64_t>(days * kMsPerDay + msOfDay);
}

SYSTEMTIME SystemTimeAt(int64_t msSince1601) {
  const sys_time<milliseconds> at = kEpoch1601 + milliseconds{msSince1601};
  // floor rounds towards the past, so -1 gives 1600-12-31 with msOfDay 86'399'999, or
  // 23:59:59.999; truncation would leave a negative time of day.
  const sys_days day = floor<days>(at);
  const year_month_day date{day};
  const int64_t msOfDay = (at - day).count();
  SYSTEMTIME out{};
  out.wYear = static_cast<WORD>(static_cast<int>(date.year()));
  out.wMonth = static_cast<WORD>(static_cast<unsigned>(date.month()));
  out.wDay = static_cast<WORD>(static_cast<unsigned>(date.day()));
  out.wDayOfWeek = static_cast<WORD>(weekday{day}.c_encoding());  // 0 is Sunday
  out.wHour = static_cast<WORD>(msOfDay / 3'600'000);
  // The remainder drops whole hours: 3'661'001 ms is 61 minutes, hence 01:01:01.001.
  out.wMinute = static_cast<WORD>(msOfDay / 60'000 % 60);
  out.wSecond = static_cast<WORD>(msOfDay / 1000 % 60);
  out.wMilliseconds = static_cast<WORD>(msOfDay % 1000);
  return out;
}

}  // namespace vt
