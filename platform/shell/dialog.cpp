// Shell dialog initialisation and full-screen mode.
#include "vt/device.h"
#include "vt/shell_dialog.h"
#include "user/window_manager.h"

using namespace vt::wm;

extern "C" {

// A full-screen dialog covers the whole screen, task bar included; its
// content below the work area is reached by scrolling.
BOOL SHInitDialog(PSHINITDLGINFO info) {
  if (!info || !(info->dwMask & SHIDIM_FLAGS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Window* dialog = FindChecked(info->hDlg);
  if (!dialog) return FALSE;
  const auto& profile = vt::Profile();
  if (info->dwFlags & SHIDIF_SIZEDLGFULLSCREEN) {
    SetWindowPos(info->hDlg, nullptr, 0, 0, profile.screenWidth, profile.screenHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (info->dwFlags & SHIDIF_SIZEDLG) {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(info->hDlg, nullptr, work.left, work.top, work.right - work.left, work.bottom - work.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if ((dialog = Find(info->hDlg)) != nullptr && (info->dwFlags & SHIDIF_DONEBUTTON))
    dialog->exStyle |= WS_EX_CAPTIONOKBTN;
  return TRUE;
}

BOOL SHFullScreen(HWND window, DWORD state) {
  if (!FindChecked(window)) return FALSE;
  Notice(vt::DeviceNotice{vt::DeviceNotice::Kind::fullscreen, window, state, 0, 0, 0});
  return TRUE;
}

}  // extern "C"
