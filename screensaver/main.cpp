// VTScreenSaver: a black full-screen window with the time, date, operator and
// signal strength, until a tap or an unlock. The command line is ignored and
// the exit code is always 0.
#include "state.h"
#include "vt/winmain.h"

const char* const kProgramPurpose =
    "The screen saver: covers the screen with a black window showing the time, date, mobile operator and\n"
    "signal strength, repainted every second, until the screen is tapped or the device is unlocked.";

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int showCommand) {
  // A second start brings the running one forward and ends.
  if (HWND running = FindWindowW(kScreenSaverClass, kScreenSaverTitle)) {
    SetForegroundWindow(ForegroundForm(running));
    return 0;
  }

  WNDCLASSW windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = ScreenSaverWndProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCE(101));
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = kScreenSaverClass;
  if (!RegisterClassW(&windowClass)) return 0;

  HWND window = CreateWindowExW(0, kScreenSaverClass, kScreenSaverTitle, WS_VISIBLE, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                instance, nullptr);
  if (!window) return 0;
  SHFullScreen(window, kFullScreenFlags);
  ShowWindow(window, showCommand);
  UpdateWindow(window);

  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
