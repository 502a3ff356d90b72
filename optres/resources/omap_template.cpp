// Template 2103, the "Omap" page. Every combo box is an editable drop-down.
#include "resources/page_templates.h"
#include "resources/omap_controls.h"

namespace {

// Unlike kAutoCheck, this has no WS_TABSTOP, so the Tab key does not stop at these boxes.
constexpr DWORD kCheck = BS_AUTOCHECKBOX;
// Checking an automatic radio button clears the others in its group. A group runs in row order up
// to the next WS_GROUP.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
constexpr DWORD kCombo = CBS_DROPDOWN | WS_VSCROLL;

constexpr VtDialogItem kItems[] = {
    // class       caption                   id    style                         x    y   cx   cy
    {u"static", u"Original CpuSpeed:", OmapId::OriginalSpeedLabel, SS_RIGHT | WS_VISIBLE, 3, 5, 77, 10},
    {u"edit", nullptr, OmapId::OriginalSpeed, ES_NUMBER | WS_BORDER | WS_VISIBLE, 83, 3, 26, 12},
    {u"button", nullptr, OmapId::OriginalRadio, kRadio, 111, 4, 12, 10},
    {u"button", u"Get", OmapId::GetButton, BS_PUSHBUTTON | WS_VISIBLE, 123, 2, 34, 14},
    {u"button", u"Set CpuSpeed to:", OmapId::SetSpeedCheck, kCheck | WS_VISIBLE, 3, 18, 79, 10},
    {u"combobox", nullptr, OmapId::SetSpeed, kCombo, 83, 17, 25, 99},
    {u"button", nullptr, OmapId::SetRadio, kRadio, 111, 18, 12, 10},
    {u"button", u"Set", OmapId::SetButton, BS_PUSHBUTTON, 123, 16, 34, 14},
    {u"button", u"Set on Wakeup", OmapId::SetOnWakeUp, kCheck | WS_GROUP, 3, 30, 74, 12},
    {u"button", u"Set on Softreset", OmapId::SetOnSoftReset, kCheck | WS_GROUP, 77, 30, 79, 12},
    {u"button", u"Remember last Speed", OmapId::RememberLastSpeed, kCheck | WS_GROUP, 17, 41, 128, 12},
    {u"button", u"CpuScaler", OmapId::CpuScaler, kCheck, 3, 55, 89, 10},
    {u"static", u"Attack", OmapId::AttackLabel, SS_RIGHT, 93, 55, 30, 8},
    {u"static", u"Decay", OmapId::DecayLabel, SS_LEFT, 129, 55, 29, 8},
    {u"static", u"Min. Speed", OmapId::MinimumSpeedLabel, SS_RIGHT, 2, 69, 59, 8},
    {u"combobox", nullptr, OmapId::MinimumSpeed, kCombo, 63, 67, 25, 99},
    {u"combobox", nullptr, OmapId::ScalerAttack, kCombo, 96, 67, 25, 99},
    {u"combobox", nullptr, OmapId::ScalerDecay, kCombo, 128, 67, 25, 99},
    {u"button", u"Boost", OmapId::Boost, kCheck, 3, 82, 58, 10},
    {u"combobox", nullptr, OmapId::BoostSpeed, CBS_DROPDOWN, 63, 81, 25, 99},
    {u"combobox", nullptr, OmapId::BoostAttack, kCombo, 96, 81, 25, 99},
    {u"combobox", nullptr, OmapId::BoostDecay, kCombo, 128, 81, 25, 99},
    {u"button", u"InSense", OmapId::InSense, kCheck, 3, 96, 47, 10},
    {u"button", u"Extended", OmapId::Extended, BS_PUSHBUTTON, 51, 95, 51, 11},
    {u"button", u"Default Val.", OmapId::DefaultValues, BS_PUSHBUTTON, 103, 95, 52, 11},
    {u"static", u"Step Width", OmapId::StepWidthLabel, SS_RIGHT, 2, 110, 60, 8},
    {u"combobox", nullptr, OmapId::StepWidth, kCombo, 63, 108, 25, 99},
    {u"static", u"Нижний", OmapId::LowerThresholdLabel, SS_CENTER, 94, 111, 29, 8},
    {u"static", u"Верхний", OmapId::UpperThresholdLabel, SS_CENTER, 127, 111, 30, 8},
    {u"static", u"CpuLoad Threshold (%)", OmapId::ThresholdLabel, SS_RIGHT, 3, 123, 98, 8},
    {u"edit", nullptr, OmapId::LowerThreshold, WS_BORDER, 103, 121, 18, 12},
    {u"edit", nullptr, OmapId::UpperThreshold, WS_BORDER, 132, 121, 18, 12},
};

}  // namespace

// The Step Width combo box runs from y 108 to 207, past the page height of 138, because its 99
// units include the dropped list.
constinit const VtDialogTemplate kOmapTemplate = {kPageStyle, 0, 0, 158, 138, nullptr, u"Tahoma", 8, kItems};
