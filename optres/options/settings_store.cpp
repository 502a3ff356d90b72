/*
 * A thin layer over the shell's registry functions. The general functions take a root and a key
 * and turn the shell's result code into a bool; the setting functions forward to them with
 * HKEY_LOCAL_MACHINE and kTodayItemKey filled in. Nothing is kept between calls, so a read after a
 * write asks the registry again.
 */
#include "options/settings_store.h"

#include <array>

#include "options/settings_schema.h"

bool ReadRegistryDword(HKEY root, LPCWSTR key, LPCWSTR name, DWORD& value) {
  // Read into a local first, so value keeps what the caller put there when the read fails.
  DWORD read = 0;
  if (FAILED(RegistryGetDWORD(root, key, name, &read))) return false;
  value = read;
  return true;
}

bool ReadRegistryString(HKEY root, LPCWSTR key, LPCWSTR name, std::u16string& value) {
  std::array<WCHAR, kSettingTextChars> buffer{};
  if (FAILED(RegistryGetString(root, key, name, buffer.data(), static_cast<UINT>(buffer.size())))) return false;
  // assign() reads up to the first null, so the last character is forced to be one.
  buffer.back() = 0;
  value.assign(buffer.data());
  return true;
}

bool WriteRegistryDword(HKEY root, LPCWSTR key, LPCWSTR name, DWORD value) {
  return SUCCEEDED(RegistrySetDWORD(root, key, name, value));
}

bool WriteRegistryString(HKEY root, LPCWSTR key, LPCWSTR name, LPCWSTR value) {
  return SUCCEEDED(RegistrySetString(root, key, name, value));
}

bool DeleteRegistryValue(HKEY root, LPCWSTR key, LPCWSTR name) {
  return SUCCEEDED(RegistryDeleteValue(root, key, name));
}

void FlushRegistryKey(HKEY root, LPCWSTR key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) return;
  // The flush result is dropped, and the handle is closed either way.
  RegFlushKey(opened);
  RegCloseKey(opened);
}

bool ReadSettingDword(LPCWSTR name, DWORD& value) {
  return ReadRegistryDword(HKEY_LOCAL_MACHINE, kTodayItemKey, name, value);
}
bool ReadSettingString(LPCWSTR name, std::u16string& value) {
  return ReadRegistryString(HKEY_LOCAL_MACHINE, kTodayItemKey, name, value);
}
bool WriteSettingDword(LPCWSTR name, DWORD value) {
  return WriteRegistryDword(HKEY_LOCAL_MACHINE, kTodayItemKey, name, value);
}
bool WriteSettingString(LPCWSTR name, LPCWSTR value) {
  return WriteRegistryString(HKEY_LOCAL_MACHINE, kTodayItemKey, name, value);
}
bool DeleteSetting(LPCWSTR name) { return DeleteRegistryValue(HKEY_LOCAL_MACHINE, kTodayItemKey, name); }
void FlushTodayItemKey() { FlushRegistryKey(HKEY_LOCAL_MACHINE, kTodayItemKey); }
