// The profile's clock start: any text is taken or refused without harm, and a
// text taken names a date that reads back as the same moment.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "kernel/calendar.h"
#include "vt/device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<uint64_t> ms = vt::ParseClockStart(text);
  if (!ms) return 0;
  const SYSTEMTIME t = vt::SystemTimeAt(static_cast<int64_t>(*ms));
  if (t.wYear < vt::kFirstCalendarYear || t.wYear > vt::kLastCalendarYear || t.wMilliseconds != 0) std::abort();
  char again[32];
  std::snprintf(again, sizeof again, "%d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond);
  if (vt::ParseClockStart(again) != ms) std::abort();
  return 0;
}
