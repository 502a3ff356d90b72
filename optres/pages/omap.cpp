// The "Omap" page: the speed to set and when, and the processor scaler's
// parameters. The page's values live only in its controls between loading and
// saving; SpeedTable outlives the dialog, SpeedTexts live until it closes.
#include "pages/omap.h"

#include <optional>

#include "options/host_interface.h"
#include "options/message_boxes.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"
#include "options/visibility_rules.h"
#include "pages/page_texts.h"
#include "pages/speed_table.h"

std::array<DWORD, kSpeedCount> SpeedTable = {};
WCHAR* SpeedTexts = nullptr;

namespace {

// Controls of template 2103.
namespace Id {
constexpr int OriginalSpeed = 1021;
constexpr int OriginalRadio = 1074;
constexpr int GetButton = 1022;
constexpr int SetSpeedCheck = 1011;
constexpr int SetSpeed = 1014;
constexpr int SetRadio = 1076;
constexpr int SetButton = 1023;
constexpr int SetOnWakeUp = 1012;
constexpr int SetOnSoftReset = 1013;
constexpr int RememberLastSpeed = 1015;
constexpr int CpuScaler = 1068;
constexpr int MinimumSpeed = 1016;
constexpr int ScalerAttack = 1025;
constexpr int ScalerDecay = 1026;
constexpr int Boost = 1069;
constexpr int BoostSpeed = 1018;
constexpr int BoostAttack = 1027;
constexpr int BoostDecay = 1028;
constexpr int DefaultValues = 1029;
constexpr int StepWidth = 1020;
constexpr int LowerThreshold = 1113;
constexpr int UpperThreshold = 1117;
}  // namespace Id

constexpr int kSpeedLists[] = {Id::SetSpeed, Id::MinimumSpeed, Id::BoostSpeed};
constexpr int kAttackDecayLists[] = {Id::ScalerAttack, Id::ScalerDecay, Id::BoostAttack, Id::BoostDecay};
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
    {Id::MinimumSpeed, 26},  // 143 MHz
    {Id::BoostSpeed, 41},    // 273 MHz
    {Id::ScalerAttack, 1},   // "2"
    {Id::BoostAttack, 9},    // "10"
    {Id::ScalerDecay, 3},    // "4"
    {Id::BoostDecay, 1},     // "2"
    {Id::StepWidth, 1},      // "30"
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

LRESULT Send(HWND page, int control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessageW(page, control, message, wParam, lParam);
}

bool Checked(HWND page, int control) { return Send(page, control, BM_GETCHECK) == BST_CHECKED; }

void Check(HWND page, int control) { Send(page, control, BM_SETCHECK, BST_CHECKED); }

// A field's text as an unsigned decimal number, leading blanks allowed; none
// when it holds no such number.
std::optional<UINT> ReadNumber(HWND page, int control) {
  BOOL ok = FALSE;
  UINT value = GetDlgItemInt(page, control, &ok, FALSE);
  if (!ok) return std::nullopt;
  return value;
}

int Selection(HWND page, int control) { return static_cast<int>(Send(page, control, CB_GETCURSEL)); }

void Select(HWND page, int control, int position) { Send(page, control, CB_SETCURSEL, static_cast<WPARAM>(position)); }

void AddText(HWND page, int control, LPCWSTR text) {
  Send(page, control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

// A list position that names no entry contributes 0 to its field.
unsigned PositionOf(HWND page, int control) {
  int position = Selection(page, control);
  return position < 0 ? 0u : static_cast<unsigned>(position);
}

// The host's speed index of a typed speed, as the host takes speeds (0 to 1023).
int HostSpeedIndex(UINT mhz) { return gHostCallbacks.SpeedToIndex(static_cast<INT>(mhz & 0x3FF)); }

bool MakeSpeedTexts() {
  FreeSpeedTexts();
  SpeedTexts = static_cast<WCHAR*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, kSpeedTextsBytes));
  if (!SpeedTexts) return false;
  for (int i = 0; i < kSpeedCount; ++i)
    StringCchPrintfW(SpeedTexts + i * kSpeedTextChars, kSpeedTextChars, u"%3d", static_cast<int>(SpeedTable[i]));
  return true;
}

void FillLists(HWND page) {
  for (int list : kSpeedLists) {
    Send(page, list, CB_RESETCONTENT);
    Send(page, list, CB_INITSTORAGE, kSpeedCount, kSpeedTextsBytes);
    for (int i = 0; i < kSpeedCount; ++i) AddText(page, list, SpeedText(i));
  }
  for (int list : kAttackDecayLists) {
    Send(page, list, CB_RESETCONTENT);
    for (LPCWSTR text : kAttackDecayTexts) AddText(page, list, text);
  }
  Send(page, Id::StepWidth, CB_RESETCONTENT);
  for (LPCWSTR text : kStepWidthTexts) AddText(page, Id::StepWidth, text);
}

// The two indexes the frame decoded from OmapClockSet; an index the host gave
// outside the table selects nothing and leaves the field empty.
void ShowClockSet(HWND page) {
  int setIndex = gDialog.setSpeedIndex;
  if (IsSpeedIndex(setIndex)) Select(page, Id::SetSpeed, setIndex);
  if (LPCWSTR original = SpeedText(gDialog.originalSpeedIndex)) SetDlgItemTextW(page, Id::OriginalSpeed, original);
}

// Checking "Set on Wakeup" before the rule of "Set CpuSpeed to:" runs lets
// that rule show the wake-up options.
void LoadFlags(HWND page, DWORD flags, DWORD flags2) {
  if (flags & FlagsBit::SetOnWakeUp) Check(page, Id::SetOnWakeUp);
  if (flags & FlagsBit::SetCpuSpeed) CheckAndApplyRule(page, Id::SetSpeedCheck);
  if (flags & FlagsBit::RememberLastSpeed) Check(page, Id::RememberLastSpeed);
  if (flags & FlagsBit::SetOnSoftReset) Check(page, Id::SetOnSoftReset);
  if (flags2 & Flags2Bit::CpuScaler) CheckAndApplyRule(page, Id::CpuScaler);
  if (flags2 & Flags2Bit::Boost) CheckAndApplyRule(page, Id::Boost);
}

void LoadScaler(HWND page) {
  DWORD packed = 0;
  if (!ReadSettingDword(SettingName::AutoScaleSet, packed) || packed == 0) {
    SetScalerDefaults(page);
  } else {
    AutoScaleSet a = DecodeAutoScaleSet(packed);
    Select(page, Id::StepWidth, static_cast<int>(a.stepWidth));
    Select(page, Id::BoostDecay, static_cast<int>(a.boostDecay));
    Select(page, Id::BoostAttack, static_cast<int>(a.boostAttack));
    Select(page, Id::BoostSpeed, static_cast<int>(a.boostSpeed));
    Select(page, Id::ScalerDecay, static_cast<int>(a.scalerDecay));
    Select(page, Id::ScalerAttack, static_cast<int>(a.scalerAttack));
    Select(page, Id::MinimumSpeed, static_cast<int>(a.minimumSpeed));
  }
  DWORD thresholds = 0;
  if (!ReadSettingDword(SettingName::AutoScaleSet0, thresholds) || thresholds == 0) {
    // Also replaces the list positions just loaded: the scaler's values go together.
    SetScalerDefaults(page);
  } else {
    SetDlgItemInt(page, Id::LowerThreshold, LowerThreshold(thresholds), FALSE);
    SetDlgItemInt(page, Id::UpperThreshold, UpperThreshold(thresholds), FALSE);
  }
}

// The warnings only inform: the selection stays as chosen.
void WarnSetSpeed(HWND page) {
  std::optional<DWORD> set = SpeedOf(Selection(page, Id::SetSpeed));
  std::optional<UINT> original = ReadNumber(page, Id::OriginalSpeed);
  if (set && original && *set < *original) ShowNotice(page, kSetBelowOriginal);
}

void WarnMinimumSpeed(HWND page) {
  std::optional<DWORD> minimum = SpeedOf(Selection(page, Id::MinimumSpeed));
  std::optional<UINT> original = ReadNumber(page, Id::OriginalSpeed);
  if (minimum && original && *original < *minimum)
    ShowNotice(page, kMinimumAboveOriginal);
}

void WarnBoostSpeed(HWND page) {
  std::optional<DWORD> boost = SpeedOf(Selection(page, Id::BoostSpeed));
  std::optional<UINT> set = ReadNumber(page, Id::SetSpeed);
  if (boost && set && *boost <= *set) ShowNotice(page, kBoostNotAboveSet);
}

void ReadOriginal(HWND page) {
  SetDlgItemInt(page, Id::OriginalSpeed, static_cast<UINT>(gHostCallbacks.ReadOriginalSpeed()), FALSE);
}

// The host may show windows of its own while it sets the speed.
void SetSpeedNow(HWND page) {
  if (std::optional<UINT> speed = ReadNumber(page, Id::SetSpeed)) {
    int wasOpen = gDialog.popupOpen;
    gDialog.popupOpen = 1;
    gHostCallbacks.SetProcessorSpeed(page, HostSpeedIndex(*speed), 1, 1);
    gDialog.popupOpen = wasOpen;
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
  if (std::optional<UINT> original = ReadNumber(page, Id::OriginalSpeed))
    if (std::optional<DWORD> code = ClockCodeOf(HostSpeedIndex(*original))) packed = EncodeOmapClockSet(0, *code);
  if (std::optional<UINT> set = ReadNumber(page, Id::SetSpeed))
    if (std::optional<DWORD> code = ClockCodeOf(HostSpeedIndex(*set))) packed |= EncodeOmapClockSet(*code, 0);
  if (packed != 0 && !WriteSettingDword(SettingName::OmapClockSet, packed))
    ShowNotice(dialog, kClockSetWriteError);
}

void SaveScaler(HWND dialog, HWND page) {
  AutoScaleSet a{};
  a.stepWidth = PositionOf(page, Id::StepWidth);
  a.boostDecay = PositionOf(page, Id::BoostDecay);
  a.boostAttack = PositionOf(page, Id::BoostAttack);
  a.boostSpeed = PositionOf(page, Id::BoostSpeed);
  a.scalerDecay = PositionOf(page, Id::ScalerDecay);
  a.scalerAttack = PositionOf(page, Id::ScalerAttack);
  a.minimumSpeed = PositionOf(page, Id::MinimumSpeed);
  if (DWORD packed = EncodeAutoScaleSet(a); packed != 0 && !WriteSettingDword(SettingName::AutoScaleSet, packed))
    ShowNotice(dialog, kAutoScaleSetWriteError);

  DWORD thresholds = EncodeAutoScaleSet0(ReadNumber(page, Id::LowerThreshold).value_or(0),
                                         ReadNumber(page, Id::UpperThreshold).value_or(0));
  if (thresholds != 0 && !WriteSettingDword(SettingName::AutoScaleSet0, thresholds))
    ShowNotice(dialog, kAutoScaleSet0WriteError);
}

}  // namespace

int BuildSpeedTable(DWORD baseMhz) {
  SpeedTable.fill(0);
  for (int i = 0; i < kSpeedCount; ++i) SpeedTable[i] = ClockSpeed(ClockCodeTable[i], baseMhz);
  return 1;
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
    Check(page, flags2 & Flags2Bit::OriginalSpeedRadio ? Id::OriginalRadio : Id::SetRadio);
  }
  TranslatePage(page, kOmapCaptions, dialogFont);
  return 1;
}

int SetScalerDefaults(HWND page) {
  for (const ListPosition& d : kScalerDefaults) Select(page, d.control, d.position);
  SetDlgItemTextW(page, Id::LowerThreshold, kDefaultLowerThreshold);
  SetDlgItemTextW(page, Id::UpperThreshold, kDefaultUpperThreshold);
  return 1;
}

// The frame hands in both words rebuilt with this page's bits clear.
int SaveOmapPage(HWND dialog, HWND page, DWORD* flags, DWORD* flags2) {
  if (Checked(page, Id::SetSpeedCheck)) *flags |= FlagsBit::SetCpuSpeed;
  if (Checked(page, Id::SetOnWakeUp)) *flags |= FlagsBit::SetOnWakeUp;
  if (Checked(page, Id::RememberLastSpeed)) *flags |= FlagsBit::RememberLastSpeed;
  if (Checked(page, Id::SetOnSoftReset)) *flags |= FlagsBit::SetOnSoftReset;
  SaveClockSet(dialog, page);
  if (Checked(page, Id::CpuScaler)) *flags2 |= Flags2Bit::CpuScaler;
  if (Checked(page, Id::Boost)) *flags2 |= Flags2Bit::Boost;
  SaveScaler(dialog, page);
  if (Checked(page, Id::OriginalRadio)) *flags2 |= Flags2Bit::OriginalSpeedRadio;
  return 1;
}

int OmapPageCommand(HWND page, UINT, WPARAM wParam, LPARAM) {
  const int control = LOWORD(wParam);
  if (HIWORD(wParam) == CBN_SELCHANGE) {
    switch (control) {
      case Id::SetSpeed: WarnSetSpeed(page); return 1;
      case Id::MinimumSpeed: WarnMinimumSpeed(page); return 1;
      case Id::BoostSpeed: WarnBoostSpeed(page); return 1;
      default: return 0;
    }
  }
  switch (control) {
    case Id::GetButton: ReadOriginal(page); return 1;
    case Id::SetButton: SetSpeedNow(page); return 1;
    case Id::DefaultValues: AskForDefaults(page); return 1;
    default: return 0;  // the visibility rules take it
  }
}
