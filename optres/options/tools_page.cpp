// The "Tools" page: device lock and wake-up behaviour, the theme file and the
// backup file paths. Its buttons are handled in pages/tools_commands.cpp.
#include "options/tools_page.h"

#include <array>
#include <optional>
#include <string>

#include "options/host_interface.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"
#include "options/visibility_rules.h"
#include "pages/page_texts.h"
#include "resources/caption_tables.h"

namespace {

// The rule of 1002 shows and hides this list together with 1075 and 1004.
constexpr int kBackLightList = 1067;

// Entry n of the back-light list stands for BackLight = n: 30 seconds, then
// whole minutes.
constexpr int kBackLightValues[] = {30, 1, 2, 3, 4, 5};
// Bounds both the stored value on loading and the list position on saving.
constexpr int kBackLightEntries = static_cast<int>(std::size(kBackLightValues));

bool Checked(HWND page, int control) { return SendDlgItemMessageW(page, control, BM_GETCHECK, 0, 0) != 0; }
void Check(HWND page, int control) { SendDlgItemMessageW(page, control, BM_SETCHECK, BST_CHECKED, 0); }
void Show(HWND page, int control) { ShowWindow(GetDlgItem(page, control), SW_SHOW); }

// The position in the list is what gets stored, so the entries must stay in the order of
// kBackLightValues.
void FillBackLightList(HWND page) {
  SendDlgItemMessageW(page, kBackLightList, CB_RESETCONTENT, 0, 0);
  for (int value : kBackLightValues) {
    std::array<WCHAR, 16> text{};
    // The unit follows from the size of the value: 30 gives "30 sec.", 5 gives "5 min.".
    StringCchPrintfW(text.data(), text.size(), value >= 30 ? u"%d sec." : u"%d min.", value);
    SendDlgItemMessageW(page, kBackLightList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.data()));
  }
}

// A path field as the 1024-character buffer holds it. A longer text does not
// fit and gives nothing: cut, it would name another file.
std::optional<std::u16string> PathField(HWND page, int control) {
  std::array<WCHAR, kSettingTextChars> text{};
  // The terminator needs one place: 1023 characters still fit, 1024 are refused.
  if (GetWindowTextLengthW(GetDlgItem(page, control)) >= static_cast<int>(text.size())) return std::nullopt;
  GetDlgItemTextW(page, control, text.data(), static_cast<int>(text.size()));
  return std::u16string(text.data());
}

void SaveThemePath(HWND page) {
  std::optional<std::u16string> path = PathField(page, 1003);
  if (!path) return;
  // With the value deleted, the next LoadToolsPage finds none and shows kDefaultThemeFile.
  if (path->empty()) {
    DeleteSetting(SettingName::ThemeFile);
    gDialog.themeChanged = 1;
    return;
  }
  std::u16string stored;
  // Paths that differ only in case count as equal and are not written again. A value that cannot
  // be read counts as changed, so saving the default path shown by LoadToolsPage stores it and
  // sets themeChanged.
  if (!ReadSettingString(SettingName::ThemeFile, stored) || lstrcmpiW(stored.c_str(), path->c_str()) != 0) {
    gDialog.themeChanged = 1;
    WriteSettingString(SettingName::ThemeFile, path->c_str());
  }
}

}  // namespace

int LoadToolsPage(HWND page) {
  LPCWSTR saverPath = kScreenSaverPath;
  // Must come before the rule of 1002 runs below: that rule shows 1073 only when screenSaver is
  // not 0.
  gDialog.screenSaver = gHostCallbacks.ScreenSaverAvailable(&saverPath);

  FillBackLightList(page);
  const DWORD flags = gDialog.flags;
  const DWORD flags2 = gDialog.flags2;
  if (flags & FlagsBit::DeviceLockOnWakeUp) CheckAndApplyRule(page, 1002);
  if (flags & FlagsBit::BackLightFix) Check(page, 1075);
  DWORD backLight = 0;
  // Selected by position: a prefix search for "3" would find "30 sec." first.
  if (ReadSettingDword(SettingName::BackLight, backLight) && backLight < static_cast<DWORD>(kBackLightEntries))
    SendDlgItemMessageW(page, kBackLightList, CB_SETCURSEL, backLight, 0);

  if (flags2 & Flags2Bit::LockIfDisplayOff) Check(page, 1004);
  if (flags & FlagsBit::TodayOnWakeUp) Check(page, 1072);
  if (flags2 & Flags2Bit::ScreenSaver) Check(page, 1073);
  Show(page, 1074);
  if (flags2 & Flags2Bit::NoWifiProxy) Check(page, 1074);

  for (int control : {1086, 1006, 1005, 1007}) Show(page, control);
  std::u16string path;
  if (ReadSettingString(SettingName::ExportFile, path)) SetDlgItemTextW(page, 1006, path.c_str());
  // Cleared on loading; SaveThemePath sets it and SaveToolsPage turns it into a flag bit.
  gDialog.themeChanged = 0;

  for (int control : {1085, 1003, 1001}) Show(page, control);
  // path may still hold the export file from above, so a failed read has to replace it.
  if (!ReadSettingString(SettingName::ThemeFile, path)) path = kDefaultThemeFile;
  SetDlgItemTextW(page, 1003, path.c_str());

  TranslatePage(page, kToolsCaptions, gDialog.dialogFont);
  return 1;
}

// Bits are only set here, so the caller passes words in which this page's bits are clear;
// otherwise an unchecked box would keep its old bit.
int SaveToolsPage(HWND page, DWORD* flags, DWORD* flags2) {
  if (Checked(page, 1002)) *flags |= FlagsBit::DeviceLockOnWakeUp;
  if (Checked(page, 1075)) *flags |= FlagsBit::BackLightFix;

  LRESULT entry = SendDlgItemMessageW(page, kBackLightList, CB_GETCURSEL, 0, 0);
  // Without a selection CB_GETCURSEL gives -1, and the stored BackLight stays.
  if (entry >= 0 && entry < kBackLightEntries) WriteSettingDword(SettingName::BackLight, static_cast<DWORD>(entry));

  if (Checked(page, 1004)) *flags2 |= Flags2Bit::LockIfDisplayOff;
  if (Checked(page, 1072)) *flags |= FlagsBit::TodayOnWakeUp;
  if (Checked(page, 1073)) *flags2 |= Flags2Bit::ScreenSaver;
  if (Checked(page, 1074)) *flags2 |= Flags2Bit::NoWifiProxy;

  std::optional<std::u16string> exportPath = PathField(page, 1006);
  // An empty or too long field leaves the stored ExportFile as it is, whereas an empty theme field
  // deletes its value.
  if (exportPath && !exportPath->empty()) WriteSettingString(SettingName::ExportFile, exportPath->c_str());

  SaveThemePath(page);
  // Read only after SaveThemePath, which may just have set it.
  if (gDialog.themeChanged) *flags2 |= Flags2Bit::ThemeChanged;
  return 1;
}
