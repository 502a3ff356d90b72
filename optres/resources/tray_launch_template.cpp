// Template 2106, the "TrayLaunch" page; every control is shown.
#include "resources/page_templates.h"
#include "resources/tray_launch_controls.h"

namespace {

constexpr DWORD kShown = WS_VISIBLE;

constexpr VtDialogItem kItems[] = {
    // class       caption                                 id    style                                              x    y   cx   cy
    {u"button", u"Отображать иконки в нижнем трее", TrayLaunchId::TrayIcons, BS_AUTOCHECKBOX | WS_GROUP | kShown, 2, 1, 156, 10},
    {u"button", u"Active / Path to program", TrayLaunchId::Active, BS_AUTOCHECKBOX | WS_GROUP | kShown, 2, 13, 156, 10},
    {u"edit", nullptr, TrayLaunchId::Path, WS_BORDER | kShown, 6, 25, 131, 12},
    {u"button", u"...", TrayLaunchId::BrowseButton, BS_PUSHBUTTON | kShown, 138, 25, 15, 12},
    {u"button", u"Add", TrayLaunchId::AddButton, BS_PUSHBUTTON | kShown, 6, 38, 56, 12},
    {u"button", u"Удалить", TrayLaunchId::DeleteButton, BS_PUSHBUTTON | kShown, 62, 38, 50, 12},
    {u"button", u"<-", TrayLaunchId::UpButton, BS_PUSHBUTTON | kShown, 113, 38, 19, 12},
    {u"button", u"->", TrayLaunchId::DownButton, BS_PUSHBUTTON | kShown, 133, 38, 20, 12},
    {u"listbox", nullptr, TrayLaunchId::Entries, LBS_NOTIFY | LBS_EXTENDEDSEL | WS_VSCROLL | WS_BORDER | kShown, 6, 52, 148, 84},
};

}  // namespace

constinit const VtDialogTemplate kTrayLaunchTemplate = {kPageStyle, 0, 0, 159, 139, nullptr, u"Tahoma", 8, kItems};
