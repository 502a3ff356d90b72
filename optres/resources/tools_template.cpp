// Template 2107, the "Tools" page.
#include "resources/page_templates.h"
#include "resources/tools_controls.h"

namespace {

constexpr DWORD kCombo = CBS_DROPDOWN | WS_VSCROLL;
// ES_AUTOHSCROLL lets a path grow longer than the field is wide; without it typing would stop at
// the right edge.
constexpr DWORD kPathEdit = WS_BORDER | ES_AUTOHSCROLL;

constexpr VtDialogItem kItems[] = {
    // class     caption                         id    style                      x    y   cx   cy
    {u"button", u"DeviceLock on WakeUp", ToolsId::DeviceLockOnWakeUp, kAutoCheck | WS_VISIBLE, 3, 3, 155, 10},
    {u"button", u"Lock if Display is Off", ToolsId::LockIfDisplayOff, kAutoCheck, 12, 14, 147, 10},
    {u"combobox", nullptr, ToolsId::BackLightList, kCombo, 100, 25, 36, 99},
    {u"button", u"BackLight fix", ToolsId::BackLightFix, kAutoCheck, 12, 27, 85, 10},
    {u"button", u"ScreenSaver", ToolsId::ScreenSaver, kAutoCheck, 12, 39, 117, 10},
    {u"button", u"Show Today-Screen on WakeUp", ToolsId::TodayOnWakeUp, kAutoCheck | WS_VISIBLE, 3, 50, 155, 10},
    {u"button", u"Disable Proxy for WiFi", ToolsId::NoWifiProxy, kAutoCheck, 3, 63, 154, 10},
    {u"static", u"Path to Configuration-File", ToolsId::BackupFileLabel, SS_CENTER, 10, 75, 139, 8},
    {u"edit", nullptr, ToolsId::BackupFile, kPathEdit, 3, 85, 154, 12},
    {u"button", u"Сохранить", ToolsId::SaveBackup, BS_PUSHBUTTON, 4, 99, 60, 12},
    {u"button", u"Import", ToolsId::ImportBackup, BS_PUSHBUTTON, 97, 99, 60, 12},
    {u"static", u"Path to Theme-File", ToolsId::ThemeFileLabel, SS_CENTER, 8, 113, 132, 8},
    {u"edit", nullptr, ToolsId::ThemeFile, kPathEdit, 3, 123, 136, 12},
    {u"button", u"...", ToolsId::BrowseTheme, BS_PUSHBUTTON, 143, 123, 15, 12},
};

}  // namespace

// The combo box at y 25 reaches down to 124 with its list, across rows that follow it in the
// table, yet covers them only while dropped.
constinit const VtDialogTemplate kToolsTemplate = {kPageStyle, 0, 0, 162, 142, nullptr, u"Tahoma", 8, kItems};
