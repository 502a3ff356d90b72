// The screen saver's program state, one instance per process, and the names
// its parts share.
#pragma once
#include <atomic>

#include "vt/windows.h"

inline constexpr const WCHAR* kScreenSaverClass = u"VantaloScreenSaver";
inline constexpr const WCHAR* kScreenSaverTitle = u"Vantalo";
// SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON.
inline constexpr DWORD kFullScreenFlags = 0x2A;
inline constexpr UINT_PTR kClockTimer = 1;
inline constexpr UINT_PTR kArmingTimer = 2;
inline constexpr UINT kTimerElapse = 1000;

struct ScreenSaverState {
  // Shared by the UI thread and PowerWatchThread, hence atomic: the UI thread
  // sets the stop request and wakes the worker through the power queue; the
  // worker starts and stops the clock timer of the window.
  std::atomic<HWND> window{nullptr};         // the screen saver window; none at first
  std::atomic<HANDLE> powerQueue{nullptr};   // queue of power notifications; none at first
  std::atomic<bool> stopRequest{false};      // asks PowerWatchThread to end; clear at first
  std::atomic<UINT_PTR> clockTimerId{0};     // id of the running clock timer, 0 when it is not running

  // The UI thread's own (LockChanged runs there too).
  HREGNOTIFY notification = 0;  // the change notification on `Lock`; none at first
  bool armed = false;           // set once the arming timer fired; until then an unlock does nothing

  // PowerWatchThread's own: whether the last transition had the "on" bit. Set
  // at first: the device is on while the program starts, so that the first
  // switch-off is seen as one.
  bool powerOn = true;
};

inline ScreenSaverState screenSaver;

// The platform's form for bringing an application's windows forward: the
// handle with its lowest bit set.
inline HWND ForegroundForm(HWND window) {
  return reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(window) | 1);
}

LRESULT ScreenSaverWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PaintScreenSaver(HWND window, HDC paintDc);
DWORD PowerWatchThread(LPVOID window);
void LockChanged(HREGNOTIFY notify, DWORD userData, const PBYTE data, const UINT dataBytes);
