// Template 2107, the "Tools" page.
#include "resources/page_templates.h"

namespace {

constexpr DWORD kCombo = CBS_DROPDOWN | WS_VSCROLL;
// ES_AUTOHSCROLL lets a path grow longer than the field is wide; without it typing would stop at
// the right edge.
constexpr DWORD kPathEdit = WS_BORDER | ES_AUTOHSCROLL;

// Only DeviceLock on WakeUp and Show Today-Screen start visible. The rest, both path fields
// included, stay hidden until shown at run time.
constexpr VtDialogItem kItems[] = {
    // class     caption                         id    style                      x    y   cx   cy
    {u"button", u"DeviceLock on WakeUp", 1002, kAutoCheck | WS_VISIBLE, 3, 3, 155, 10},
    {u"button", u"Lock if Display is Off", 1004, kAutoCheck, 12, 14, 147, 10},
    {u"combobox", nullptr, 1067, kCombo, 100, 25, 36, 99},
    {u"button", u"BackLight fix", 1075, kAutoCheck, 12, 27, 85, 10},
    {u"button", u"ScreenSaver", 1073, kAutoCheck, 12, 39, 117, 10},
    {u"button", u"Show Today-Screen on WakeUp", 1072, kAutoCheck | WS_VISIBLE, 3, 50, 155, 10},
    {u"button", u"Disable Proxy for WiFi", 1074, kAutoCheck, 3, 63, 154, 10},
    {u"static", u"Path to Configuration-File", 1086, SS_CENTER, 10, 75, 139, 8},
    {u"edit", nullptr, 1006, kPathEdit, 3, 85, 154, 12},
    {u"button", u"Сохранить", 1005, BS_PUSHBUTTON, 4, 99, 60, 12},
    {u"button", u"Import", 1007, BS_PUSHBUTTON, 97, 99, 60, 12},
    {u"static", u"Path to Theme-File", 1085, SS_CENTER, 8, 113, 132, 8},
    {u"edit", nullptr, 1003, kPathEdit, 3, 123, 136, 12},
    {u"button", u"...", 1001, BS_PUSHBUTTON, 143, 123, 15, 12},
};

}  // namespace

// The combo box at y 25 reaches down to 124 with its list, across rows that follow it in the
// table, yet covers them only while dropped.
constinit const VtDialogTemplate kToolsTemplate = {kPageStyle, 0, 0, 162, 142, nullptr, u"Tahoma", 8, kItems};
