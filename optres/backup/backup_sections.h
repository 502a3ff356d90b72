// The keys a backup holds, in file order.
#pragma once
#include "vantalo/today_item.h"
#include "vt/windows.h"

enum class BackupRoot { LocalMachine, CurrentUser };

struct BackupSection {
  BackupRoot root;
  LPCWSTR keyPath;    // written exactly as given, letter case included
  LPCWSTR valueName;  // null: every string and number value of the key
  bool required;      // the save fails when this key cannot be opened
};

// root                    key path                                                   value            required
inline constexpr BackupSection kBackupSections[] = {
    {BackupRoot::LocalMachine, kTodayItemKey, nullptr, true},
    {BackupRoot::LocalMachine, u"SOFTWARE\\Microsoft\\shell\\cumulativecalltimers\\line_0", nullptr, false},
    {BackupRoot::CurrentUser, u"ControlPanel\\CellBroadCast", nullptr, false},
    {BackupRoot::CurrentUser, u"ControlPanel\\CellBroadCast\\item0", nullptr, false},
    {BackupRoot::LocalMachine, u"Software\\Microsoft\\Inbox\\Svc\\SMS", u"TreatImmediateModeCBAsClass0SMS", false},
    {BackupRoot::CurrentUser, u"ControlPanel\\PhoneExtendFunction", u"CellBroadCastMessageRoute", false},
    {BackupRoot::CurrentUser, u"Software\\Microsoft\\Inbox\\Settings", u"SaveSent", false},
};

inline HKEY BackupRootKey(BackupRoot root) {
  return root == BackupRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

inline LPCWSTR BackupRootName(BackupRoot root) {
  return root == BackupRoot::LocalMachine ? u"HKEY_LOCAL_MACHINE" : u"HKEY_CURRENT_USER";
}
