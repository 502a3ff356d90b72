// Commands of the "Tools" page: browsing for a theme file, saving the settings
// to a backup file and importing one. Nothing here writes the page's fields
// to the registry; SaveToolsPage does that when the dialog closes.
#include "pages/tools_commands.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "backup/backup_file.h"
#include "options/host_interface.h"
#include "options/language_text.h"
#include "options/message_boxes.h"
#include "options/settings_schema.h"
#include "vt/shell.h"

namespace {

constexpr int kBrowseTheme = 1001;
constexpr int kThemeField = 1003;
constexpr int kSaveBackup = 1005;
constexpr int kBackupField = 1006;
constexpr int kImportBackup = 1007;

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

std::u16string FieldText(HWND page, int control) {
  HWND field = GetDlgItem(page, control);
  std::vector<WCHAR> text(static_cast<size_t>(std::max(GetWindowTextLengthW(field), 0)) + 1);
  GetWindowTextW(field, text.data(), static_cast<int>(text.size()));
  return std::u16string(text.data());
}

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

// The shell's browser as this page opens it; the popup-open flag keeps the
// dialog from closing while the browser has taken activation.
bool Browse(HWND page, LPCWSTR initialDir, LPCWSTR title, LPWSTR file, DWORD fileChars) {
  OPENFILENAMEEX ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = page;
  ofn.lpstrFile = file;
  ofn.nMaxFile = fileChars;
  ofn.lpstrInitialDir = initialDir;
  ofn.lpstrTitle = title;
  ofn.Flags = OFN_SHOW_ALL;
  ofn.ExFlags = OFN_EXFLAG_DETAILSVIEW;
  int wasOpen = gDialog.popupOpen;
  gDialog.popupOpen = 1;
  BOOL picked = GetOpenFileNameEx(&ofn);
  gDialog.popupOpen = wasOpen;
  return picked != FALSE;
}

int BrowseThemeFile(HWND page) {
  gDialog.themeChanged = 1;
  // The folder of the current theme file; a path whose only backslash leads
  // it is taken as it stands.
  std::u16string folder = FieldText(page, kThemeField);
  if (folder.empty()) {
    folder = kThemeFolder;
  } else {
    size_t slash = folder.find_last_of(u'\\');
    if (slash != std::u16string::npos && slash != 0) folder.resize(slash);
  }
  std::array<WCHAR, MAX_PATH> file{};
  if (Browse(page, folder.c_str(), LanguageText(kThemeTitle), file.data(),
             static_cast<DWORD>(file.size())))
    SetDlgItemTextW(page, kThemeField, file.data());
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
  std::u16string path = FieldText(page, kBackupField);
  bool asked = false;
  if (path.empty()) {
    asked = true;
    if (AskQuestion(page, kAskForPath, MB_YESNO) != IDYES) return 1;
    // The browser starts in the root and, cancelled, leaves the root as the path.
    std::array<WCHAR, kPathChars> chosen{u'\\'};
    const DialogText& title = save ? kSaveTitle : kImportTitle;
    if (Browse(page, chosen.data(), LanguageText(title), chosen.data(),
               static_cast<DWORD>(chosen.size())))
      SetDlgItemTextW(page, kBackupField, chosen.data());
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
    case kBrowseTheme: return BrowseThemeFile(page);
    case kSaveBackup: return BackupCommand(page, true);
    case kImportBackup: return BackupCommand(page, false);
    default: return 0;
  }
}
