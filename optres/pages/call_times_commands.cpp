// Commands of the "CallTimes" page: resetting the counters, and adding and
// deleting excluded numbers. The numbers reach the registry only when the
// dialog closes with saving.
#include "pages/call_times_commands.h"

#include <array>

#include "options/message_boxes.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"

namespace {

constexpr int kResetButton = 1058;
constexpr int kNumberEdit = 1054;
constexpr int kAddButton = 1056;
constexpr int kNumberList = 1053;
constexpr int kDeleteButton = 1055;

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
