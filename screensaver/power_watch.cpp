// PowerWatchThread: follows the device's power transitions. Switching off
// stops the clock timer, so nothing repaints while the device sleeps;
// switching on brings the window forward and starts the clock again.
#include <cstring>

#include "state.h"
#include "vt/power.h"

namespace {

// The largest power notification the thread takes.
constexpr DWORD kMessageBytes = 44;

}  // namespace

DWORD PowerWatchThread(LPVOID parameter) {
  ScreenSaverState& s = screenSaver;
  auto window = static_cast<HWND>(parameter);
  if (s.stopRequest) return 0;

  MSGQUEUEOPTIONS options{};
  options.dwSize = sizeof options;
  options.dwMaxMessages = 0;
  options.cbMaxMessage = kMessageBytes;
  options.bReadAccess = TRUE;
  HANDLE queue = CreateMsgQueue(nullptr, &options);
  if (!queue) {
    s.stopRequest = false;
    return 0;
  }
  s.powerQueue = queue;
  HANDLE notifications = RequestPowerNotifications(queue, PBT_TRANSITION);
  if (!notifications) {
    s.powerQueue = nullptr;
    CloseMsgQueue(queue);
    s.stopRequest = false;
    return 0;
  }

  while (!s.stopRequest) {
    WaitForSingleObject(queue, INFINITE);
    BYTE message[kMessageBytes];
    DWORD bytes = 0;
    DWORD flags = 0;
    if (!ReadMsgQueue(queue, message, sizeof message, &bytes, 0, &flags) || bytes < 2 * sizeof(DWORD)) continue;
    // POWER_BROADCAST: Message, then Flags.
    DWORD kind;
    DWORD powerFlags;
    std::memcpy(&kind, message, sizeof kind);
    std::memcpy(&powerFlags, message + sizeof kind, sizeof powerFlags);
    if (kind != PBT_TRANSITION) continue;

    bool on = (powerFlags & POWER_STATE_ON) != 0;
    if (on && !s.powerOn) {
      SetForegroundWindow(ForegroundForm(window));
      if (s.clockTimerId == 0) s.clockTimerId = SetTimer(window, kClockTimer, kTimerElapse, nullptr);
    }
    if (!on && s.powerOn && s.clockTimerId != 0) {
      KillTimer(window, s.clockTimerId);
      s.clockTimerId = 0;
    }
    s.powerOn = on;
  }

  StopPowerNotifications(notifications);
  CloseMsgQueue(queue);
  s.powerQueue = nullptr;
  s.stopRequest = false;
  return 0;
}
