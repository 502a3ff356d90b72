// What the rest of the platform needs of the registry beyond the device API.
#pragma once
#include "vt/registry.h"

// Delivers the notifications of changes that other processes committed since
// the last call. The message loop calls it whenever it is about to wait; it
// costs one cheap query when nothing changed.
extern "C" void VtPollRegistryNotifications();

namespace vt::reg {

// The hive key behind an open handle or a root; false for a bad handle.
bool KeyIdOfHandle(HKEY key, int64_t& id);
// Runs the notifications whose values this process's last write changed.
// Called by every writing Reg* function after it let go of the hive lock.
void NotifyAfterWrite();
// Commits the process's open registry transaction before the calling thread
// waits (message loop, Sleep, the kernel's waits), so that no other process
// waits for the hive's write lock meanwhile. A failure is kept and returned
// by the next registry call. Takes the hive lock itself.
void CommitBeforeWait() noexcept;

}  // namespace vt::reg
