/*
 * Shows, hides and unchecks page controls to match the state of one check box, chosen by its
 * identifier. The speed rules are nested: the set-speed box runs ScalerRule, which runs BoostRule,
 * so an outer box governs the inner fields. Hidden boxes keep their check marks, and the
 * visibility of the extended scaler fields is itself state that later calls read back.
 */
#include "options/visibility_rules.h"

#include <string>

#include "options/host_interface.h"
#include "options/message_boxes.h"
#include "options/page_controls.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"
#include "resources/call_times_controls.h"
#include "resources/general_controls.h"
#include "resources/omap_controls.h"
#include "resources/tools_controls.h"

namespace {

// Control groups, in the order they are shown or hidden.
constexpr int kOnTapGroup[] = {GeneralId::CenterText, GeneralId::OnTapLabel, GeneralId::OnTapProgram};
constexpr int kMoreIndicators[] = {GeneralId::RefreshSeconds, GeneralId::RefreshSecondsLabel, GeneralId::SmallFont,
                                   GeneralId::PowerDrain,     GeneralId::Temperature,         GeneralId::CpuRefresh,
                                   GeneralId::Wifi,           GeneralId::CpuRefreshLabel};
constexpr int kResetTimeGroup[] = {CallTimesId::HourLabel, CallTimesId::HourList, CallTimesId::DayLabel,
                                   CallTimesId::DayList};
constexpr int kRoundingGroup[] = {CallTimesId::FirstRounding, CallTimesId::SecondRounding, CallTimesId::RoundingSlash};
constexpr int kScalerExtras[] = {OmapId::AttackLabel,    OmapId::ScalerAttack,        OmapId::DecayLabel,
                                 OmapId::ScalerDecay,    OmapId::StepWidthLabel,      OmapId::StepWidth,
                                 OmapId::ThresholdLabel, OmapId::LowerThresholdLabel, OmapId::LowerThreshold,
                                 OmapId::UpperThresholdLabel, OmapId::UpperThreshold, OmapId::DefaultValues};

void ShowBoostFields(HWND page, bool show) { Show(page, {OmapId::BoostAttack, OmapId::BoostDecay}, show); }

// Changes the boost speed only while both outer boxes are checked, otherwise leaves it as it
// stands. Attack and decay need one thing more: with Boost checked but the extended fields closed,
// they are hidden.
void BoostRule(HWND page, bool show) {
  if (IsCheckedOrIndeterminate(page, OmapId::CpuScaler) && IsCheckedOrIndeterminate(page, OmapId::SetSpeedCheck))
    Show(page, OmapId::BoostSpeed, show);
  // The boost fields follow the extended fields' visibility.
  if (show) show = IsVisible(page, OmapId::ScalerAttack);
  ShowBoostFields(page, show);
}

void ScalerRule(HWND page, bool show) {
  bool on = show && IsCheckedOrIndeterminate(page, OmapId::SetSpeedCheck);
  if (on) {
    // Only whether the value can be read matters; its text is dropped. A failure brings up the
    // notice, and the scaler controls are shown all the same.
    std::u16string activityEvent;
    if (!ReadRegistryString(HKEY_LOCAL_MACHINE, kGweKey, kActivityEventName, activityEvent))
      ShowNotice(page, TextOf(60026));
    BoostRule(page, IsCheckedOrIndeterminate(page, OmapId::Boost));
  } else {
    Show(page, {OmapId::BoostSpeed, OmapId::BoostAttack, OmapId::BoostDecay}, false);
  }
  Show(page, {OmapId::Extended, OmapId::MinimumSpeed, OmapId::MinimumSpeedLabel, OmapId::Boost}, on);
  // This rule closes the extended fields but does not open them; that is left to ExtendedButton.
  if (!on) {
    Show(page, kScalerExtras, false);
    ShowBoostFields(page, false);
  }
}

void ExtendedButton(HWND page) {
  // ScalerAttack stands for the whole extended group, so it must remain in kScalerExtras or the
  // button would stop toggling.
  if (IsVisible(page, OmapId::ScalerAttack)) {
    Show(page, kScalerExtras, false);
    ShowBoostFields(page, false);
  } else {
    Show(page, kScalerExtras, true);
    ShowBoostFields(page, IsCheckedOrIndeterminate(page, OmapId::Boost));
  }
}

}  // namespace

// A rule reads a check box as checked unless it is plainly unchecked.
void ApplyVisibilityRule(HWND page, int control) {
  bool show = IsCheckedOrIndeterminate(page, control);
  switch (control) {
    case GeneralId::MobileOperator:  // the OnTap fields stay while "Broadcast" needs them
      // Either box keeps the group open: with both checked, clearing one returns here, and
      // clearing the other then hides the fields.
      if (!show && IsCheckedOrIndeterminate(page, GeneralId::Broadcast)) return;
      Show(page, kOnTapGroup, show);
      return;
    case GeneralId::Broadcast:
      if (!show && IsCheckedOrIndeterminate(page, GeneralId::MobileOperator)) return;
      Show(page, kOnTapGroup, show);
      return;
    case GeneralId::MoreIndicators:
      Show(page, kMoreIndicators, show);
      return;
    case ToolsId::DeviceLockOnWakeUp:
      Show(page, {ToolsId::BackLightFix, ToolsId::BackLightList, ToolsId::LockIfDisplayOff}, show);
      // gDialog.screenSaver must be set before this runs; at 0 the box is hidden even with the
      // lock checked.
      Show(page, ToolsId::ScreenSaver, show && gDialog.screenSaver != 0);
      return;
    case ToolsId::TodayOnWakeUp:  // "Show Today-Screen on WakeUp" and "ScreenSaver" exclude each other
      // Uncheck only sends BM_SETCHECK and runs no rule, so the two cases do not trigger each
      // other.
      if (show) Uncheck(page, ToolsId::ScreenSaver);
      return;
    case ToolsId::ScreenSaver:
      if (show) Uncheck(page, ToolsId::TodayOnWakeUp);
      return;
    case CallTimesId::Outgoing:
      Show(page,
           {CallTimesId::Incoming, CallTimesId::Sms, CallTimesId::LogSelected, CallTimesId::ResetButton,
            CallTimesId::ResetCounter},
           show);
      // Hiding takes the inner fields along whatever their box says; showing brings them back only
      // when that box is checked. With Outgoing on and ResetCounter clear, the hour and day lists
      // are left untouched.
      if (!show || IsCheckedOrIndeterminate(page, CallTimesId::ResetCounter)) Show(page, kResetTimeGroup, show);
      Show(page, CallTimesId::RoundCounter, show);
      if (!show || IsCheckedOrIndeterminate(page, CallTimesId::RoundCounter)) Show(page, kRoundingGroup, show);
      return;
    case CallTimesId::ResetCounter:
      Show(page, kResetTimeGroup, show);
      return;
    case CallTimesId::RoundCounter:
      Show(page, kRoundingGroup, show);
      return;
    case OmapId::SetSpeedCheck:
      Show(page, {OmapId::SetSpeed, OmapId::SetButton, OmapId::SetOnWakeUp}, show);
      if (!show)
        Show(page, {OmapId::RememberLastSpeed, OmapId::SetOnSoftReset}, false);
      else if (IsCheckedOrIndeterminate(page, OmapId::SetOnWakeUp))
        Show(page, {OmapId::RememberLastSpeed, OmapId::SetOnSoftReset}, true);
      Show(page, OmapId::CpuScaler, show);
      // ScalerRule reads the set-speed box again, so clearing that box hides the scaler fields
      // even though CpuScaler is still checked.
      ScalerRule(page, IsCheckedOrIndeterminate(page, OmapId::CpuScaler));
      Show(page, {OmapId::OriginalRadio, OmapId::SetRadio}, show);
      return;
    case OmapId::SetOnWakeUp:
      Show(page, {OmapId::RememberLastSpeed, OmapId::SetOnSoftReset}, show);
      return;
    case OmapId::CpuScaler:
      ScalerRule(page, show);
      return;
    case OmapId::Boost:
      BoostRule(page, show);
      return;
    case OmapId::Extended:  // a push button: its check state is not used
      ExtendedButton(page);
      return;
    default:
      return;
  }
}

void CheckAndApplyRule(HWND page, int control) {
  // BM_SETCHECK sends the page no click notification, so the rule is run explicitly, and after the
  // check because it reads the box's state.
  Check(page, control);
  ApplyVisibilityRule(page, control);
}
