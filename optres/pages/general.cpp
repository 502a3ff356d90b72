// The "General" page: what the Today item shows and how often it refreshes.
#include "pages/general.h"

#include <array>
#include <optional>
#include <string>

#include "pages/cell_broadcast.h"
#include "options/host_interface.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"
#include "options/visibility_rules.h"
#include "pages/page_texts.h"
#include "resources/caption_tables.h"
#include "theme/display_scale.h"

namespace {

// The page moves up by this much (times the vertical scale) when the host
// asks for the shift, hiding the "Show Plugin" row.
constexpr int kShiftPixels = 18;

bool Checked(HWND page, int control) { return SendDlgItemMessageW(page, control, BM_GETCHECK, 0, 0) != 0; }
void Check(HWND page, int control) { SendDlgItemMessageW(page, control, BM_SETCHECK, BST_CHECKED, 0); }
void Show(HWND page, int control) { ShowWindow(GetDlgItem(page, control), SW_SHOW); }

std::optional<unsigned> FieldNumber(HWND page, int control) {
  BOOL translated = FALSE;
  UINT value = GetDlgItemInt(page, control, &translated, FALSE);
  return translated ? std::optional<unsigned>(value) : std::nullopt;
}

void LoadPhoneControls(HWND page, DWORD flags) {
  Show(page, 504);
  Show(page, 1017);
  if (flags & FlagsBit::MobileOperator) CheckAndApplyRule(page, 504);
  if (flags & FlagsBit::CenterText) Check(page, 507);
  std::u16string onTap;
  if (ReadSettingString(SettingName::ExeOpName, onTap)) SetDlgItemTextW(page, 1037, onTap.c_str());
  // Without its rule: the OnTap fields stay hidden unless "Mobile Operator" is on.
  if (flags & FlagsBit::Broadcast) Check(page, 1017);
}

void LoadRefreshRate(HWND page) {
  DWORD stored = 0;
  RefreshRate rate{kDefaultRefreshSeconds, kDefaultRefreshMilliseconds};
  if (ReadSettingDword(SettingName::RefreshRate, stored)) rate = DecodeRefreshRate(stored);
  SetDlgItemInt(page, 1039, rate.seconds, FALSE);
  SetDlgItemInt(page, 1112, rate.milliseconds, FALSE);
}

void SaveOnTapProgram(HWND page) {
  // The Part's field buffer: a longer text is cut to its first 1023 characters.
  std::array<WCHAR, kSettingTextChars> text{};
  GetDlgItemTextW(page, 1037, text.data(), static_cast<int>(text.size()));
  if (text[0])
    WriteSettingString(SettingName::ExeOpName, text.data());
  else
    DeleteSetting(SettingName::ExeOpName);
}

}  // namespace

int LoadGeneralPage(HWND page, int phonePresent) {
  if (*gHostState.generalShift != 0)
    ScrollWindowEx(page, 0, -kShiftPixels * DisplayScale.scaleY, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  else
    Show(page, 1001);

  const DWORD flags = gDialog.flags;
  const DWORD flags2 = gDialog.flags2;
  if (!(flags & FlagsBit::HidePlugin)) Check(page, 1001);
  if (flags & FlagsBit::BoldFont) Check(page, 1004);
  if (flags & FlagsBit::ShowCpuSpeed) Check(page, 1505);
  if (phonePresent) LoadPhoneControls(page, flags);
  if (flags & FlagsBit::MoreIndicators) CheckAndApplyRule(page, 1516);
  if (!(flags2 & Flags2Bit::HidePowerDrain)) Check(page, 509);
  if (!(flags2 & Flags2Bit::HideTemperature)) Check(page, 510);
  if (flags2 & Flags2Bit::ShowWifi) Check(page, 511);
  LoadRefreshRate(page);
  Show(page, 505);
  if (flags & FlagsBit::HomeZone) Check(page, 505);
  if (flags & FlagsBit::SmallFont) Check(page, 508);
  TranslatePage(page, kGeneralCaptions, gDialog.dialogFont);
  return 1;
}

int SaveGeneralPage(HWND page, DWORD* flags, DWORD* flags2) {
  if (Checked(page, 1004)) *flags |= FlagsBit::BoldFont;
  if (!Checked(page, 1001)) *flags |= FlagsBit::HidePlugin;
  if (Checked(page, 1505)) *flags |= FlagsBit::ShowCpuSpeed;
  if (Checked(page, 504)) *flags |= FlagsBit::MobileOperator;
  if (Checked(page, 507)) *flags |= FlagsBit::CenterText;

  ApplyBroadcastSetting(page, flags);
  SaveOnTapProgram(page);

  bool moreIndicators = Checked(page, 1516);
  if (moreIndicators) *flags |= FlagsBit::MoreIndicators;
  if (!Checked(page, 509)) *flags2 |= Flags2Bit::HidePowerDrain;
  if (!Checked(page, 510)) *flags2 |= Flags2Bit::HideTemperature;
  // The host learns that the indicators were ever switched on; the mark stays.
  if (moreIndicators && !(gDialog.flags & FlagsBit::MoreIndicators)) *flags |= FlagsBit::MoreIndicatorsSeen;

  if (Checked(page, 511)) *flags2 |= Flags2Bit::ShowWifi;
  *flags2 |= gDialog.flags2 & Flags2Bit::HostBit0;
  *flags |= gDialog.flags & FlagsBit::HostBit25;

  WriteSettingDword(SettingName::RefreshRate, EncodeRefreshRate(FieldNumber(page, 1039), FieldNumber(page, 1112)));

  if (Checked(page, 508)) *flags |= FlagsBit::SmallFont;
  ApplyHomeZoneSetting(page, flags);
  return 1;
}
