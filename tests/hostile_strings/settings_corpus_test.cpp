// The seed corpus of the settings fuzz targets, through the dialog: each value
// of tests/malformed/page_settings (page-settings input form), app_settings
// (OmapAppSettings as stored) and tray_list (TrayList as stored) is loaded by
// every page and saved with OK. The pages' entries stay within their limits,
// what is saved stays within its documented form, and saving it once more
// changes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "hostile_dialog.h"
#include "pages/omap_app_settings.h"
#include "pages/tray_list.h"
#include "registry_string_fixtures.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

const fs::path kMalformed = fs::path(VT_SOURCE_DIR) / "tests/malformed";

// Every value of the Today item key, by name.
std::map<std::u16string, RawValue> TodayItemValues() {
  std::map<std::u16string, RawValue> values;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTodayItemKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
  for (DWORD i = 0;; ++i) {
    WCHAR name[260] = {};
    DWORD nameChars = 260, type = 0, bytes = 0;
    if (RegEnumValueW(key, i, name, &nameChars, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) break;
    if (std::optional<RawValue> value = StoredSetting(name)) values[name] = *value;
  }
  RegCloseKey(key);
  return values;
}

size_t TextChars(const std::map<std::u16string, RawValue>& values, LPCWSTR name) {
  auto found = values.find(name);
  if (found == values.end()) return 0;
  const std::u16string units = Units(found->second.bytes);
  return std::char_traits<char16_t>::length(units.c_str());
}

DWORD Dword(const std::map<std::u16string, RawValue>& values, LPCWSTR name) {
  auto found = values.find(name);
  if (found == values.end() || found->second.type != REG_DWORD || found->second.bytes.size() != 4) return 0;
  return FixtureLe32(found->second.bytes.data());
}

std::string Describe(const std::optional<RawValue>& value) {
  if (!value) return "missing";
  if (value->type == REG_SZ) return "string \"" + Printable(Units(value->bytes)) + "\"";
  std::string out = "type " + std::to_string(value->type) + ":";
  for (BYTE b : value->bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", b);
    out += hex;
  }
  return out;
}

// The values that differ, each with both forms; empty when none does.
std::string Differences(const std::map<std::u16string, RawValue>& before,
                        const std::map<std::u16string, RawValue>& after) {
  std::map<std::u16string, std::pair<std::optional<RawValue>, std::optional<RawValue>>> both;
  for (const auto& [name, value] : before) both[name].first = value;
  for (const auto& [name, value] : after) both[name].second = value;
  std::string out;
  for (const auto& [name, pair] : both)
    if (pair.first != pair.second)
      out += Printable(name) + ": " + Describe(pair.first) + " -> " + Describe(pair.second) + "\n";
  return out;
}

class SettingsCorpusTest : public HostileDialogTest {
 protected:
  void Check(const PageSettingsInput& input) {
    FreshDevice();
    if (input.stored) StoreSetting(input.name, *input.stored);
    ASSERT_TRUE(OpenAll(input.flags, input.flags2));
    for (const std::u16string& entry : ListTexts(PageWindow(PageKind::TrayLaunch), 1093)) {
      EXPECT_LE(entry.size(), kMaxEntryChars);
      EXPECT_TRUE(entry.rfind(u"[x] ", 0) == 0 || entry.rfind(u"[_] ", 0) == 0) << Printable(entry);
    }
    for (const std::u16string& entry : ListTexts(PageWindow(PageKind::OmapApps), 1054)) {
      EXPECT_LE(entry.size(), 127u);
      EXPECT_GT(entry.size(), 10u) << Printable(entry);
    }
    PressOk();

    const auto saved = TodayItemValues();
    EXPECT_LE(TextChars(saved, SettingName::TrayList), kTrayListWriteChars);
    EXPECT_LE(TextChars(saved, SettingName::OmapAppSettings), kAppSettingsChars);
    EXPECT_LE(TextChars(saved, SettingName::PhoneFreeNumbers), kSettingTextChars - 1);
    EXPECT_EQ(Dword(saved, SettingName::RefreshRate) >> 20, 0u);
    EXPECT_EQ(Dword(saved, SettingName::CallTimesResets) >> 31, 0u);
    EXPECT_EQ(Dword(saved, SettingName::OmapClockSet) >> 14, 0u);
    EXPECT_EQ(Dword(saved, SettingName::AutoScaleSet0) >> 16, 0u);

    // What one save wrote, the next one keeps; only a TrayList deleted for
    // holding no launcher comes back as the built-in list, as when missing.
    auto expected = saved;
    if (!expected.count(SettingName::TrayList)) {
      const std::u16string builtIn = u"1\x1b#1\x1b" u"1\x1b#2\x1b" u"1\x1b#3\x1b" u"0\x1b#4\x1b" u"0\x1b#5\x1b";
      RawValue& tray = expected[SettingName::TrayList] = {REG_SZ, {}};
      for (char16_t c : builtIn + u'\0') tray.bytes.insert(tray.bytes.end(), {BYTE(c), BYTE(c >> 8)});
    }
    ASSERT_TRUE(OpenAll(host_->storedFlags, host_->storedFlags2));
    PressOk();
    EXPECT_EQ(Differences(expected, TodayItemValues()), "");
  }
};

TEST_F(SettingsCorpusTest, PageSettingsSeedsLoadAndSaveWithinTheirForms) {
  for (const auto& entry : fs::directory_iterator(kMalformed / "page_settings")) {
    SCOPED_TRACE(entry.path().filename().string());
    std::optional<PageSettingsInput> input = DecodePageSettingsInput(ReadFixtureBytes(entry.path()));
    ASSERT_TRUE(input);
    Check(*input);
  }
}

// These seeds are the value's bytes alone, stored as they are.
TEST_F(SettingsCorpusTest, ListSeedsLoadAndSaveWithinTheirForms) {
  const std::pair<const char*, LPCWSTR> folders[] = {
      {"app_settings", SettingName::OmapAppSettings},
      {"tray_list", SettingName::TrayList},
  };
  for (const auto& [folder, name] : folders) {
    for (const auto& entry : fs::directory_iterator(kMalformed / folder)) {
      SCOPED_TRACE(entry.path().filename().string());
      Check({name, 0, 0, RawValue{REG_SZ, ReadFixtureBytes(entry.path())}});
    }
  }
}

}  // namespace
}  // namespace vt::test
