// The "Omap" page: the speed to set and when, and the processor scaler's
// parameters. The page's values live only in its controls between loading and
// saving; SpeedTable outlives the dialog, SpeedTexts live until it closes.
#include "pages/omap.h"

#include <optional>

#include "options/host_interface.h"
#include "options/message_boxes.h"
#include "options/page_controls.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"
#include "options/visibility_rules.h"
#include "pages/page_texts.h"
#include "pages/speed_table.h"
#include "resources/omap_controls.h"

std::array<DWORD, kSpeedCount> SpeedTable = {};
WCHAR* SpeedTexts = nullptr;

namespace {

constexpr int kSpeedLists[] = {OmapId::SetSpeed, OmapId::MinimumSpeed, OmapId::BoostSpeed};
constexpr int kAttackDecayLists[] = {OmapId::ScalerAttack, OmapId::ScalerDecay, OmapId::BoostAttack,
                                     OmapId::BoostDecay};
constexpr LPCWSTR kAttackDecayTexts[] = {u"1", u"2",  u"3",  u"4",  u"5",  u"6",  u"7", u"8",
                                         u"9", u"10", u"11", u"12", u"13", u"14", u"15"};
constexpr LPCWSTR kStepWidthTexts[] = {u"20", u"30", u"40"};

// Scaler defaults: list positions in the order they are selected, then the
// two load thresholds.
struct ListPosition {
  int control;
  int position;
};
constexpr ListPosition kScalerDefaults[] = {
    // list               position  shows
    {OmapId::MinimumSpeed, 26},  // 143 MHz
    {OmapId::BoostSpeed, 41},    // 273 MHz
    {OmapId::ScalerAttack, 1},   // "2"
    {OmapId::BoostAttack, 9},    // "10"
    {OmapId::ScalerDecay, 3},    // "4"
    {OmapId::BoostDecay, 1},     // "2"
    {OmapId::StepWidth, 1},      // "30"
};
constexpr LPCWSTR kDefaultLowerThreshold = u"50";
constexpr LPCWSTR kDefaultUpperThreshold = u"90";

// Messages (dialog_texts.h).
constexpr const DialogText& kSetBelowOriginal = TextOf(60024);
constexpr const DialogText& kMinimumAboveOriginal = TextOf(60020);
constexpr const DialogText& kBoostNotAboveSet = TextOf(60022);
constexpr const DialogText& kSpeedSet = TextOf(60510);
constexpr const DialogText& kAskDefaults = TextOf(60520);
constexpr const DialogText& kClockSetWriteError = TextOf(58001);
// One id, two built-in texts: the second names the thresholds' value.
constexpr const DialogText& kAutoScaleSetWriteError = TextOf(60030, 0);
constexpr const DialogText& kAutoScaleSet0WriteError = TextOf(60030, 1);

int Selection(HWND page, int control) { return static_cast<int>(SendToControl(page, control, CB_GETCURSEL)); }

// A list position that names no entry contributes 0 to its field.
unsigned PositionOf(HWND page, int control) {
  int position = Selection(page, control);
  return position < 0 ? 0u : static_cast<unsigned>(position);
}

// The host's speed index of a typed speed, as the host takes speeds (0 to 1023).
int HostSpeedIndex(UINT mhz) { return gHostCallbacks.SpeedToIndex(static_cast<INT>(mhz & 0x3FF)); }

void FillLists(HWND page) {
  for (int list : kSpeedLists) {
    SendToControl(page, list, CB_RESETCONTENT);
    SendToControl(page, list, CB_INITSTORAGE, kSpeedCount, kSpeedTextsBytes);
    for (int i = 0; i < kSpeedCount; ++i) AddComboEntry(page, list, SpeedText(i));
  }
  for (int list : kAttackDecayLists) {
    SendToControl(page, list, CB_RESETCONTENT);
    for (LPCWSTR text : kAttackDecayTexts) AddComboEntry(page, list, text);
  }
  SendToControl(page, OmapId::StepWidth, CB_RESETCONTENT);
  for (LPCWSTR text : kStepWidthTexts) AddComboEntry(page, OmapId::StepWidth, text);
}

// The two indexes the frame decoded from OmapClockSet; an index the host gave
// outside the table selects nothing and leaves the field empty.
void ShowClockSet(HWND page) {
  int setIndex = gDialog.setSpeedIndex;
  if (IsSpeedIndex(setIndex)) SelectComboEntry(page, OmapId::SetSpeed, setIndex);
  if (LPCWSTR original = SpeedText(gDialog.originalSpeedIndex)) SetDlgItemTextW(page, OmapId::OriginalSpeed, original);
}

// Checking "Set on Wakeup" before the rule of "Set CpuSpeed to:" runs lets
// that rule show the wake-up options.
void LoadFlags(HWND page, DWORD flags, DWORD flags2) {
  if (flags & FlagsBit::SetOnWakeUp) Check(page, OmapId::SetOnWakeUp);
  if (flags & FlagsBit::SetCpuSpeed) CheckAndApplyRule(page, OmapId::SetSpeedCheck);
  if (flags & FlagsBit::RememberLastSpeed) Check(page, OmapId::RememberLastSpeed);
  if (flags & FlagsBit::SetOnSoftReset) Check(page, OmapId::SetOnSoftReset);
  if (flags2 & Flags2Bit::CpuScaler) CheckAndApplyRule(page, OmapId::CpuScaler);
  if (flags2 & Flags2Bit::Boost) CheckAndApplyRule(page, OmapId::Boost);
}

void LoadScaler(HWND page) {
  DWORD packed = 0;
  if (!ReadSettingDword(SettingName::AutoScaleSet, packed) || packed == 0) {
    SetScalerDefaults(page);
  } else {
    AutoScaleSet a = DecodeAutoScaleSet(packed);
    SelectComboEntry(page, OmapId::StepWidth, static_cast<int>(a.stepWidth));
    SelectComboEntry(page, OmapId::BoostDecay, static_cast<int>(a.boostDecay));
    SelectComboEntry(page, OmapId::BoostAttack, static_cast<int>(a.boostAttack));
    SelectComboEntry(page, OmapId::BoostSpeed, static_cast<int>(a.boostSpeed));
    SelectComboEntry(page, OmapId::ScalerDecay, static_cast<int>(a.scalerDecay));
    SelectComboEntry(page, OmapId::ScalerAttack, static_cast<int>(a.scalerAttack));
    SelectComboEntry(page, OmapId::MinimumSpeed, static_cast<int>(a.minimumSpeed));
  }
  DWORD thresholds = 0;
  if (!ReadSettingDword(SettingName::AutoScaleSet0, thresholds) || thresholds == 0) {
    // Also replaces the list positions just loaded: the scaler's values go together.
    SetScalerDefaults(page);
  } else {
    SetDlgItemInt(page, OmapId::LowerThreshold, LowerThreshold(thresholds), FALSE);
    SetDlgItemInt(page, OmapId::UpperThreshold, UpperThreshold(thresholds), FALSE);
  }
}

// The warnings only inform: the selection stays as chosen.
void WarnSetSpeed(HWND page) {
  std::optional<DWORD> set = SpeedOf(Selection(page, OmapId::SetSpeed));
  std::optional<UINT> original = FieldNumber(page, OmapId::OriginalSpeed);
  if (set && original && *set < *original) ShowNotice(page, kSetBelowOriginal);
}

void WarnMinimumSpeed(HWND page) {
  std::optional<DWORD> minimum = SpeedOf(Selection(page, OmapId::MinimumSpeed));
  std::optional<UINT> original = FieldNumber(page, OmapId::OriginalSpeed);
  if (minimum && original && *original < *minimum)
    ShowNotice(page, kMinimumAboveOriginal);
}

void WarnBoostSpeed(HWND page) {
  std::optional<DWORD> boost = SpeedOf(Selection(page, OmapId::BoostSpeed));
  std::optional<UINT> set = FieldNumber(page, OmapId::SetSpeed);
  if (boost && set && *boost <= *set) ShowNotice(page, kBoostNotAboveSet);
}

void ReadOriginal(HWND page) {
  SetDlgItemInt(page, OmapId::OriginalSpeed, static_cast<UINT>(gHostCallbacks.ReadOriginalSpeed()), FALSE);
}

// The host may show windows of its own while it sets the speed.
void SetSpeedNow(HWND page) {
  if (std::optional<UINT> speed = FieldNumber(page, OmapId::SetSpeed)) {
    WhilePopupOpen([&] { return gHostCallbacks.SetProcessorSpeed(page, HostSpeedIndex(*speed), 1, 1); });
  }
  ShowFormattedNotice(page, kSpeedSet, static_cast<int>(gHostCallbacks.CurrentSpeed(1)));
}

void AskForDefaults(HWND page) {
  if (AskQuestion(page, kAskDefaults, MB_OKCANCEL | MB_SETFOREGROUND) == IDOK)
    SetScalerDefaults(page);
}

// OmapClockSet from the two speed fields; both empty leaves it as it was.
void SaveClockSet(HWND dialog, HWND page) {
  DWORD packed = 0;
  if (std::optional<UINT> original = FieldNumber(page, OmapId::OriginalSpeed))
    if (std::optional<DWORD> code = ClockCodeOf(HostSpeedIndex(*original))) packed = EncodeOmapClockSet(0, *code);
  if (std::optional<UINT> set = FieldNumber(page, OmapId::SetSpeed))
    if (std::optional<DWORD> code = ClockCodeOf(HostSpeedIndex(*set))) packed |= EncodeOmapClockSet(*code, 0);
  if (packed != 0 && !WriteSettingDword(SettingName::OmapClockSet, packed))
    ShowNotice(dialog, kClockSetWriteError);
}

void SaveScaler(HWND dialog, HWND page) {
  AutoScaleSet a{};
  a.stepWidth = PositionOf(page, OmapId::StepWidth);
  a.boostDecay = PositionOf(page, OmapId::BoostDecay);
  a.boostAttack = PositionOf(page, OmapId::BoostAttack);
  a.boostSpeed = PositionOf(page, OmapId::BoostSpeed);
  a.scalerDecay = PositionOf(page, OmapId::ScalerDecay);
  a.scalerAttack = PositionOf(page, OmapId::ScalerAttack);
  a.minimumSpeed = PositionOf(page, OmapId::MinimumSpeed);
  if (DWORD packed = EncodeAutoScaleSet(a); packed != 0 && !WriteSettingDword(SettingName::AutoScaleSet, packed))
    ShowNotice(dialog, kAutoScaleSetWriteError);

  DWORD thresholds = EncodeAutoScaleSet0(FieldNumber(page, OmapId::LowerThreshold).value_or(0),
                                         FieldNumber(page, OmapId::UpperThreshold).value_or(0));
  if (thresholds != 0 && !WriteSettingDword(SettingName::AutoScaleSet0, thresholds))
    ShowNotice(dialog, kAutoScaleSet0WriteError);
}

}  // namespace

int BuildSpeedTable(DWORD baseMhz) {
  SpeedTable.fill(0);
  for (int i = 0; i < kSpeedCount; ++i) SpeedTable[i] = ClockSpeed(ClockCodeTable[i], baseMhz);
  return 1;
}

bool MakeSpeedTexts() {
  FreeSpeedTexts();
  SpeedTexts = static_cast<WCHAR*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, kSpeedTextsBytes));
  if (!SpeedTexts) return false;
  for (int i = 0; i < kSpeedCount; ++i)
    StringCchPrintfW(SpeedTexts + i * kSpeedTextChars, kSpeedTextChars, u"%3d", static_cast<int>(SpeedTable[i]));
  return true;
}

int FreeSpeedTexts() {
  if (!SpeedTexts) return 0;
  HeapFree(GetProcessHeap(), 0, SpeedTexts);
  SpeedTexts = nullptr;
  return 1;
}

int LoadOmapPage(HWND page, DWORD flags, DWORD flags2, HFONT dialogFont) {
  BuildSpeedTable(kSpeedBaseMhz);
  // Without the texts the lists stay empty and nothing of the page is loaded.
  if (MakeSpeedTexts()) {
    FillLists(page);
    ShowClockSet(page);
    LoadFlags(page, flags, flags2);
    LoadScaler(page);
    Check(page, flags2 & Flags2Bit::OriginalSpeedRadio ? OmapId::OriginalRadio : OmapId::SetRadio);
  }
  TranslatePage(page, kOmapCaptions, dialogFont);
  return 1;
}

int SetScalerDefaults(HWND page) {
  for (const ListPosition& d : kScalerDefaults) SelectComboEntry(page, d.control, d.position);
  SetDlgItemTextW(page, OmapId::LowerThreshold, kDefaultLowerThreshold);
  SetDlgItemTextW(page, OmapId::UpperThreshold, kDefaultUpperThreshold);
  return 1;
}

// The frame hands in both words rebuilt with this page's bits clear.
int SaveOmapPage(HWND dialog, HWND page, DWORD* flags, DWORD* flags2) {
  if (IsChecked(page, OmapId::SetSpeedCheck)) *flags |= FlagsBit::SetCpuSpeed;
  if (IsChecked(page, OmapId::SetOnWakeUp)) *flags |= FlagsBit::SetOnWakeUp;
  if (IsChecked(page, OmapId::RememberLastSpeed)) *flags |= FlagsBit::RememberLastSpeed;
  if (IsChecked(page, OmapId::SetOnSoftReset)) *flags |= FlagsBit::SetOnSoftReset;
  SaveClockSet(dialog, page);
  if (IsChecked(page, OmapId::CpuScaler)) *flags2 |= Flags2Bit::CpuScaler;
  if (IsChecked(page, OmapId::Boost)) *flags2 |= Flags2Bit::Boost;
  SaveScaler(dialog, page);
  if (IsChecked(page, OmapId::OriginalRadio)) *flags2 |= Flags2Bit::OriginalSpeedRadio;
  return 1;
}

int OmapPageCommand(HWND page, UINT, WPARAM wParam, LPARAM) {
  const int control = LOWORD(wParam);
  if (HIWORD(wParam) == CBN_SELCHANGE) {
    switch (control) {
      case OmapId::SetSpeed: WarnSetSpeed(page); return 1;
      case OmapId::MinimumSpeed: WarnMinimumSpeed(page); return 1;
      case OmapId::BoostSpeed: WarnBoostSpeed(page); return 1;
      default: return 0;
    }
  }
  switch (control) {
    case OmapId::GetButton: ReadOriginal(page); return 1;
    case OmapId::SetButton: SetSpeedNow(page); return 1;
    case OmapId::DefaultValues: AskForDefaults(page); return 1;
    default: return 0;  // the visibility rules take it
  }
}
