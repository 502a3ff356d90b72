// The screen saver window: creation, its messages, the unlock watch and the
// clean-up when it goes.
#include <cstring>

#include "state.h"

namespace {

void OnCreate(HWND window) {
  ScreenSaverState& s = screenSaver;
  s.stopRequest = false;
  if (HANDLE worker = CreateThread(nullptr, 0, PowerWatchThread, window, 0, nullptr)) CloseHandle(worker);

  s.clockTimerId = SetTimer(window, kClockTimer, kTimerElapse, nullptr);
  s.armed = false;
  SetTimer(window, kArmingTimer, kTimerElapse, nullptr);
  s.window = window;

  // Every change of Lock is reported; without the key only a tap ends the program.
  HKEY state = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\State", 0, KEY_NOTIFY | KEY_QUERY_VALUE, &state) ==
      ERROR_SUCCESS) {
    HREGNOTIFY notification = 0;
    if (SUCCEEDED(RegistryNotifyCallback(state, nullptr, u"Lock", LockChanged, 0, nullptr, &notification)))
      s.notification = notification;
    RegCloseKey(state);
  }

  SetForegroundWindow(ForegroundForm(window));
  SHFullScreen(window, kFullScreenFlags);
  UpdateWindow(window);
}

// Clean-up, in this order; the signalled queue wakes the worker, which then
// sees the stop request and ends.
void OnDestroy(HWND window) {
  ScreenSaverState& s = screenSaver;
  KillTimer(window, s.clockTimerId);
  if (s.notification) {
    RegistryCloseNotification(s.notification);
    s.notification = 0;
  }
  s.stopRequest = true;
  if (HANDLE queue = s.powerQueue) EventModify(queue, EVENT_SET);
  PostQuitMessage(0);
}

}  // namespace

LRESULT ScreenSaverWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ScreenSaverState& s = screenSaver;
  switch (message) {
    case WM_CREATE: OnCreate(window); return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      PaintScreenSaver(window, dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_TIMER:
      if (wParam == kClockTimer) {
        InvalidateRect(window, nullptr, FALSE);
      } else if (wParam == kArmingTimer) {
        KillTimer(window, kArmingTimer);
        s.armed = true;
      }
      return 0;
    case WM_ACTIVATE:
    case WM_SETTINGCHANGE: SetForegroundWindow(ForegroundForm(window)); return 0;
    case WM_LBUTTONUP:
      KillTimer(window, s.clockTimerId);
      PostQuitMessage(0);
      return 0;
    case WM_COMMAND: return 0;
    case WM_DESTROY: OnDestroy(window); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

// An unlock (Lock becoming 0) ends the program, but only once armed: the
// device's own unlock as the screen saver starts must not end it.
void LockChanged(HREGNOTIFY notify, DWORD, const PBYTE data, const UINT dataBytes) {
  ScreenSaverState& s = screenSaver;
  if (!s.armed || notify != s.notification || !data || dataBytes != sizeof(DWORD)) return;
  DWORD value;
  std::memcpy(&value, data, sizeof value);
  if (value != 0) return;
  HWND window = s.window;
  KillTimer(window, s.clockTimerId);
  PostQuitMessage(0);
  PostMessageW(window, WM_CLOSE, 0, 0);
}
