// The "CallTimes" page: which counters are shown, when they are reset,
// rounding, and the numbers left out of the outgoing call times; and its
// commands: resetting the counters, adding and deleting excluded numbers.
#include "pages/call_times.h"

#include <array>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "options/host_interface.h"
#include "options/message_boxes.h"
#include "options/page_controls.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"
#include "options/visibility_rules.h"
#include "pages/cell_broadcast.h"
#include "pages/page_texts.h"
#include "resources/call_times_controls.h"

namespace {

// HourTexts and DayTexts: "%2d" of 0..23 and of 1..31, three units each.
using ShortText = std::array<WCHAR, 3>;
// Hours are stored at their own index, days one lower: hour 5 is hours[5], day 5 is days[4], and
// both read " 5". Two digits and the terminator fill the three units.
struct CallTimesTexts {
  std::array<ShortText, 24> hours{};
  std::array<ShortText, 31> days{};
};

// Made by LoadCallTimesPage, freed by the frame when the dialog closes; none
// at first.
std::optional<CallTimesTexts> gCallTimesTexts;

// Emptying the list first keeps a second fill from doubling the entries. The two reserve values
// are only a storage hint; count alone decides how many texts are added.
void FillList(HWND page, int list, const ShortText* texts, size_t count, WPARAM reserveItems, LPARAM reserveBytes) {
  SendToControl(page, list, CB_RESETCONTENT);
  SendToControl(page, list, CB_INITSTORAGE, reserveItems, reserveBytes);
  for (size_t i = 0; i < count; ++i) AddComboEntry(page, list, texts[i].data());
}

// CB_SELECTSTRING takes the first entry that begins with text, and -1 makes it search from the
// top. The padding to two characters matters: " 1" cannot match "10", as a bare "1" would.
void SelectByPrefix(HWND page, int list, const ShortText& text) {
  SendToControl(page, list, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.data()));
}

// The dialog window that owns the page (page -> tab control -> dialog).
HWND OwningDialog(HWND page) {
  HWND tab = GetParent(page);
  HWND dialog = tab ? GetParent(tab) : nullptr;
  return dialog ? dialog : page;
}

// Rewrites the whole setting from the list box, which holds the only copy of the numbers edited
// while the dialog is open.
void SavePhoneFreeNumbers(HWND page) {
  LRESULT count = SendToControl(page, CallTimesId::NumberList, LB_GETCOUNT);
  // An empty list (0) and a failed query (LB_ERR, -1) both end here.
  if (count <= 0) {
    DeleteSetting(SettingName::PhoneFreeNumbers);
    return;
  }
  std::vector<std::u16string> numbers;
  for (int i = 0; i < count; ++i)
    if (std::optional<std::u16string> number = ListEntryText(page, CallTimesId::NumberList, i))
      numbers.push_back(std::move(*number));
  std::u16string joined = JoinPhoneFreeNumbers(numbers);
  if (!WriteSettingString(SettingName::PhoneFreeNumbers, joined.c_str()))
    ShowNotice(OwningDialog(page), TextOf(60050));
}

}  // namespace

// Returns 1 once the key could be opened, even if writing the 0 then fails; a missing key is not
// created and gives 0. An existing value that can be read into four bytes stays as it is, whatever
// its type.
int EnsureDwordValue(HKEY root, LPCWSTR key, LPCWSTR name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) return 0;
  DWORD value = 0;
  DWORD type = 0;
  DWORD size = sizeof value;
  if (RegQueryValueExW(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS) {
    // The failed query may have touched value, so it is set to 0 again before it is written.
    value = 0;
    RegSetValueExW(opened, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegFlushKey(opened);
  }
  RegCloseKey(opened);
  return 1;
}

// The key is ensured before the values because EnsureDwordValue opens keys but does not create
// them. Failures are ignored, and the result is 1 either way.
int PrepareCallTimes() {
  EnsureRegistryKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\shell", u"cumulativecalltimers\\line_0");
  for (LPCWSTR name : kCallTimerValues) EnsureDwordValue(HKEY_LOCAL_MACHINE, kCallTimersKey, name);
  return 1;
}

// The lists are filled before the stored hour and day are selected, since a selection needs its
// entry to exist. Loading again replaces the earlier texts.
int LoadCallTimesPage(HWND page) {
  CallTimesTexts& texts = gCallTimesTexts.emplace();
  for (size_t i = 0; i < texts.hours.size(); ++i)
    StringCchPrintfW(texts.hours[i].data(), texts.hours[i].size(), u"%2d", static_cast<int>(i));
  for (size_t i = 0; i < texts.days.size(); ++i)
    StringCchPrintfW(texts.days[i].data(), texts.days[i].size(), u"%2d", static_cast<int>(i + 1));
  // The byte hints are the sizes of the texts: 24 * 3 units * 2 bytes = 144 for the hours, 31 * 3
  // * 2 = 186 for the days.
  FillList(page, CallTimesId::HourList, texts.hours.data(), texts.hours.size(), 24, 144);
  FillList(page, CallTimesId::DayList, texts.days.data(), texts.days.size(), 24, 186);

  DWORD stored = 0;
  if (ReadSettingDword(SettingName::CallTimesResets, stored)) {
    CallTimesResets resets = DecodeCallTimesResets(stored);
    // The range checks protect the array index. A stored hour of 24 or a stored day of 0 selects
    // nothing and leaves that list as it was filled.
    if (resets.hour < texts.hours.size()) SelectByPrefix(page, CallTimesId::HourList, texts.hours[resets.hour]);
    if (resets.day >= 1 && resets.day <= texts.days.size())
      SelectByPrefix(page, CallTimesId::DayList, texts.days[resets.day - 1]);
    SetDlgItemInt(page, CallTimesId::FirstRounding, resets.rounding1, FALSE);
    SetDlgItemInt(page, CallTimesId::SecondRounding, resets.rounding2, FALSE);
  }

  DWORD flags = gDialog.flags;
  DWORD flags2 = gDialog.flags2;
  // These two rules run before the one of Outgoing, so that what Outgoing hides is not shown again
  // by them.
  if (flags2 & Flags2Bit::RoundCounter) CheckAndApplyRule(page, CallTimesId::RoundCounter);
  if (flags & FlagsBit::ResetCounter) CheckAndApplyRule(page, CallTimesId::ResetCounter);
  // Unchecked, the rule of "Call Times (Outgoing)" hides everything that depends on it.
  if (flags & FlagsBit::CallTimesOutgoing)
    CheckAndApplyRule(page, CallTimesId::Outgoing);
  else
    ApplyVisibilityRule(page, CallTimesId::Outgoing);
  if (flags & FlagsBit::CallTimesIncoming) Check(page, CallTimesId::Incoming);
  if (flags & FlagsBit::CountSms) Check(page, CallTimesId::Sms);
  if (flags2 & Flags2Bit::LogSelected) Check(page, CallTimesId::LogSelected);

  std::u16string numbers;
  if (ReadSettingString(SettingName::PhoneFreeNumbers, numbers))
    for (const std::u16string& number : SplitPhoneFreeNumbers(numbers))
      SendToControl(page, CallTimesId::NumberList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(number.c_str()));

  TranslatePage(page, kCallTimesCaptions, gDialog.dialogFont);
  return 1;
}

// For March 2024 this gives 29, for March 1900 it gives 28, as full centuries are leap years only
// when 400 divides them. January needs no year, since December has 31 days in every year.
unsigned PreviousMonthDays(unsigned month, unsigned year) {
  // Entry m is the length of the month before month m.
  constexpr unsigned kDays[13] = {0, 31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30};
  // Keeps the table index in range; an impossible month gets the longest length.
  if (month < 1 || month > 12) return 31;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 3 && leap ? 29 : kDays[month];
}

// With a reset at hour 6 on day 15: on the 15th at 5:30 the result is 14, at 6:00 it is 15, and on
// the 20th at 5:30 it is 20, because the reset day is past. On 1 March 2024 at 5:30 it is 29.
unsigned LastResetDay(const SYSTEMTIME& now, unsigned resetHour, unsigned resetDay) {
  if (now.wHour < resetHour && now.wDay <= resetDay)
    return now.wDay > 1 ? now.wDay - 1u : PreviousMonthDays(now.wMonth, now.wYear);
  return now.wDay;
}

// Bits are only set here, not cleared, so both words must arrive with this page's bits at 0.
int SaveCallTimesPage(HWND page, DWORD* flags, DWORD* flags2) {
  *flags |= gDialog.flags & FlagsBit::HostBits22_23;
  if (!page) return 1;

  if (IsChecked(page, CallTimesId::Outgoing)) {
    *flags |= FlagsBit::CallTimesOutgoing;
    // Compares with the flags from before the save, so CallTimesSeen is added only when the box
    // has just been switched on.
    if (!(gDialog.flags & FlagsBit::CallTimesOutgoing)) *flags |= FlagsBit::CallTimesSeen;
  }
  if (IsChecked(page, CallTimesId::Incoming)) *flags |= FlagsBit::CallTimesIncoming;
  if (IsChecked(page, CallTimesId::Sms)) *flags |= FlagsBit::CountSms;
  if (IsChecked(page, CallTimesId::LogSelected)) *flags2 |= Flags2Bit::LogSelected;

  SavePhoneFreeNumbers(page);

  if (IsChecked(page, CallTimesId::RoundCounter)) *flags2 |= Flags2Bit::RoundCounter;
  if (IsChecked(page, CallTimesId::ResetCounter)) *flags |= FlagsBit::ResetCounter;

  CallTimesResets resets{};
  // No success flag is requested, so an empty or unreadable field counts as 0. The list texts are
  // read as numbers too: " 5" gives 5.
  resets.rounding2 = GetDlgItemInt(page, CallTimesId::SecondRounding, nullptr, FALSE);
  resets.rounding1 = GetDlgItemInt(page, CallTimesId::FirstRounding, nullptr, FALSE);
  resets.day = GetDlgItemInt(page, CallTimesId::DayList, nullptr, FALSE);
  resets.hour = GetDlgItemInt(page, CallTimesId::HourList, nullptr, FALSE);
  // The last-reset day is computed with the values as they will be stored.
  unsigned day = resets.day > 31 ? 1 : resets.day;
  // An hour of 24 becomes 0. The current hour is never below 0, so LastResetDay then returns
  // today. The fields of resets keep the numbers as read.
  unsigned hour = resets.hour > 23 ? 0 : resets.hour;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  resets.lastResetDay = LastResetDay(now, hour, day);
  WriteSettingDword(SettingName::CallTimesResets, EncodeCallTimesResets(resets));
  return 1;
}

// Does nothing when the page was not loaded, so it can be called on every closing.
int FreeCallTimesTexts() {
  gCallTimesTexts.reset();
  return 1;
}

// Commands of the "CallTimes" page: resetting the counters, and adding and
// deleting excluded numbers. The numbers reach the registry only when the
// dialog closes with saving.
namespace {

// A number to add is read into 30 characters, terminator included.
constexpr int kNumberChars = 30;

// Covers the first kResetCallTimerCount entries of kCallTimerValues, the same table from which
// PrepareCallTimes ensures the values. Anything but OK leaves them untouched.
void ResetCounters(HWND page) {
  if (AskQuestion(page, TextOf(60120), MB_OKCANCEL) != IDOK) return;
  // A failing write is not reported and does not stop the others.
  for (size_t i = 0; i < kResetCallTimerCount; ++i)
    WriteRegistryDword(HKEY_LOCAL_MACHINE, kCallTimersKey, kCallTimerValues[i], 0);
  ShowNotice(page, TextOf(60122));
}

void AddNumber(HWND page) {
  // Starts zeroed, so a failed read looks like an empty field and leads to the notice. A longer
  // entry is cut to 29 characters.
  std::array<WCHAR, kNumberChars> number{};
  GetDlgItemTextW(page, CallTimesId::NumberEdit, number.data(), kNumberChars);
  if (!number[0]) {
    ShowNotice(page, TextOf(60100));
    return;
  }
  SendToControl(page, CallTimesId::NumberList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(number.data()));
  // Emptied only after the number went to the list, ready for the next one.
  SetDlgItemTextW(page, CallTimesId::NumberEdit, u"");
}

void DeleteNumber(HWND page) {
  LRESULT selected = SendToControl(page, CallTimesId::NumberList, LB_GETCURSEL);
  // LB_GETCURSEL returns LB_ERR (-1) when nothing is selected.
  if (selected < 0) {
    ShowNotice(page, TextOf(60110));
    return;
  }
  SendToControl(page, CallTimesId::NumberList, LB_DELETESTRING, static_cast<WPARAM>(selected));
}

}  // namespace

// 1 means the command was handled here, 0 that its control is not one of the three buttons.
int CallTimesPageCommand(HWND page, UINT, WPARAM wParam, LPARAM) {
  switch (LOWORD(wParam)) {
    case CallTimesId::ResetButton: ResetCounters(page); return 1;
    case CallTimesId::AddButton: AddNumber(page); return 1;
    case CallTimesId::DeleteButton: DeleteNumber(page); return 1;
    default: return 0;
  }
}
