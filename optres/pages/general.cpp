// The "General" page: what the Today item shows and how often it refreshes.
#include "pages/general.h"

#include <optional>
#include <string>

#include "pages/cell_broadcast.h"
#include "options/host_interface.h"
#include "options/page_controls.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"
#include "options/visibility_rules.h"
#include "pages/page_texts.h"
#include "resources/caption_tables.h"
#include "resources/general_controls.h"
#include "theme/display_scale.h"

namespace {

// The page moves up by this much (times the vertical scale) when the host
// asks for the shift, hiding the "Show Plugin" row.
constexpr int kShiftPixels = 18;

// Runs only when a phone is present; otherwise these controls are neither shown nor filled from
// the settings.
void LoadPhoneControls(HWND page, DWORD flags) {
  Show(page, GeneralId::MobileOperator);
  Show(page, GeneralId::Broadcast);
  if (flags & FlagsBit::MobileOperator) CheckAndApplyRule(page, GeneralId::MobileOperator);
  if (flags & FlagsBit::CenterText) Check(page, GeneralId::CenterText);
  std::u16string onTap;
  if (ReadSettingString(SettingName::ExeOpName, onTap)) SetDlgItemTextW(page, GeneralId::OnTapProgram, onTap.c_str());
  // Without its rule: the OnTap fields stay hidden unless "Mobile Operator" is on.
  if (flags & FlagsBit::Broadcast) Check(page, GeneralId::Broadcast);
}

// The defaults stay in rate when the setting cannot be read, so both fields receive a number in
// either case.
void LoadRefreshRate(HWND page) {
  DWORD stored = 0;
  RefreshRate rate{kDefaultRefreshSeconds, kDefaultRefreshMilliseconds};
  if (ReadSettingDword(SettingName::RefreshRate, stored)) rate = DecodeRefreshRate(stored);
  SetDlgItemInt(page, GeneralId::RefreshSeconds, rate.seconds, FALSE);
  SetDlgItemInt(page, GeneralId::CpuRefresh, rate.milliseconds, FALSE);
}

void SaveOnTapProgram(HWND page) {
  // The field's buffer: a longer text is cut to its first 1023 characters.
  std::u16string text = ControlText(page, GeneralId::OnTapProgram, kSettingTextChars - 1);
  // Clearing the field removes the setting instead of storing an empty text; LoadPhoneControls
  // then finds nothing to put into the field.
  if (!text.empty())
    WriteSettingString(SettingName::ExeOpName, text.c_str());
  else
    DeleteSetting(SettingName::ExeOpName);
}

}  // namespace

// With a nonzero shift the children scroll up by 18 * scaleY pixels and "Show Plugin" is not
// shown; otherwise the page stays in place and the row is shown. The page is filled the same way
// in both cases, and captions are translated last.
int LoadGeneralPage(HWND page, int phonePresent) {
  if (*gHostState.generalShift != 0)
    ScrollWindowEx(page, 0, -kShiftPixels * DisplayScale.scaleY, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  else
    Show(page, GeneralId::ShowPlugin);

  const DWORD flags = gDialog.flags;
  const DWORD flags2 = gDialog.flags2;
  // Needed even when the row is not shown: SaveGeneralPage reads the box regardless, and an
  // unchecked one would set HidePlugin.
  if (!(flags & FlagsBit::HidePlugin)) Check(page, GeneralId::ShowPlugin);
  if (flags & FlagsBit::BoldFont) Check(page, GeneralId::BoldFont);
  if (flags & FlagsBit::ShowCpuSpeed) Check(page, GeneralId::CpuSpeed);
  if (phonePresent) LoadPhoneControls(page, flags);
  if (flags & FlagsBit::MoreIndicators) CheckAndApplyRule(page, GeneralId::MoreIndicators);
  // The Hide bits are stored inverted, so a word of 0 gives checked boxes for power drain and
  // temperature, but an unchecked one for Wifi.
  if (!(flags2 & Flags2Bit::HidePowerDrain)) Check(page, GeneralId::PowerDrain);
  if (!(flags2 & Flags2Bit::HideTemperature)) Check(page, GeneralId::Temperature);
  if (flags2 & Flags2Bit::ShowWifi) Check(page, GeneralId::Wifi);
  LoadRefreshRate(page);
  Show(page, GeneralId::HomeZone);
  if (flags & FlagsBit::HomeZone) Check(page, GeneralId::HomeZone);
  if (flags & FlagsBit::SmallFont) Check(page, GeneralId::SmallFont);
  TranslatePage(page, kGeneralCaptions, gDialog.dialogFont);
  return 1;
}

// Works by setting bits only, so an unchecked box relies on its bit being 0 on entry. What was on
// before is taken from gDialog, not from the two words.
int SaveGeneralPage(HWND page, DWORD* flags, DWORD* flags2) {
  if (IsCheckedOrIndeterminate(page, GeneralId::BoldFont)) *flags |= FlagsBit::BoldFont;
  if (!IsCheckedOrIndeterminate(page, GeneralId::ShowPlugin)) *flags |= FlagsBit::HidePlugin;
  if (IsCheckedOrIndeterminate(page, GeneralId::CpuSpeed)) *flags |= FlagsBit::ShowCpuSpeed;
  if (IsCheckedOrIndeterminate(page, GeneralId::MobileOperator)) *flags |= FlagsBit::MobileOperator;
  if (IsCheckedOrIndeterminate(page, GeneralId::CenterText)) *flags |= FlagsBit::CenterText;

  ApplyBroadcastSetting(page, flags);
  SaveOnTapProgram(page);

  // Kept in a variable because it decides two bits: the setting itself and, when gDialog shows it
  // was off before, the Seen mark.
  bool moreIndicators = IsCheckedOrIndeterminate(page, GeneralId::MoreIndicators);
  if (moreIndicators) *flags |= FlagsBit::MoreIndicators;
  if (!IsCheckedOrIndeterminate(page, GeneralId::PowerDrain)) *flags2 |= Flags2Bit::HidePowerDrain;
  if (!IsCheckedOrIndeterminate(page, GeneralId::Temperature)) *flags2 |= Flags2Bit::HideTemperature;
  // The host learns that the indicators were ever switched on; the mark stays.
  if (moreIndicators && !(gDialog.flags & FlagsBit::MoreIndicators)) *flags |= FlagsBit::MoreIndicatorsSeen;

  if (IsCheckedOrIndeterminate(page, GeneralId::Wifi)) *flags2 |= Flags2Bit::ShowWifi;
  *flags2 |= gDialog.flags2 & Flags2Bit::HostBit0;
  *flags |= gDialog.flags & FlagsBit::HostBit25;

  // The field results are passed on without a fallback here, so EncodeRefreshRate decides what an
  // empty field stores.
  WriteSettingDword(SettingName::RefreshRate, EncodeRefreshRate(FieldNumber(page, GeneralId::RefreshSeconds),
                                                                FieldNumber(page, GeneralId::CpuRefresh)));

  if (IsCheckedOrIndeterminate(page, GeneralId::SmallFont)) *flags |= FlagsBit::SmallFont;
  // Must stay behind ApplyBroadcastSetting. If "Broadcast" was just unchecked, that call writes 0
  // as the route and this one puts 1 back; in the other order the route would end up off.
  ApplyHomeZoneSetting(page, flags);
  return 1;
}
