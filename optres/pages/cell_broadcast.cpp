// The platform settings behind "Broadcast" and "HomeZone": the messaging
// service must not turn immediate-mode broadcasts into class-0 messages, the
// phone must route them, and reception must be on with the home-zone channel
// in the list. Failed reads take the documented defaults; nothing is reported.
#include "pages/cell_broadcast.h"

#include "options/host_interface.h"
#include "options/page_controls.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"
#include "resources/general_controls.h"

namespace {

constexpr LPCWSTR kClass0Value = u"TreatImmediateModeCBAsClass0SMS";
constexpr LPCWSTR kRouteValue = u"CellBroadCastMessageRoute";
constexpr LPCWSTR kControlPanelKey = u"ControlPanel";
constexpr LPCWSTR kItemSubkey = u"item0";
constexpr LPCWSTR kEnableValue = u"Enable";

// The home-zone indicator arrives on this channel.
constexpr DWORD kHomeZoneChannel = 221;
constexpr LPCWSTR kHomeZoneChannelName = u"VTHomeZone";

bool KeyOpens(HKEY root, LPCWSTR path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Puts channel 221 first in the list; called only when the list has no first entry.
void AddHomeZoneChannel() {
  WriteRegistryDword(HKEY_CURRENT_USER, kCellBroadcastKey, u"CH0", 0);
  WriteRegistryDword(HKEY_CURRENT_USER, kCellBroadcastKey, u"Language", 0);
  WriteRegistryDword(HKEY_CURRENT_USER, kCellBroadcastKey, u"TotalItems", 1);
  EnsureRegistryKey(HKEY_CURRENT_USER, kCellBroadcastKey, kItemSubkey);
  WriteRegistryDword(HKEY_CURRENT_USER, kCellBroadcastItemKey, u"bChecked", 1);
  WriteRegistryDword(HKEY_CURRENT_USER, kCellBroadcastItemKey, u"Number", kHomeZoneChannel);
  WriteRegistryString(HKEY_CURRENT_USER, kCellBroadcastItemKey, u"Name", kHomeZoneChannelName);
  FlushRegistryKey(HKEY_CURRENT_USER, kCellBroadcastItemKey);
}

// Reception is switched through Enable; the frame then opens the control
// panel so that the platform takes the change.
void SetReception(DWORD on) {
  gDialog.cellBroadcastChanged = 1;
  WriteRegistryDword(HKEY_CURRENT_USER, kCellBroadcastKey, kEnableValue, on);
}

}  // namespace

int ApplyBroadcastSetting(HWND page, DWORD* flags) {
  bool wasOn = (gDialog.flags & FlagsBit::Broadcast) != 0;
  bool wrote = false;
  DWORD class0 = 0;
  if (IsCheckedOrIndeterminate(page, GeneralId::Broadcast)) {
    *flags |= FlagsBit::Broadcast;
    if (ReadRegistryDword(HKEY_LOCAL_MACHINE, kSmsServiceKey, kClass0Value, class0) && class0 != 0) {
      WriteRegistryDword(HKEY_LOCAL_MACHINE, kSmsServiceKey, kClass0Value, 0);
      wrote = true;
    }
    SetCellBroadcastRoute(0);
  } else if (wasOn) {
    if (ReadRegistryDword(HKEY_LOCAL_MACHINE, kSmsServiceKey, kClass0Value, class0) && class0 == 0) {
      WriteRegistryDword(HKEY_LOCAL_MACHINE, kSmsServiceKey, kClass0Value, 1);
      wrote = true;
    }
    SetCellBroadcastRoute(1);
  }
  if (wrote) FlushRegistryKey(HKEY_LOCAL_MACHINE, kSmsServiceKey);
  return 1;
}

int SetCellBroadcastRoute(int off) {
  DWORD route = 0;
  if (!ReadRegistryDword(HKEY_CURRENT_USER, kPhoneExtendKey, kRouteValue, route)) return 0;
  if (off == 0 ? route != 0 : route == 0) return 1;
  if (!WriteRegistryDword(HKEY_CURRENT_USER, kPhoneExtendKey, kRouteValue, off == 0 ? 1 : 0)) return 0;
  FlushRegistryKey(HKEY_CURRENT_USER, kPhoneExtendKey);
  return 1;
}

int ApplyHomeZoneSetting(HWND page, DWORD* flags) {
  // Whatever the boxes say: after a "Broadcast" switch-off in the same
  // closing this switches the route on again, which the home zone needs.
  SetCellBroadcastRoute(0);
  bool wasOn = (gDialog.flags & FlagsBit::HomeZone) != 0;
  DWORD enable = 0;
  if (IsCheckedOrIndeterminate(page, GeneralId::HomeZone)) {
    *flags |= FlagsBit::HomeZone;
    if (KeyOpens(HKEY_CURRENT_USER, kControlPanelKey)) {
      if (!KeyOpens(HKEY_CURRENT_USER, kCellBroadcastKey))
        EnsureRegistryKey(HKEY_CURRENT_USER, kControlPanelKey, u"CellBroadCast");
      if (!ReadRegistryDword(HKEY_CURRENT_USER, kCellBroadcastKey, kEnableValue, enable) || enable == 0)
        SetReception(1);
      if (!KeyOpens(HKEY_CURRENT_USER, kCellBroadcastItemKey)) AddHomeZoneChannel();
    }
  } else if (wasOn) {
    if (!ReadRegistryDword(HKEY_CURRENT_USER, kCellBroadcastKey, kEnableValue, enable) || enable != 0)
      SetReception(0);
  }
  FlushRegistryKey(HKEY_CURRENT_USER, kCellBroadcastKey);
  return 1;
}

int EnsureRegistryKey(HKEY root, LPCWSTR parent, LPCWSTR name) {
  HKEY parentKey = nullptr;
  if (RegOpenKeyExW(root, parent, 0, KEY_ALL_ACCESS, &parentKey) != ERROR_SUCCESS) return 0;
  HKEY key = nullptr;
  DWORD disposition = 0;
  LONG created = RegCreateKeyExW(parentKey, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition);
  if (created == ERROR_SUCCESS) {
    if (disposition == REG_CREATED_NEW_KEY) RegFlushKey(key);
    RegCloseKey(key);
  }
  RegCloseKey(parentKey);
  return created == ERROR_SUCCESS ? 1 : 0;
}

int OpenCellBroadcastSettings() {
  // The command line must be writable, as CreateProcessW may change it.
  WCHAR commandLine[] = u"cplmain.cpl,20,4";
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(u"\\Windows\\ctlpnl.exe", commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                      &process))
    return 0;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 1;
}
