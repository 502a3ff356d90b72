/*
 * Answers processor queries from the device profile and maps speeds and clock codes to table
 * indexes. Both mappings use the same ClockSpeed formula and base frequency. OmapSetSpeed goes the
 * other way, from index to MHz, and writes the profile back.
 */
#include "omap_processor.h"

#include <string>

#include "pages/speed_table.h"
#include "vt/device.h"

namespace host {
namespace {

constexpr DWORD TableSpeed(int index) { return ClockSpeed(ClockCodeTable[static_cast<size_t>(index)], kSpeedBaseMhz); }

}  // namespace

bool OmapPresent() noexcept { return vt::Profile().omap.present; }
INT OmapOriginalSpeed() noexcept { return vt::Profile().omap.originalSpeed; }
INT OmapCurrentSpeed() noexcept { return vt::Profile().omap.currentSpeed; }

INT OmapSpeedToIndex(INT mhz) noexcept {
  INT index = 0;
  // Stops at the first faster entry, so the table speeds must ascend. A negative mhz is rejected
  // before the cast could make it huge.
  for (int i = 0; i < kSpeedCount && mhz >= 0 && TableSpeed(i) <= static_cast<DWORD>(mhz); ++i) index = i;
  return index;
}

INT OmapClockCodeToIndex(INT code) noexcept {
  // Only the low seven bits select the clock: 0x85 is looked up as 0x05.
  DWORD clock = static_cast<DWORD>(code) & 0x7F;
  for (int i = 0; i < kSpeedCount; ++i)
    if (ClockCodeTable[static_cast<size_t>(i)] == clock) return i;
  return OmapSpeedToIndex(static_cast<INT>(ClockSpeed(clock, kSpeedBaseMhz)));
}

bool OmapSetSpeed(INT speedIndex) noexcept {
  if (!IsSpeedIndex(speedIndex)) return false;
  vt::DeviceProfile& profile = vt::MutableProfile();
  // Memory changes before the write, so a failed write returns false with the new speed already
  // current.
  profile.omap.currentSpeed = static_cast<int>(TableSpeed(speedIndex));
  // Called from a host callback: nothing may leave it.
  try {
    std::string error;
    return vt::WriteProfile(vt::DeviceDir(), profile, error);
  } catch (...) {
    return false;
  }
}

}  // namespace host
