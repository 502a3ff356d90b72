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
#include "options/settings_schema.h"
#include "options/settings_store.h"
#include "options/visibility_rules.h"
#include "pages/cell_broadcast.h"
#include "pages/page_texts.h"

namespace {

// Controls of template 118.
constexpr int kOutgoingBox = 1005;
constexpr int kResetBox = 1006;
constexpr int kSmsBox = 1007;
constexpr int kIncomingBox = 1008;
constexpr int kLogBox = 1009;
constexpr int kRoundBox = 3001;
constexpr int kHourList = 1040;
constexpr int kDayList = 1043;
constexpr int kFirstRounding = 1059;
constexpr int kSecondRounding = 1060;
constexpr int kNumberList = 1053;
constexpr int kNumberEdit = 1054;
constexpr int kDeleteButton = 1055;
constexpr int kAddButton = 1056;
constexpr int kResetButton = 1058;

// HourTexts and DayTexts: "%2d" of 0..23 and of 1..31, three units each.
using ShortText = std::array<WCHAR, 3>;
struct CallTimesTexts {
  std::array<ShortText, 24> hours{};
  std::array<ShortText, 31> days{};
};

// Made by LoadCallTimesPage, freed by the frame when the dialog closes; none
// at first.
std::optional<CallTimesTexts> gCallTimesTexts;

void FillList(HWND page, int list, const ShortText* texts, size_t count, WPARAM reserveItems, LPARAM reserveBytes) {
  SendDlgItemMessageW(page, list, CB_RESETCONTENT, 0, 0);
  SendDlgItemMessageW(page, list, CB_INITSTORAGE, reserveItems, reserveBytes);
  for (size_t i = 0; i < count; ++i)
    SendDlgItemMessageW(page, list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i].data()));
}

void SelectByPrefix(HWND page, int list, const ShortText& text) {
  SendDlgItemMessageW(page, list, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.data()));
}

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

// The dialog window that owns the page (page -> tab control -> dialog).
HWND OwningDialog(HWND page) {
  HWND tab = GetParent(page);
  HWND dialog = tab ? GetParent(tab) : nullptr;
  return dialog ? dialog : page;
}

std::optional<std::u16string> ListEntry(HWND page, int list, int index) {
  LRESULT length = SendDlgItemMessageW(page, list, LB_GETTEXTLEN, index, 0);
  if (length < 0) return std::nullopt;
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  LRESULT got = SendDlgItemMessageW(page, list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  if (got < 0) return std::nullopt;
  text.resize(static_cast<size_t>(got < length ? got : length));
  return text;
}

void SavePhoneFreeNumbers(HWND page) {
  LRESULT count = SendDlgItemMessageW(page, kNumberList, LB_GETCOUNT, 0, 0);
  if (count <= 0) {
    DeleteSetting(SettingName::PhoneFreeNumbers);
    return;
  }
  std::vector<std::u16string> numbers;
  for (int i = 0; i < count; ++i)
    if (std::optional<std::u16string> number = ListEntry(page, kNumberList, i)) numbers.push_back(std::move(*number));
  std::u16string joined = JoinPhoneFreeNumbers(numbers);
  if (!WriteSettingString(SettingName::PhoneFreeNumbers, joined.c_str()))
    ShowNotice(OwningDialog(page), TextOf(60050));
}

}  // namespace

int EnsureDwordValue(HKEY root, LPCWSTR key, LPCWSTR name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) return 0;
  DWORD value = 0;
  DWORD type = 0;
  DWORD size = sizeof value;
  if (RegQueryValueExW(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS) {
    value = 0;
    RegSetValueExW(opened, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegFlushKey(opened);
  }
  RegCloseKey(opened);
  return 1;
}

int PrepareCallTimes() {
  EnsureRegistryKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\shell", u"cumulativecalltimers\\line_0");
  for (LPCWSTR name : kCallTimerValues) EnsureDwordValue(HKEY_LOCAL_MACHINE, kCallTimersKey, name);
  return 1;
}

int LoadCallTimesPage(HWND page) {
  CallTimesTexts& texts = gCallTimesTexts.emplace();
  for (size_t i = 0; i < texts.hours.size(); ++i)
    StringCchPrintfW(texts.hours[i].data(), texts.hours[i].size(), u"%2d", static_cast<int>(i));
  for (size_t i = 0; i < texts.days.size(); ++i)
    StringCchPrintfW(texts.days[i].data(), texts.days[i].size(), u"%2d", static_cast<int>(i + 1));
  FillList(page, kHourList, texts.hours.data(), texts.hours.size(), 24, 144);
  FillList(page, kDayList, texts.days.data(), texts.days.size(), 24, 186);

  DWORD stored = 0;
  if (ReadSettingDword(SettingName::CallTimesResets, stored)) {
    CallTimesResets resets = DecodeCallTimesResets(stored);
    if (resets.hour < texts.hours.size()) SelectByPrefix(page, kHourList, texts.hours[resets.hour]);
    if (resets.day >= 1 && resets.day <= texts.days.size()) SelectByPrefix(page, kDayList, texts.days[resets.day - 1]);
    SetDlgItemInt(page, kFirstRounding, resets.rounding1, FALSE);
    SetDlgItemInt(page, kSecondRounding, resets.rounding2, FALSE);
  }

  DWORD flags = gDialog.flags;
  DWORD flags2 = gDialog.flags2;
  if (flags2 & Flags2Bit::RoundCounter) CheckAndApplyRule(page, kRoundBox);
  if (flags & FlagsBit::ResetCounter) CheckAndApplyRule(page, kResetBox);
  // Unchecked, the rule of 1005 hides everything that depends on it.
  if (flags & FlagsBit::CallTimesOutgoing)
    CheckAndApplyRule(page, kOutgoingBox);
  else
    ApplyVisibilityRule(page, kOutgoingBox);
  if (flags & FlagsBit::CallTimesIncoming) CheckDlgButton(page, kIncomingBox, BST_CHECKED);
  if (flags & FlagsBit::CountSms) CheckDlgButton(page, kSmsBox, BST_CHECKED);
  if (flags2 & Flags2Bit::LogSelected) CheckDlgButton(page, kLogBox, BST_CHECKED);

  std::u16string numbers;
  if (ReadSettingString(SettingName::PhoneFreeNumbers, numbers))
    for (const std::u16string& number : SplitPhoneFreeNumbers(numbers))
      SendDlgItemMessageW(page, kNumberList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(number.c_str()));

  TranslatePage(page, kCallTimesCaptions, gDialog.dialogFont);
  return 1;
}

unsigned PreviousMonthDays(unsigned month, unsigned year) {
  // Entry m is the length of the month before month m.
  constexpr unsigned kDays[13] = {0, 31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30};
  if (month < 1 || month > 12) return 31;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 3 && leap ? 29 : kDays[month];
}

unsigned LastResetDay(const SYSTEMTIME& now, unsigned resetHour, unsigned resetDay) {
  if (now.wHour < resetHour && now.wDay <= resetDay)
    return now.wDay > 1 ? now.wDay - 1u : PreviousMonthDays(now.wMonth, now.wYear);
  return now.wDay;
}

int SaveCallTimesPage(HWND page, DWORD* flags, DWORD* flags2) {
  *flags |= gDialog.flags & FlagsBit::HostBits22_23;
  if (!page) return 1;

  if (Checked(page, kOutgoingBox)) {
    *flags |= FlagsBit::CallTimesOutgoing;
    if (!(gDialog.flags & FlagsBit::CallTimesOutgoing)) *flags |= FlagsBit::CallTimesSeen;
  }
  if (Checked(page, kIncomingBox)) *flags |= FlagsBit::CallTimesIncoming;
  if (Checked(page, kSmsBox)) *flags |= FlagsBit::CountSms;
  if (Checked(page, kLogBox)) *flags2 |= Flags2Bit::LogSelected;

  SavePhoneFreeNumbers(page);

  if (Checked(page, kRoundBox)) *flags2 |= Flags2Bit::RoundCounter;
  if (Checked(page, kResetBox)) *flags |= FlagsBit::ResetCounter;

  CallTimesResets resets{};
  resets.rounding2 = GetDlgItemInt(page, kSecondRounding, nullptr, FALSE);
  resets.rounding1 = GetDlgItemInt(page, kFirstRounding, nullptr, FALSE);
  resets.day = GetDlgItemInt(page, kDayList, nullptr, FALSE);
  resets.hour = GetDlgItemInt(page, kHourList, nullptr, FALSE);
  // The last-reset day is computed with the values as they will be stored.
  unsigned day = resets.day > 31 ? 1 : resets.day;
  unsigned hour = resets.hour > 23 ? 0 : resets.hour;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  resets.lastResetDay = LastResetDay(now, hour, day);
  WriteSettingDword(SettingName::CallTimesResets, EncodeCallTimesResets(resets));
  return 1;
}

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

void ResetCounters(HWND page) {
  if (AskQuestion(page, TextOf(60120), MB_OKCANCEL) != IDOK) return;
  // A failing write is not reported and does not stop the others.
  for (size_t i = 0; i < kResetCallTimerCount; ++i)
    WriteRegistryDword(HKEY_LOCAL_MACHINE, kCallTimersKey, kCallTimerValues[i], 0);
  ShowNotice(page, TextOf(60122));
}

void AddNumber(HWND page) {
  std::array<WCHAR, kNumberChars> number{};
  GetDlgItemTextW(page, kNumberEdit, number.data(), kNumberChars);
  if (!number[0]) {
    ShowNotice(page, TextOf(60100));
    return;
  }
  SendDlgItemMessageW(page, kNumberList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(number.data()));
  SetDlgItemTextW(page, kNumberEdit, u"");
}

void DeleteNumber(HWND page) {
  LRESULT selected = SendDlgItemMessageW(page, kNumberList, LB_GETCURSEL, 0, 0);
  if (selected < 0) {
    ShowNotice(page, TextOf(60110));
    return;
  }
  SendDlgItemMessageW(page, kNumberList, LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
}

}  // namespace

int CallTimesPageCommand(HWND page, UINT, WPARAM wParam, LPARAM) {
  switch (LOWORD(wParam)) {
    case kResetButton: ResetCounters(page); return 1;
    case kAddButton: AddNumber(page); return 1;
    case kDeleteButton: DeleteNumber(page); return 1;
    default: return 0;
  }
}
