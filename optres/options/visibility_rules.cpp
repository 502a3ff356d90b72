#include "options/visibility_rules.h"

#include <initializer_list>
#include <span>
#include <string>

#include "options/host_interface.h"
#include "options/message_boxes.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"

namespace {

// Control groups, in the order they are shown or hidden.
constexpr int kOnTapGroup[] = {507, 1038, 1037};
constexpr int kResetTimeGroup[] = {1045, 1040, 1047, 1043};
constexpr int kRoundingGroup[] = {1059, 1060, 1050};
constexpr int kScalerExtras[] = {1115, 1025, 1116, 1026, 1114, 1020, 1508, 1513, 1113, 1512, 1117, 1029};
constexpr int kMoreIndicators[] = {1039, 1044, 508, 509, 510, 1112, 511, 1046};

bool Checked(HWND page, int control) { return SendDlgItemMessageW(page, control, BM_GETCHECK, 0, 0) != 0; }

void Uncheck(HWND page, int control) { SendDlgItemMessageW(page, control, BM_SETCHECK, BST_UNCHECKED, 0); }

// The control's own visibility, whatever its page's: the rules run while
// pages are loaded, before the dialog is on the screen.
bool Visible(HWND page, int control) {
  HWND window = GetDlgItem(page, control);
  return window && (static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & WS_VISIBLE) != 0;
}

void Show(HWND page, int control, bool show) {
  if (HWND window = GetDlgItem(page, control)) ShowWindow(window, show ? SW_SHOW : SW_HIDE);
}

void Show(HWND page, std::span<const int> controls, bool show) {
  for (int control : controls) Show(page, control, show);
}

void Show(HWND page, std::initializer_list<int> controls, bool show) {
  for (int control : controls) Show(page, control, show);
}

void ShowOnTapControls(HWND page, bool show) { Show(page, kOnTapGroup, show); }
void ShowResetTimeControls(HWND page, bool show) { Show(page, kResetTimeGroup, show); }
void ShowRoundingControls(HWND page, bool show) { Show(page, kRoundingGroup, show); }
void ShowScalerExtras(HWND page, bool show) { Show(page, kScalerExtras, show); }

void BoostRule(HWND page, bool show) {
  if (Checked(page, 1068) && Checked(page, 1011)) Show(page, 1018, show);
  // The boost fields follow the extended fields' visibility.
  if (show) show = Visible(page, 1025);
  Show(page, {1027, 1028}, show);
}

void ScalerRule(HWND page, bool show) {
  bool on = show && Checked(page, 1011);
  if (on) {
    std::u16string activityEvent;
    if (!ReadRegistryString(HKEY_LOCAL_MACHINE, kGweKey, kActivityEventName, activityEvent))
      ShowNotice(page, TextOf(60026));
    BoostRule(page, Checked(page, 1069));
  } else {
    Show(page, {1018, 1027, 1028}, false);
  }
  Show(page, {1030, 1016, 1111, 1069}, on);
  if (!on) {
    ShowScalerExtras(page, false);
    Show(page, {1027, 1028}, false);
  }
}

void ExtendedButton(HWND page) {
  if (Visible(page, 1025)) {
    ShowScalerExtras(page, false);
    Show(page, {1027, 1028}, false);
  } else {
    ShowScalerExtras(page, true);
    Show(page, {1027, 1028}, Checked(page, 1069));
  }
}

}  // namespace

void ApplyVisibilityRule(HWND page, int control) {
  bool show = Checked(page, control);
  switch (control) {
    case 504:  // "Mobile Operator": the OnTap fields stay while "Broadcast" needs them
      if (!show && Checked(page, 1017)) return;
      ShowOnTapControls(page, show);
      return;
    case 1017:  // "Broadcast"
      if (!show && Checked(page, 504)) return;
      ShowOnTapControls(page, show);
      return;
    case 1516:  // "More Indicators"
      Show(page, kMoreIndicators, show);
      return;
    case 1002:  // "DeviceLock on WakeUp"
      Show(page, {1075, 1067, 1004}, show);
      Show(page, 1073, show && gDialog.screenSaver != 0);
      return;
    case 1072:  // "Show Today-Screen on WakeUp" and "ScreenSaver" exclude each other
      if (show) Uncheck(page, 1073);
      return;
    case 1073:
      if (show) Uncheck(page, 1072);
      return;
    case 1005:  // "Call Times (Outgoing)"
      Show(page, {1008, 1007, 1009, 1058, 1006}, show);
      if (!show || Checked(page, 1006)) ShowResetTimeControls(page, show);
      Show(page, 3001, show);
      if (!show || Checked(page, 3001)) ShowRoundingControls(page, show);
      return;
    case 1006:  // "Reset Counter on:"
      ShowResetTimeControls(page, show);
      return;
    case 3001:  // "Round Counter:"
      ShowRoundingControls(page, show);
      return;
    case 1011:  // "Set CpuSpeed to:"
      Show(page, {1014, 1023, 1012}, show);
      if (!show)
        Show(page, {1015, 1013}, false);
      else if (Checked(page, 1012))
        Show(page, {1015, 1013}, true);
      Show(page, 1068, show);
      ScalerRule(page, Checked(page, 1068));
      Show(page, {1074, 1076}, show);
      return;
    case 1012:  // "Set on Wakeup"
      Show(page, {1015, 1013}, show);
      return;
    case 1068:  // "CpuScaler"
      ScalerRule(page, show);
      return;
    case 1069:  // "Boost"
      BoostRule(page, show);
      return;
    case 1030:  // "Extended" is a push button: its check state is not used
      ExtendedButton(page);
      return;
    default:
      return;
  }
}

void CheckAndApplyRule(HWND page, int control) {
  SendDlgItemMessageW(page, control, BM_SETCHECK, BST_CHECKED, 0);
  ApplyVisibilityRule(page, control);
}
