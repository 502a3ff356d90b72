// Registry access of the options dialog, through the shell's convenience
// functions. Reads report whether the value could be had; writes are not
// checked unless a caller says so.
#pragma once
#include <string>

#include "vt/windows.h"

bool ReadRegistryDword(HKEY root, LPCWSTR key, LPCWSTR name, DWORD& value);
// Reads into a buffer of kSettingTextChars; a value that does not fit fails.
bool ReadRegistryString(HKEY root, LPCWSTR key, LPCWSTR name, std::u16string& value);
bool WriteRegistryDword(HKEY root, LPCWSTR key, LPCWSTR name, DWORD value);
bool WriteRegistryString(HKEY root, LPCWSTR key, LPCWSTR name, LPCWSTR value);
bool DeleteRegistryValue(HKEY root, LPCWSTR key, LPCWSTR name);
// Open, flush to storage, close; nothing happens when the key cannot be opened.
void FlushRegistryKey(HKEY root, LPCWSTR key);

// The same for the values of the Today item key.
bool ReadSettingDword(LPCWSTR name, DWORD& value);
bool ReadSettingString(LPCWSTR name, std::u16string& value);
bool WriteSettingDword(LPCWSTR name, DWORD value);
bool WriteSettingString(LPCWSTR name, LPCWSTR value);
bool DeleteSetting(LPCWSTR name);
void FlushTodayItemKey();
