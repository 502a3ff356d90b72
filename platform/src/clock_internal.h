// Platform-internal view of the device clock: what moves it and who is told.
#pragma once
#include <cstdint>

// Called after every move of the virtual clock with the new local time in ms
// since 1601, on the thread that moved it (the window manager fires its due
// timers here). One hook per process; nullptr removes it.
using VtClockAdvanceHook = void (*)(uint64_t nowMs);
void VtSetClockAdvanceHook(VtClockAdvanceHook hook);

// Moves the virtual clock (no effect on the host clock), wakes kernel waits
// whose time-out follows the clock, and calls the hook. Sleep and a script's
// `wait` both go through here.
void VtAdvanceDeviceClock(uint64_t milliseconds);
