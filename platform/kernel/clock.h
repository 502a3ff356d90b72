// Platform-internal view of the device clock: what moves it and who is told.
#pragma once
#include <cstdint>

#include "vt/base.h"

// Called after every move of the virtual clock with the new local time in ms
// since 1601, on the thread that moved it (the window manager fires its due
// timers here). One hook per process; nullptr removes it.
using VtClockAdvanceHook = void (*)(uint64_t nowMs);
void VtSetClockAdvanceHook(VtClockAdvanceHook hook);

// Moves the virtual clock and calls the hook; does nothing on the host clock.
// Sleep, timed waits and a script's `wait` all go through here.
void VtAdvanceDeviceClock(uint64_t milliseconds);

// Called at the start of every Sleep with its duration, on the sleeping
// thread, before the clock moves (a program's runner records the call).
using VtSleepObserver = void (*)(DWORD milliseconds);
void VtSetSleepObserver(VtSleepObserver observer);
