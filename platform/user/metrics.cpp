// Screen metrics and the work area, from the device profile.
#include "vt/device.h"
#include "user/window_manager.h"

namespace {
int Scaled(int pixels) { return (pixels * vt::Profile().dpi + 48) / 96; }
}  // namespace

extern "C" {

int GetSystemMetrics(int index) {
  const auto& profile = vt::Profile();
  switch (index) {
    case SM_CXSCREEN: return profile.screenWidth;
    case SM_CYSCREEN: return profile.screenHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return Scaled(13);
    case SM_CYCAPTION: return Scaled(26);
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return Scaled(3);
    case SM_CXICON:
    case SM_CYICON: return Scaled(32);
    case SM_CXSMICON:
    case SM_CYSMICON: return Scaled(16);
    default: return 0;
  }
}

// The work area is the screen above the profile's work-area bottom.
BOOL SystemParametersInfoW(UINT action, UINT, LPVOID data, UINT) {
  const auto& profile = vt::Profile();
  switch (action) {
    case SPI_GETWORKAREA: {
      auto* rect = static_cast<RECT*>(data);
      if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      *rect = RECT{0, 0, profile.screenWidth, profile.workAreaBottom};
      return TRUE;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

}  // extern "C"
