// The files of tests/malformed/registry_strings: registry strings the option
// pages parse, in the page-settings fuzz input form (setting, value form,
// Flags, Flags2 as 4 bytes each little-endian, then the payload), and the
// registry helpers that store and read them with their exact bytes.
#pragma once
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "options/host_interface.h"
#include "options/settings_schema.h"
#include "vt/windows.h"

namespace vt::test {

inline const std::filesystem::path kRegistryStringFixtures =
    std::filesystem::path(VT_SOURCE_DIR) / "tests/malformed/registry_strings";

// How a page shows a value: the text of an edit field, the entries of a list,
// or of the "Omap Apps" list only the titles (the speed part depends on the
// processor's speed table).
enum class View { Field, List, AppTitles };

struct ParsedValue {
  LPCWSTR name;
  PageKind page;
  int control;
  View view;
};

// By the fixture's first byte, numbered as the page-settings fuzz target does.
inline const std::map<int, ParsedValue> kParsedValues = {
    // byte  value                          page                  control  view
    {0, {SettingName::TrayList, PageKind::TrayLaunch, 1093, View::List}},
    {1, {SettingName::OmapAppSettings, PageKind::OmapApps, 1054, View::AppTitles}},
    {2, {SettingName::PhoneFreeNumbers, PageKind::CallTimes, 1053, View::List}},
    {8, {SettingName::ThemeFile, PageKind::Tools, 1003, View::Field}},
    {9, {SettingName::ExportFile, PageKind::Tools, 1006, View::Field}},
    {10, {SettingName::ExeOpName, PageKind::General, 1037, View::Field}},
};

// A value as the registry holds it.
struct RawValue {
  DWORD type;
  std::vector<BYTE> bytes;
  bool operator==(const RawValue&) const = default;
};

// The page-settings fuzz input: the value its first byte names, stored in the
// form its second byte gives (none for a missing value), under these words.
struct PageSettingsInput {
  LPCWSTR name;
  DWORD flags, flags2;
  std::optional<RawValue> stored;
};

// The settings by the input's first byte, as the fuzz target numbers them.
inline constexpr LPCWSTR kPageSettingsInputNames[] = {
    SettingName::TrayList,     SettingName::OmapAppSettings, SettingName::PhoneFreeNumbers,
    SettingName::RefreshRate,  SettingName::CallTimesResets, SettingName::OmapClockSet,
    SettingName::AutoScaleSet, SettingName::AutoScaleSet0,   SettingName::ThemeFile,
    SettingName::ExportFile,   SettingName::ExeOpName,       SettingName::BackLight,
};

inline std::vector<BYTE> ReadFixtureBytes(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  std::vector<BYTE> bytes;
  if (!file) return bytes;
  for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<BYTE>(c));
  std::fclose(file);
  return bytes;
}

inline DWORD FixtureLe32(const BYTE* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24;
}

inline std::optional<PageSettingsInput> DecodePageSettingsInput(const std::vector<BYTE>& file) {
  if (file.size() < 10) return std::nullopt;
  PageSettingsInput input{kPageSettingsInputNames[file[0] % std::size(kPageSettingsInputNames)],
                          FixtureLe32(&file[2]), FixtureLe32(&file[6]), RawValue{}};
  std::vector<BYTE> payload(file.begin() + 10, file.end());
  RawValue& stored = *input.stored;
  switch (file[1] % 6) {
    case 0:  // one character per byte, terminated
      for (BYTE b : payload) stored.bytes.insert(stored.bytes.end(), {b, 0});
      stored.bytes.insert(stored.bytes.end(), {0, 0});
      stored.type = REG_SZ;
      break;
    case 1: stored = {REG_SZ, payload}; break;
    case 2: stored = {REG_DWORD, payload}; break;
    case 3: stored = {REG_BINARY, payload}; break;
    case 4:  // one character per byte, "|" between the strings
      for (BYTE b : payload) stored.bytes.insert(stored.bytes.end(), {b == '|' ? BYTE(0) : b, 0});
      stored.bytes.insert(stored.bytes.end(), {0, 0, 0, 0});
      stored.type = REG_MULTI_SZ;
      break;
    default: input.stored.reset();
  }
  return input;
}

struct RegistryStringFixture {
  const ParsedValue* value;  // the parsed string it sets
  DWORD flags, flags2;
  RawValue stored;
};

// The fixture of that name; none when the file is missing, missing its value
// or sets a value no page parses as a string.
inline std::optional<RegistryStringFixture> LoadRegistryStringFixture(const std::string& name) {
  const std::optional<PageSettingsInput> input =
      DecodePageSettingsInput(ReadFixtureBytes(kRegistryStringFixtures / name));
  if (!input || !input->stored) return std::nullopt;
  for (const auto& [byte, value] : kParsedValues)
    if (value.name == input->name) return RegistryStringFixture{&value, input->flags, input->flags2, *input->stored};
  return std::nullopt;
}

inline std::vector<std::string> RegistryStringFixtureNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kRegistryStringFixtures))
    names.push_back(entry.path().filename().string());
  return names;
}

// A value of the Today item key with exactly these bytes.
inline void StoreSetting(LPCWSTR name, const RawValue& value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTodayItemKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, name, 0, value.type, value.bytes.data(), static_cast<DWORD>(value.bytes.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

inline std::optional<RawValue> StoredSetting(LPCWSTR name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTodayItemKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  RawValue value{};
  DWORD size = 0;
  std::optional<RawValue> out;
  if (RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
    value.bytes.resize(size);
    if (RegQueryValueExW(key, name, nullptr, &value.type, value.bytes.data(), &size) == ERROR_SUCCESS) out = value;
  }
  RegCloseKey(key);
  return out;
}

// The stored bytes as UTF-16 units (a trailing odd byte dropped).
inline std::u16string Units(const std::vector<BYTE>& bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return text;
}

// Non-ASCII units as \uXXXX, for failure messages.
inline std::string Printable(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escape[12];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      out += escape;
    }
  }
  return out;
}

}  // namespace vt::test
