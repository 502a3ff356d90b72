// The device's window list: top-level windows of the processes that publish
// theirs (the programs), so that FindWindowW in another process of the same
// device finds them and SetForegroundWindow on one reaches its process.
#pragma once
#include <string_view>

#include "vt/user.h"

namespace vt::wm {

// Enter and remove a top-level window of this process; nothing unless the
// process publishes its windows (vt::PublishWindows).
void PublishCreated(HWND window, std::u16string_view className, std::u16string_view title);
void PublishDestroyed(HWND window);
// A window of another live process of the device, as a handle of this
// process that only SetForegroundWindow takes; null when there is none.
HWND FindPublishedWindow(LPCWSTR className, LPCWSTR windowName);
// Asks the window's process to bring it forward. False, with
// ERROR_INVALID_WINDOW_HANDLE, for a handle that is not such a window or
// whose process has ended.
bool ForegroundPublishedWindow(HWND window);

}  // namespace vt::wm
