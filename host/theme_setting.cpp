#include "theme_setting.h"

#include "options/settings_schema.h"
#include "theme/xml_theme.h"
#include "vantalo/today_item.h"
#include "vt/windows.h"

namespace host {

ThemeFileSetting ReadThemeFileSetting() {
  // The loader's own call, so that the answer is the loader's.
  WCHAR value[kThemeFileChars];
  const HRESULT result = RegistryGetString(HKEY_LOCAL_MACHINE, kTodayItemKey, SettingName::ThemeFile, value, kThemeFileChars);
  ThemeFileSetting setting;
  if (SUCCEEDED(result)) {
    setting.state = ThemeFileSetting::State::Path;
    setting.path = value;
  } else if (result == E_INVALIDARG) {
    setting.state = ThemeFileSetting::State::NotString;
  } else if (result == STRSAFE_E_INSUFFICIENT_BUFFER) {
    setting.state = ThemeFileSetting::State::TooLong;
  }
  return setting;
}

bool WriteThemeFileSetting(const std::optional<std::u16string>& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTodayItemKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return false;
  LONG rc = value ? RegSetValueExW(key, SettingName::ThemeFile, 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                                   static_cast<DWORD>((value->size() + 1) * sizeof(char16_t)))
                  : RegDeleteValueW(key, SettingName::ThemeFile);
  if (!value && rc == ERROR_FILE_NOT_FOUND) rc = ERROR_SUCCESS;
  if (rc == ERROR_SUCCESS) rc = RegFlushKey(key);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

}  // namespace host
