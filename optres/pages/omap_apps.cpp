// The "Omap Apps" page: a sorted list of entries "[143 MHz] Calendar", one per
// application, saved as OmapAppSettings. Uses the "Omap" page's speed table
// and texts, so it is loaded after that page.
#include "pages/omap_apps.h"

#include <array>
#include <optional>

#include "options/host_interface.h"
#include "options/message_boxes.h"
#include "options/page_controls.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"
#include "pages/leading_number.h"
#include "pages/omap_app_settings.h"
#include "pages/page_texts.h"
#include "pages/speed_table.h"
#include "resources/omap_apps_controls.h"

namespace {

// An entry is "[%.3d MHz] %s": the speed in characters 1 to 3, the title from
// character 10 on, at most 127 characters in all.
constexpr LPCWSTR kEntryFormat = u"[%.3d MHz] %s";
constexpr size_t kEntryChars = 127;
constexpr size_t kTitleStart = 10;
constexpr size_t kTitleChars = kEntryChars - kTitleStart;
constexpr size_t kMinEntryChars = 11;

// Messages (dialog_texts.h); 60150, 60140, 60160 and 60040 are shared with
// "TrayLaunch", whose built-in texts come second.
constexpr const DialogText& kNoTitle = TextOf(60150, 0);
constexpr const DialogText& kNoSpeed = TextOf(60130);
constexpr const DialogText& kDuplicate = TextOf(60140, 0);
constexpr const DialogText& kNothingSelected = TextOf(60160, 0);
constexpr const DialogText& kTitleTooLong = TextOf(60170);
// ";" separates the records: a title holding one would come back as another record.
constexpr const DialogText& kTitleSeparator = TextOf(60180);
constexpr const DialogText& kSaveError = TextOf(60040, 0);
constexpr const DialogText& kLeftOut = TextOf(60041);

// The entry last picked from the list, which "Add / Update" replaces; -1 for
// none. None whenever the page is created and after every change of the list.
int gEditingIndex = -1;

struct Entry {
  DWORD speed;
  std::u16string title;
};

std::u16string FormatEntry(DWORD speed, std::u16string_view title) {
  std::array<WCHAR, kEntryChars + 1> text{};
  std::u16string titleText(title);
  StringCchPrintfW(text.data(), text.size(), kEntryFormat, static_cast<int>(speed), titleText.c_str());
  return text.data();
}

// An entry that is too short or has no speed is not used.
std::optional<Entry> ParseEntry(std::u16string_view text) {
  if (text.size() < kMinEntryChars) return std::nullopt;
  int speed = LeadingNumber(text.substr(1, 4));
  if (speed <= 0) return std::nullopt;
  return Entry{static_cast<DWORD>(speed), std::u16string(text.substr(kTitleStart))};
}

std::u16string EntryText(HWND page, int index) {
  return ListEntryText(page, OmapAppsId::Entries, index).value_or(std::u16string());
}

int EntryCount(HWND page) { return static_cast<int>(SendToControl(page, OmapAppsId::Entries, LB_GETCOUNT)); }

void AddEntry(HWND page, const std::u16string& text) {
  SendToControl(page, OmapAppsId::Entries, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void PickEntry(HWND page) {
  gEditingIndex = static_cast<int>(SendToControl(page, OmapAppsId::Entries, LB_GETCURSEL));
  if (gEditingIndex < 0) {
    gEditingIndex = -1;
    return;
  }
  if (std::optional<Entry> entry = ParseEntry(EntryText(page, gEditingIndex))) {
    SelectComboEntry(page, OmapAppsId::Speed, gHostCallbacks.SpeedToIndex(static_cast<INT>(entry->speed)));
    SetDlgItemTextW(page, OmapAppsId::Title, entry->title.c_str());
  }
}

// A title counts as already there when its first occurrence in another
// entry's text ends that text.
bool TitleTaken(HWND page, const std::u16string& title) {
  const int count = EntryCount(page);
  for (int i = 0; i < count; ++i) {
    if (i == gEditingIndex) continue;
    std::u16string text = EntryText(page, i);
    size_t at = text.find(title);
    if (at != std::u16string::npos && at + title.size() == text.size()) return true;
  }
  return false;
}

void AddOrUpdate(HWND page) {
  std::u16string title = ControlText(page, OmapAppsId::Title);
  if (title.empty()) {
    ShowNotice(page, kNoTitle);
    return;
  }
  if (title.size() > kTitleChars) {
    ShowNotice(page, kTitleTooLong);
    return;
  }
  if (title.find(u';') != std::u16string::npos) {
    ShowNotice(page, kTitleSeparator);
    return;
  }
  std::optional<DWORD> speed = SpeedOf(static_cast<int>(SendToControl(page, OmapAppsId::Speed, CB_GETCURSEL)));
  if (!speed) {
    ShowNotice(page, kNoSpeed);
    return;
  }
  if (TitleTaken(page, title)) {
    ShowNotice(page, kDuplicate);
    return;
  }
  std::u16string entry = FormatEntry(*speed, title);
  if (gEditingIndex >= 0) SendToControl(page, OmapAppsId::Entries, LB_DELETESTRING, static_cast<WPARAM>(gEditingIndex));
  AddEntry(page, entry);
  gEditingIndex = -1;
}

void RemoveEntry(HWND page) {
  int selected = static_cast<int>(SendToControl(page, OmapAppsId::Entries, LB_GETCURSEL));
  if (selected < 0)
    ShowNotice(page, kNothingSelected);
  else
    SendToControl(page, OmapAppsId::Entries, LB_DELETESTRING, static_cast<WPARAM>(selected));
  gEditingIndex = -1;
}

void StartNewEntry(HWND page) {
  SelectComboEntry(page, OmapAppsId::Speed, -1);
  SendToControl(page, OmapAppsId::Entries, LB_SETCURSEL, static_cast<WPARAM>(-1));
  SetDlgItemTextW(page, OmapAppsId::Title, u"");
  gEditingIndex = -1;
}

void LoadEntries(HWND page) {
  std::u16string stored;
  if (!ReadSettingString(SettingName::OmapAppSettings, stored)) return;
  for (const AppSpeed& record : ParseAppSettings(stored)) {
    // A stored title that does not fit an entry is dropped like a record
    // without a speed, rather than shown cut.
    if (record.title.size() > kTitleChars) continue;
    if (std::optional<DWORD> speed = SpeedOf(record.speedIndex)) AddEntry(page, FormatEntry(*speed, record.title));
  }
}

}  // namespace

std::vector<AppSpeed> ParseAppSettings(std::u16string_view stored) {
  std::vector<AppSpeed> records;
  int speedIndex = 0;
  bool indexTurn = true;
  for (size_t end = stored.find(u';'); end != std::u16string_view::npos; end = stored.find(u';')) {
    std::u16string_view field = stored.substr(0, end);
    stored.remove_prefix(end + 1);
    const bool isIndex = indexTurn;
    indexTurn = !indexTurn;
    if (field.empty()) continue;
    if (isIndex)
      speedIndex = LeadingNumber(field);
    else if (IsSpeedIndex(speedIndex))
      records.push_back({speedIndex, std::u16string(field)});
  }
  return records;
}

JoinedAppSettings JoinAppSettings(const std::vector<AppSpeed>& records) {
  JoinedAppSettings joined;
  for (const AppSpeed& record : records) {
    std::u16string index = [&] {
      std::string digits = std::to_string(record.speedIndex);
      return std::u16string(digits.begin(), digits.end());
    }();
    size_t length = index.size() + 1 + record.title.size() + 1;
    if (joined.text.size() + length > kAppSettingsChars) {
      ++joined.leftOut;
      continue;
    }
    joined.text += index;
    joined.text += u';';
    joined.text += record.title;
    joined.text += u';';
  }
  return joined;
}

int LoadOmapAppsPage(HWND page, DWORD flags2, HFONT dialogFont) {
  gEditingIndex = -1;
  if (flags2 & Flags2Bit::AppOverclocking) Check(page, OmapAppsId::AppOverclocking);
  for (int i = 0; i < kSpeedCount; ++i)
    if (LPCWSTR text = SpeedText(i)) AddComboEntry(page, OmapAppsId::Speed, text);
  LoadEntries(page);
  TranslatePage(page, kOmapAppsCaptions, dialogFont);
  return 1;
}

int SaveOmapAppsPage(HWND dialog, HWND page) {
  const int count = EntryCount(page);
  if (count <= 0) {
    DeleteSetting(SettingName::OmapAppSettings);
    return 1;
  }
  std::vector<AppSpeed> records;
  for (int i = 0; i < count; ++i)
    if (std::optional<Entry> entry = ParseEntry(EntryText(page, i)))
      records.push_back({gHostCallbacks.SpeedToIndex(static_cast<INT>(entry->speed)), std::move(entry->title)});
  JoinedAppSettings joined = JoinAppSettings(records);
  if (!joined.text.empty() && !WriteSettingString(SettingName::OmapAppSettings, joined.text.c_str()))
    ShowNotice(dialog, kSaveError);
  // Nothing is dropped silently: the person learns how many did not fit.
  if (joined.leftOut > 0) ShowFormattedNotice(dialog, kLeftOut, joined.leftOut);
  return 1;
}

int OmapAppsPageCommand(HWND page, UINT, WPARAM wParam, LPARAM) {
  switch (LOWORD(wParam)) {
    case OmapAppsId::Entries: PickEntry(page); return 1;
    case OmapAppsId::AddButton: AddOrUpdate(page); return 1;
    case OmapAppsId::RemoveButton: RemoveEntry(page); return 1;
    case OmapAppsId::NewButton: StartNewEntry(page); return 1;
    default: return 0;
  }
}
