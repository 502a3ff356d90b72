// VantaloOptions: asks the Today item to open its options. Options can only
// be changed while the item is enabled, so it first makes sure of that, with
// the user's consent, then sets the request bit in `Flags`. The command line
// is ignored. Exit code 0 when the request was written, 1 otherwise.
#include "vantalo/today_item.h"
#include "vt/windows.h"
#include "vt/winmain.h"

const char* const kProgramPurpose =
    "The options launcher: makes sure the Today item is enabled (asking first) and sets the request bit 0x200\n"
    "of its Flags, on which the Today item opens its options. Exit code 0 when the request was set, 1 otherwise.";

namespace {

constexpr const WCHAR* kCaption = u"Vantalo";
constexpr const WCHAR* kNotInstalledText = u"Vantalo is not installed correctly! Please reinstall Vantalo!";
constexpr const WCHAR* kEnableQuestion =
    u"Vantalo is disabled! Options can't be changed if Vantalo is not enabled! Do you want to enable Vantalo?";
// MB_SETFOREGROUND | MB_TOPMOST, with MB_OK or MB_YESNO.
constexpr UINT kNoticeType = MB_SETFOREGROUND | MB_TOPMOST | MB_OK;
constexpr UINT kQuestionType = MB_SETFOREGROUND | MB_TOPMOST | MB_YESNO;
constexpr DWORD kOpenOptionsRequest = 0x200;
// The settings-change notification on which the Today screen reloads its items.
constexpr WPARAM kTodayItemsChanged = 0xF2;
constexpr UINT kBroadcastTimeout = 5000;
constexpr DWORD kReloadWait = 3000;

int NotInstalled() {
  MessageBoxW(GetActiveWindow(), kNotInstalledText, kCaption, kNoticeType);
  return 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  DWORD enabled = 0;
  if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, u"Enabled", &enabled))) return NotInstalled();

  if (enabled == 0) {
    if (MessageBoxW(GetActiveWindow(), kEnableQuestion, kCaption, kQuestionType) != IDYES) return 1;
    RegistrySetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, u"Enabled", 1);
    DWORD result = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, kTodayItemsChanged, 0, SMTO_NORMAL, kBroadcastTimeout,
                        &result);
    Sleep(kReloadWait);
  }

  DWORD flags = 0;
  if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, u"Flags", &flags))) return NotInstalled();
  RegistrySetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, u"Flags", flags | kOpenOptionsRequest);
  return 0;
}
