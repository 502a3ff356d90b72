// Template 2103, the "Omap" page. Every combo box is an editable drop-down.
#include "resources/page_templates.h"

namespace {

// Unlike kAutoCheck, this has no WS_TABSTOP, so the Tab key does not stop at these boxes.
constexpr DWORD kCheck = BS_AUTOCHECKBOX;
// Checking an automatic radio button clears the others in its group. A group runs in row order up
// to the next WS_GROUP.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
constexpr DWORD kCombo = CBS_DROPDOWN | WS_VSCROLL;

// The radio buttons 1074 and 1076 exclude each other only because both stand before Set on Wakeup,
// the first row with WS_GROUP; moving one behind it would part them. Only the original speed with
// its label, the Get button and Set CpuSpeed start visible. Combo box 1018 has no WS_VSCROLL,
// unlike the others.
constexpr VtDialogItem kItems[] = {
    // class       caption                   id    style                         x    y   cx   cy
    {u"static", u"Original CpuSpeed:", 1024, SS_RIGHT | WS_VISIBLE, 3, 5, 77, 10},
    {u"edit", nullptr, 1021, ES_NUMBER | WS_BORDER | WS_VISIBLE, 83, 3, 26, 12},
    {u"button", nullptr, 1074, kRadio, 111, 4, 12, 10},
    {u"button", u"Get", 1022, BS_PUSHBUTTON | WS_VISIBLE, 123, 2, 34, 14},
    {u"button", u"Set CpuSpeed to:", 1011, kCheck | WS_VISIBLE, 3, 18, 79, 10},
    {u"combobox", nullptr, 1014, kCombo, 83, 17, 25, 99},
    {u"button", nullptr, 1076, kRadio, 111, 18, 12, 10},
    {u"button", u"Set", 1023, BS_PUSHBUTTON, 123, 16, 34, 14},
    {u"button", u"Set on Wakeup", 1012, kCheck | WS_GROUP, 3, 30, 74, 12},
    {u"button", u"Set on Softreset", 1013, kCheck | WS_GROUP, 77, 30, 79, 12},
    {u"button", u"Remember last Speed", 1015, kCheck | WS_GROUP, 17, 41, 128, 12},
    {u"button", u"CpuScaler", 1068, kCheck, 3, 55, 89, 10},
    {u"static", u"Attack", 1115, SS_RIGHT, 93, 55, 30, 8},
    {u"static", u"Decay", 1116, SS_LEFT, 129, 55, 29, 8},
    {u"static", u"Min. Speed", 1111, SS_RIGHT, 2, 69, 59, 8},
    {u"combobox", nullptr, 1016, kCombo, 63, 67, 25, 99},
    {u"combobox", nullptr, 1025, kCombo, 96, 67, 25, 99},
    {u"combobox", nullptr, 1026, kCombo, 128, 67, 25, 99},
    {u"button", u"Boost", 1069, kCheck, 3, 82, 58, 10},
    {u"combobox", nullptr, 1018, CBS_DROPDOWN, 63, 81, 25, 99},
    {u"combobox", nullptr, 1027, kCombo, 96, 81, 25, 99},
    {u"combobox", nullptr, 1028, kCombo, 128, 81, 25, 99},
    {u"button", u"InSense", 1070, kCheck, 3, 96, 47, 10},
    {u"button", u"Extended", 1030, BS_PUSHBUTTON, 51, 95, 51, 11},
    {u"button", u"Default Val.", 1029, BS_PUSHBUTTON, 103, 95, 52, 11},
    {u"static", u"Step Width", 1114, SS_RIGHT, 2, 110, 60, 8},
    {u"combobox", nullptr, 1020, kCombo, 63, 108, 25, 99},
    {u"static", u"Нижний", 1513, SS_CENTER, 94, 111, 29, 8},
    {u"static", u"Верхний", 1512, SS_CENTER, 127, 111, 30, 8},
    {u"static", u"CpuLoad Threshold (%)", 1508, SS_RIGHT, 3, 123, 98, 8},
    {u"edit", nullptr, 1113, WS_BORDER, 103, 121, 18, 12},
    {u"edit", nullptr, 1117, WS_BORDER, 132, 121, 18, 12},
};

}  // namespace

// The Step Width combo box runs from y 108 to 207, past the page height of 138, because its 99
// units include the dropped list.
constinit const VtDialogTemplate kOmapTemplate = {kPageStyle, 0, 0, 158, 138, nullptr, u"Tahoma", 8, kItems};
