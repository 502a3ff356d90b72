// Template 2105, the "Omap Apps" page; every control is shown.
#include "resources/page_templates.h"
#include "resources/omap_apps_controls.h"

namespace {

constexpr DWORD kShown = WS_VISIBLE;

constexpr VtDialogItem kItems[] = {
    // class       caption                              id    style                                              x    y   cx   cy
    {u"button", u"Application Based Overclocking", OmapAppsId::AppOverclocking, BS_AUTOCHECKBOX | WS_GROUP | kShown, 6, 3, 147, 12},
    {u"static", u"Application Title", OmapAppsId::TitleLabel, SS_LEFT | kShown, 9, 17, 99, 8},
    {u"static", u"CpuSpeed", OmapAppsId::SpeedLabel, SS_RIGHT | kShown, 111, 17, 41, 8},
    {u"edit", nullptr, OmapAppsId::Title, WS_BORDER | kShown, 6, 27, 117, 12},
    {u"combobox", nullptr, OmapAppsId::Speed, CBS_DROPDOWN | WS_VSCROLL | kShown, 125, 27, 28, 99},
    {u"button", u"New", OmapAppsId::NewButton, BS_PUSHBUTTON | kShown, 6, 40, 40, 12},
    {u"button", u"Add / Update", OmapAppsId::AddButton, BS_PUSHBUTTON | kShown, 47, 40, 60, 12},
    {u"button", u"Remove", OmapAppsId::RemoveButton, BS_PUSHBUTTON | kShown, 108, 40, 45, 12},
    {u"listbox", nullptr, OmapAppsId::Entries, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | kShown, 6, 54, 148, 82},
};

}  // namespace

// The speed combo box spans y 27 to 126 over the buttons and list, but closed it shows only its
// field; the rest is its dropped list.
constinit const VtDialogTemplate kOmapAppsTemplate = {kPageStyle, 0, 0, 159, 139, nullptr, u"Tahoma", 8, kItems};
