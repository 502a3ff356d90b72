// The "Tools" page: device lock and wake-up behaviour, the theme file and the
// backup file paths, and its commands: browsing for a theme file, saving the
// settings to a backup file and importing one.
#include "pages/tools.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "backup/backup_file.h"
#include "options/file_browser.h"
#include "options/host_interface.h"
#include "options/language_text.h"
#include "options/message_boxes.h"
#include "options/page_controls.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"
#include "options/visibility_rules.h"
#include "pages/page_texts.h"
#include "resources/caption_tables.h"
#include "resources/tools_controls.h"
#include "theme/xml_theme.h"

namespace {

// Entry n of the back-light list stands for BackLight = n: 30 seconds, then
// whole minutes.
constexpr int kBackLightValues[] = {30, 1, 2, 3, 4, 5};
constexpr int kBackLightEntries = static_cast<int>(std::size(kBackLightValues));

void FillBackLightList(HWND page) {
  SendToControl(page, ToolsId::BackLightList, CB_RESETCONTENT);
  for (int value : kBackLightValues) {
    std::array<WCHAR, 16> text{};
    StringCchPrintfW(text.data(), text.size(), value >= 30 ? u"%d sec." : u"%d min.", value);
    AddComboEntry(page, ToolsId::BackLightList, text.data());
  }
}

// A path field as the 1024-character buffer holds it. A longer text does not
// fit and gives nothing: cut, it would name another file.
std::optional<std::u16string> PathField(HWND page, int control) {
  std::array<WCHAR, kSettingTextChars> text{};
  if (GetWindowTextLengthW(GetDlgItem(page, control)) >= static_cast<int>(text.size())) return std::nullopt;
  GetDlgItemTextW(page, control, text.data(), static_cast<int>(text.size()));
  return std::u16string(text.data());
}

void SaveThemePath(HWND page) {
  std::optional<std::u16string> path = PathField(page, ToolsId::ThemeFile);
  if (!path) return;
  if (path->empty()) {
    DeleteSetting(SettingName::ThemeFile);
    gDialog.themeChanged = 1;
    return;
  }
  std::u16string stored;
  if (!ReadSettingString(SettingName::ThemeFile, stored) || lstrcmpiW(stored.c_str(), path->c_str()) != 0) {
    gDialog.themeChanged = 1;
    WriteSettingString(SettingName::ThemeFile, path->c_str());
  }
}

}  // namespace

int LoadToolsPage(HWND page) {
  LPCWSTR saverPath = kScreenSaverPath;
  gDialog.screenSaver = gHostCallbacks.ScreenSaverAvailable(&saverPath);

  FillBackLightList(page);
  const DWORD flags = gDialog.flags;
  const DWORD flags2 = gDialog.flags2;
  if (flags & FlagsBit::DeviceLockOnWakeUp) CheckAndApplyRule(page, ToolsId::DeviceLockOnWakeUp);
  if (flags & FlagsBit::BackLightFix) Check(page, ToolsId::BackLightFix);
  DWORD backLight = 0;
  // Selected by position: a prefix search for "3" would find "30 sec." first.
  if (ReadSettingDword(SettingName::BackLight, backLight) && backLight < static_cast<DWORD>(kBackLightEntries))
    SelectComboEntry(page, ToolsId::BackLightList, static_cast<int>(backLight));

  if (flags2 & Flags2Bit::LockIfDisplayOff) Check(page, ToolsId::LockIfDisplayOff);
  if (flags & FlagsBit::TodayOnWakeUp) Check(page, ToolsId::TodayOnWakeUp);
  if (flags2 & Flags2Bit::ScreenSaver) Check(page, ToolsId::ScreenSaver);
  Show(page, ToolsId::NoWifiProxy);
  if (flags2 & Flags2Bit::NoWifiProxy) Check(page, ToolsId::NoWifiProxy);

  Show(page, {ToolsId::BackupFileLabel, ToolsId::BackupFile, ToolsId::SaveBackup, ToolsId::ImportBackup}, true);
  std::u16string path;
  if (ReadSettingString(SettingName::ExportFile, path)) SetDlgItemTextW(page, ToolsId::BackupFile, path.c_str());
  gDialog.themeChanged = 0;

  Show(page, {ToolsId::ThemeFileLabel, ToolsId::ThemeFile, ToolsId::BrowseTheme}, true);
  if (!ReadSettingString(SettingName::ThemeFile, path)) path = kDefaultThemeFile;
  SetDlgItemTextW(page, ToolsId::ThemeFile, path.c_str());

  TranslatePage(page, kToolsCaptions, gDialog.dialogFont);
  return 1;
}

int SaveToolsPage(HWND page, DWORD* flags, DWORD* flags2) {
  if (IsCheckedOrIndeterminate(page, ToolsId::DeviceLockOnWakeUp)) *flags |= FlagsBit::DeviceLockOnWakeUp;
  if (IsCheckedOrIndeterminate(page, ToolsId::BackLightFix)) *flags |= FlagsBit::BackLightFix;

  LRESULT entry = SendToControl(page, ToolsId::BackLightList, CB_GETCURSEL);
  if (entry >= 0 && entry < kBackLightEntries) WriteSettingDword(SettingName::BackLight, static_cast<DWORD>(entry));

  if (IsCheckedOrIndeterminate(page, ToolsId::LockIfDisplayOff)) *flags2 |= Flags2Bit::LockIfDisplayOff;
  if (IsCheckedOrIndeterminate(page, ToolsId::TodayOnWakeUp)) *flags |= FlagsBit::TodayOnWakeUp;
  if (IsCheckedOrIndeterminate(page, ToolsId::ScreenSaver)) *flags2 |= Flags2Bit::ScreenSaver;
  if (IsCheckedOrIndeterminate(page, ToolsId::NoWifiProxy)) *flags2 |= Flags2Bit::NoWifiProxy;

  std::optional<std::u16string> exportPath = PathField(page, ToolsId::BackupFile);
  if (exportPath && !exportPath->empty()) WriteSettingString(SettingName::ExportFile, exportPath->c_str());

  SaveThemePath(page);
  if (gDialog.themeChanged) *flags2 |= Flags2Bit::ThemeChanged;
  return 1;
}

// Commands of the "Tools" page: browsing for a theme file, saving the settings
// to a backup file and importing one. Nothing here writes the page's fields
// to the registry; SaveToolsPage does that when the dialog closes.
namespace {

constexpr LPCWSTR kThemeFolder = u"\\Windows\\Vantalo";

// The path buffer of the backup commands; the completed path must fit it.
constexpr size_t kPathChars = kSettingTextChars;

// Texts (dialog_texts.h).
constexpr const DialogText& kAskForPath = TextOf(55000);
constexpr const DialogText& kImportTitle = TextOf(55001);
constexpr const DialogText& kSaveTitle = TextOf(55002);
constexpr const DialogText& kConfirmSave = TextOf(55003);
constexpr const DialogText& kSaved = TextOf(55004);
constexpr const DialogText& kSaveFailed = TextOf(55005);
constexpr const DialogText& kImported = TextOf(55006);
constexpr const DialogText& kImportFailed = TextOf(55007);
constexpr const DialogText& kThemeTitle = TextOf(55010);

// The message with the path in place of its %s, however long the path is.
// LanguageFormat admits a translation only with the built-in's single %s, so
// the result is never longer than format and path together.
std::u16string WithPath(const DialogText& text, const std::u16string& path) {
  LPCWSTR format = LanguageFormat(text);
  std::vector<WCHAR> out(static_cast<size_t>(lstrlenW(format)) + path.size() + 1);
  StringCchPrintfW(out.data(), out.size(), format, path.c_str());
  return std::u16string(out.data());
}

int Notice(HWND page, const std::u16string& text) { return ShowMessageBox(page, text.c_str(), kNoticeStyle); }

int BrowseThemeFile(HWND page) {
  gDialog.themeChanged = 1;
  // The folder of the current theme file; a path whose only backslash leads
  // it is taken as it stands.
  std::u16string folder = ControlText(page, ToolsId::ThemeFile);
  if (folder.empty()) {
    folder = kThemeFolder;
  } else {
    size_t slash = folder.find_last_of(u'\\');
    if (slash != std::u16string::npos && slash != 0) folder.resize(slash);
  }
  std::array<WCHAR, MAX_PATH> file{};
  if (BrowseForFile(page, folder.c_str(), LanguageText(kThemeTitle), file.data(), static_cast<DWORD>(file.size())))
    SetDlgItemTextW(page, ToolsId::ThemeFile, file.data());
  return 1;
}

bool ContainsRegEnding(const std::u16string& path) {
  std::u16string lower = path;
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return lower.find(u".reg") != std::u16string::npos;
}

// The backup file's name: ".reg" added unless it occurs anywhere, and a bare
// ".reg" taken as a folder holding the default file.
std::u16string CompleteBackupPath(std::u16string path) {
  if (!ContainsRegEnding(path)) path += u".reg";
  if (path == u".reg") path += u"\\Vantalo.reg";
  return path;
}

int BackupCommand(HWND page, bool save) {
  std::u16string path = ControlText(page, ToolsId::BackupFile);
  bool asked = false;
  if (path.empty()) {
    asked = true;
    if (AskQuestion(page, kAskForPath, MB_YESNO) != IDYES) return 1;
    // The browser starts in the root and, cancelled, leaves the root as the path.
    std::array<WCHAR, kPathChars> chosen{u'\\'};
    const DialogText& title = save ? kSaveTitle : kImportTitle;
    if (BrowseForFile(page, chosen.data(), LanguageText(title), chosen.data(), static_cast<DWORD>(chosen.size())))
      SetDlgItemTextW(page, ToolsId::BackupFile, chosen.data());
    path = chosen.data();
  }
  path = CompleteBackupPath(std::move(path));
  // A completed path too long for the path buffer is refused, not cut.
  bool fits = path.size() < kPathChars;

  if (save) {
    if (asked && ShowMessageBox(page, WithPath(kConfirmSave, path).c_str(), MB_YESNO) != IDYES) return 1;
    bool written = fits && WriteBackupFile(path.c_str()) == 1;
    Notice(page, WithPath(written ? kSaved : kSaveFailed, path));
    return 1;
  }
  if (fits && ReadBackupFile(path.c_str()) == 1) {
    // Closing with OK must not write the pages over what was imported.
    gDialog.saveOnClose = 0;
    ShowNotice(page, kImported);
  } else {
    ShowNotice(page, kImportFailed);
  }
  return 1;
}

}  // namespace

int ToolsPageCommand(HWND page, UINT, WPARAM wParam, LPARAM) {
  switch (LOWORD(wParam)) {
    case ToolsId::BrowseTheme: return BrowseThemeFile(page);
    case ToolsId::SaveBackup: return BackupCommand(page, true);
    case ToolsId::ImportBackup: return BackupCommand(page, false);
    default: return 0;
  }
}
