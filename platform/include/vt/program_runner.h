// What the programs' runner (platform/winmain) and tests need of the platform
// beyond the device API: the UI thread, the device-wide window list and the
// power button. Not part of the device API: system code never includes this.
#pragma once
#include <chrono>
#include <functional>

namespace vt {

// ---- The UI thread ---------------------------------------------------------------
// Names the calling thread as the one that runs the process's windows. Calls
// that must run there (SetForegroundWindow from a worker thread, a request of
// another process) are handed over: they run at the UI thread's next
// RunUiTasks, and at the latest through a thread timer of its message loop.
void MarkUiThread();
// True when a UI thread was named and the caller is another thread.
bool OffUiThread();
// Thread-safe. False when the task could not be queued (out of memory).
bool RunOnUiThread(std::function<void()> task);
// Runs what was handed over, on the UI thread.
void RunUiTasks();

// ---- Windows of other processes ---------------------------------------------------------
// From now on this process's top-level windows are entered in the device's
// window list (DIR/windows.db), so that FindWindowW in another process of the
// device finds them and SetForegroundWindow on them brings them forward here.
void PublishWindows();

// ---- The power button -------------------------------------------------------------------
// Whether some queue of this process takes power transitions; waits for one
// up to `limit` (a worker thread may still be setting its queue up).
bool WaitForPowerListener(std::chrono::milliseconds limit);
// Writes a PBT_TRANSITION to every queue of this process that asked for
// transitions: "on" with POWER_STATE_ON, else "suspend" with
// POWER_STATE_SUSPEND. Returns the number of queues written to.
int SwitchPower(bool on);
// Waits up to `limit` until every queue that takes power transitions has been
// read empty and its reader waits on it again (or it was closed): the
// reader has then done what the transition asked.
bool WaitForPowerReaders(std::chrono::milliseconds limit);
// Waits up to `limit` until no message queue of the process is open.
bool WaitForQueuesClosed(std::chrono::milliseconds limit);

}  // namespace vt
