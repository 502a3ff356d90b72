// The "TrayLaunch" page: the ordered launchers of the bottom tray, each a
// built-in function or a program path, marked active or inactive, and their
// registry form TrayList (tray_list.cpp); and the frame's share of the page.
#include "pages/tray.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "options/file_browser.h"
#include "options/host_interface.h"
#include "options/language_text.h"
#include "options/message_boxes.h"
#include "options/page_controls.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"
#include "pages/page_texts.h"
#include "pages/tray_list.h"
#include "resources/tray_launch_controls.h"
#include "theme/display_scale.h"
#include "vt/shell.h"
#include "vt/windows.h"

namespace {

// Every command acts on at most this many of the selected entries.
constexpr int kMaxSelected = 20;

HWND EntryList(HWND page) { return GetDlgItem(page, TrayLaunchId::Entries); }

LRESULT ListMessage(HWND page, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendToControl(page, TrayLaunchId::Entries, message, wParam, lParam);
}

std::vector<int> SelectedEntries(HWND page) {
  std::array<INT, kMaxSelected> positions{};
  LRESULT count = ListMessage(page, LB_GETSELITEMS, positions.size(), reinterpret_cast<LPARAM>(positions.data()));
  if (count <= 0) return {};
  return {positions.begin(), positions.begin() + std::min<LRESULT>(count, kMaxSelected)};
}

std::optional<std::u16string> ReadEntry(HWND page, int index) {
  return ListEntryText(page, TrayLaunchId::Entries, index);
}

bool InsertEntry(HWND page, int index, const std::u16string& text) {
  return ListMessage(page, LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text.c_str())) >= 0;
}

void DeselectAll(HWND page) { ListMessage(page, LB_SETSEL, FALSE, -1); }
void SelectEntry(HWND page, int index) { ListMessage(page, LB_SETSEL, TRUE, index); }

// The last-picked entry lives with the page (DWL_USER holds its position
// plus one, so that a new page starts with none).
int LastPicked(HWND page) { return static_cast<int>(GetWindowLongW(page, DWL_USER)) - 1; }
void SetLastPicked(HWND page, int index) { SetWindowLongW(page, DWL_USER, index + 1); }

// The icon preview, in page pixels.
RECT IconPreview() {
  return {210 * DisplayScale.scaleX, 5 * DisplayScale.scaleY, 240 * DisplayScale.scaleX, 21 * DisplayScale.scaleY};
}

void OnListNotice(HWND page, WORD code) {
  ClearIconPreview(page);
  std::vector<int> selected = SelectedEntries(page);
  if (selected.size() != 1) return;
  if (selected[0] == LastPicked(page) && code != LBN_KILLFOCUS) {
    DeselectAll(page);
    SetLastPicked(page, -1);
    SetDlgItemTextW(page, TrayLaunchId::Path, u"");
    return;
  }
  SetLastPicked(page, selected[0]);
  std::optional<std::u16string> text = ReadEntry(page, selected[0]);
  if (!text || text->size() < 7) return;
  CheckDlgButton(page, TrayLaunchId::Active, EntryIsActive(*text) ? BST_CHECKED : BST_UNCHECKED);
  std::u16string target(EntryTarget(*text));
  SetDlgItemTextW(page, TrayLaunchId::Path, target.c_str());
  if (!BuiltInNumber(target, true)) DrawProgramIcon(page, target.c_str());
}

void OnActiveBox(HWND page) {
  std::vector<int> selected = SelectedEntries(page);
  if (selected.size() != 1) return;
  std::u16string path = ControlText(page, TrayLaunchId::Path, kMaxEntryChars);
  if (path.empty()) return;
  std::optional<std::u16string> text = ReadEntry(page, selected[0]);
  if (!text || _wcsicmp(std::u16string(EntryTarget(*text)).c_str(), path.c_str()) != 0) return;
  std::u16string rebuilt = MakeEntry(IsChecked(page, TrayLaunchId::Active), path);
  LRESULT top = ListMessage(page, LB_GETTOPINDEX);
  ListMessage(page, LB_DELETESTRING, selected[0]);
  InsertEntry(page, selected[0], rebuilt);
  SelectEntry(page, selected[0]);
  if (top >= 0) ListMessage(page, LB_SETTOPINDEX, top);
}

void OnAdd(HWND page) {
  // One character more than an entry's path can hold, so that a longer path
  // is seen as such and refused rather than cut into another path.
  std::u16string path = ControlText(page, TrayLaunchId::Path, kMaxPathChars + 1);
  if (path.empty()) {
    ShowNotice(page, TextOf(60150, 1));
    return;
  }
  if (path.size() > kMaxPathChars) {
    ShowFormattedNotice(page, TextOf(60152), static_cast<int>(kMaxPathChars));
    return;
  }
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    ShowNotice(page, TextOf(58002));
    return;
  }
  ClearIconPreview(page);
  DrawProgramIcon(page, path.c_str());
  for (bool active : {true, false}) {
    std::u16string existing = MakeEntry(active, path);
    if (ListMessage(page, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(existing.c_str())) >=
        0) {
      ShowNotice(page, TextOf(60140, 1));
      return;
    }
  }
  std::vector<int> selected = SelectedEntries(page);
  int replace = -1;
  if (selected.size() == 1) {
    std::optional<std::u16string> text = ReadEntry(page, selected[0]);
    if (text && !BuiltInNumber(EntryTarget(*text), true) &&
        AskQuestion(page, TextOf(58003), MB_YESNO) == IDYES)
      replace = selected[0];
  }
  std::u16string entry = MakeEntry(IsChecked(page, TrayLaunchId::Active), path);
  LRESULT added;
  if (replace >= 0) {
    ListMessage(page, LB_DELETESTRING, replace);
    added = ListMessage(page, LB_INSERTSTRING, replace, reinterpret_cast<LPARAM>(entry.c_str()));
  } else {
    added = ListMessage(page, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  }
  DeselectAll(page);
  if (added < 0) return;
  SelectEntry(page, static_cast<int>(added));
  ListMessage(page, LB_SETTOPINDEX, added);
}

void OnDelete(HWND page) {
  std::vector<int> selected = SelectedEntries(page);
  if (selected.empty()) {
    ShowNotice(page, TextOf(60160, 1));
    return;
  }
  for (auto at = selected.rbegin(); at != selected.rend(); ++at) {
    std::optional<std::u16string> text = ReadEntry(page, *at);
    if (!text || BuiltInNumber(EntryTarget(*text), true)) continue;
    if (ListMessage(page, LB_DELETESTRING, *at) < 0) break;
  }
  ClearIconPreview(page);
}

// Moves one entry by one place and selects it there; false when a step fails.
bool MoveEntry(HWND page, int from, int to) {
  std::optional<std::u16string> text = ReadEntry(page, from);
  if (!text || ListMessage(page, LB_DELETESTRING, from) < 0 || !InsertEntry(page, to, *text)) return false;
  SelectEntry(page, to);
  return true;
}

void OnUp(HWND page) {
  std::vector<int> selected = SelectedEntries(page);
  if (selected.empty()) {
    ShowNotice(page, TextOf(58004));
    return;
  }
  LRESULT top = ListMessage(page, LB_GETTOPINDEX);
  for (int position : selected)
    if (position == 0 || !MoveEntry(page, position, position - 1)) break;
  int newTop = std::min<int>(static_cast<int>(top), selected.front() - 1);
  if (newTop >= 0) ListMessage(page, LB_SETTOPINDEX, newTop);
}

void OnDown(HWND page) {
  std::vector<int> selected = SelectedEntries(page);
  if (selected.empty()) {
    ShowNotice(page, TextOf(58004));
    return;
  }
  LRESULT count = ListMessage(page, LB_GETCOUNT);
  for (auto at = selected.rbegin(); at != selected.rend(); ++at)
    if (*at >= count - 1 || !MoveEntry(page, *at, *at + 1)) break;
  ListMessage(page, LB_SETTOPINDEX, selected.front());
}

// "...": the check box is checked whatever the browser answers.
void BrowseForProgram(HWND page) {
  Check(page, TrayLaunchId::Active);
  std::array<WCHAR, MAX_PATH> chosen{};
  if (BrowseForFile(page, u"\\", LanguageText(TextOf(55020)), chosen.data(), static_cast<DWORD>(chosen.size())))
    SetDlgItemTextW(page, TrayLaunchId::Path, chosen.data());
  DeselectAll(page);
}

}  // namespace

int LoadTrayList(HWND page) {
  SetLastPicked(page, -1);
  if (!EntryList(page)) return 0;
  ListMessage(page, LB_RESETCONTENT);
  std::array<WCHAR, kTrayListReadChars> stored{};
  std::vector<std::u16string> entries;
  if (FAILED(RegistryGetString(HKEY_LOCAL_MACHINE, kTodayItemKey, SettingName::TrayList, stored.data(),
                               static_cast<UINT>(stored.size())))) {
    entries = DefaultTrayEntries();
  } else {
    stored.back() = 0;
    entries = DecodeTrayList(stored.data());
  }
  for (const std::u16string& entry : entries)
    ListMessage(page, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  return 1;
}

int SaveTrayList(HWND dialog, HWND page) {
  LRESULT count = ListMessage(page, LB_GETCOUNT);
  if (count <= 0) {
    DeleteSetting(SettingName::TrayList);
    return 1;
  }
  std::vector<std::u16string> entries;
  for (int i = 0; i < count; ++i)
    if (std::optional<std::u16string> text = ReadEntry(page, i)) entries.push_back(std::move(*text));
  TrayListText encoded = EncodeTrayList(entries);
  if (encoded.text.empty()) return 1;
  if (!WriteSettingString(SettingName::TrayList, encoded.text.c_str())) {
    ShowNotice(dialog, TextOf(60040, 1));
    return 0;
  }
  if (encoded.leftOut > 0) ShowFormattedNotice(dialog, TextOf(60042), encoded.leftOut);
  return 1;
}

int TrayPageCommand(HWND page, UINT, WPARAM wParam, LPARAM) {
  switch (LOWORD(wParam)) {
    case TrayLaunchId::Entries: OnListNotice(page, HIWORD(wParam)); return 1;
    case TrayLaunchId::Active: OnActiveBox(page); return 1;
    case TrayLaunchId::BrowseButton: BrowseForProgram(page); return 1;
    case TrayLaunchId::AddButton: OnAdd(page); return 1;
    case TrayLaunchId::DeleteButton: OnDelete(page); return 1;
    case TrayLaunchId::UpButton: OnUp(page); return 1;
    case TrayLaunchId::DownButton: OnDown(page); return 1;
    default: return 0;
  }
}

int ClearIconPreview(HWND page) {
  HDC dc = GetDC(page);
  if (!dc) return 0;
  RECT preview = IconPreview();
  HBRUSH brush = CreateSolidBrush(GetBkColor(dc));
  FillRect(dc, &preview, brush);
  DeleteObject(brush);
  ReleaseDC(page, dc);
  return 1;
}

int DrawProgramIcon(HWND page, LPCWSTR path) {
  SHFILEINFO info{};
  if (!SHGetFileInfo(path, 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON) || !info.hIcon) return 0;
  if (HDC dc = GetDC(page)) {
    RECT preview = IconPreview();
    DrawIcon(dc, preview.left, preview.top, info.hIcon);
    ReleaseDC(page, dc);
  }
  DestroyIcon(info.hIcon);
  return 1;
}

// The frame's share of the "TrayLaunch" page: the tray check box, which is a
// bit of Flags, and the page's captions.
int LoadTrayLaunchPage(HWND page, DWORD flags, HFONT dialogFont) {
  if (flags & FlagsBit::TrayIcons) Check(page, TrayLaunchId::TrayIcons);
  LoadTrayList(page);
  TranslatePage(page, kTrayLaunchCaptions, dialogFont);
  return 1;
}

int SaveTrayLaunchPage(HWND dialog, HWND page, DWORD* flags) {
  if (IsCheckedOrIndeterminate(page, TrayLaunchId::TrayIcons))
    *flags |= FlagsBit::TrayIcons;
  else
    *flags &= ~FlagsBit::TrayIcons;
  SaveTrayList(dialog, page);
  return 1;
}
