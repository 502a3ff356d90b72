// The host stand-in's OMAP processor, from the device profile (`vantalo init
// --omap`): its original and current speed, and the host's mapping of clock
// codes and speeds to the speed indexes of the library's speed table.
#pragma once
#include "vt/windows.h"

namespace host {

bool OmapPresent() noexcept;
INT OmapOriginalSpeed() noexcept;  // MHz
INT OmapCurrentSpeed() noexcept;   // MHz

// The index of the fastest table speed not above mhz; 0 below the slowest, so
// that a speed between two table speeds never sets the faster one.
INT OmapSpeedToIndex(INT mhz) noexcept;
// The index of a clock code's speed at the table's base frequency; a code the
// table lacks maps as its speed does.
INT OmapClockCodeToIndex(INT code) noexcept;

// Sets the current speed to that of a table index and keeps it in the
// device's profile, so that a later run sees it. An index outside the table
// changes nothing; false then, or when the profile cannot be written.
bool OmapSetSpeed(INT speedIndex) noexcept;

}  // namespace host
