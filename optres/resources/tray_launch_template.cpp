// Template 2106, the "TrayLaunch" page; every control is shown.
#include "resources/page_templates.h"

namespace {

constexpr DWORD kShown = WS_VISIBLE;

// The page code relies on the list's styles: LBS_EXTENDEDSEL is needed for LB_GETSELITEMS and
// LB_SETSEL, and LBS_NOTIFY for the selection notices. LBS_SORT must stay out, since the order of
// the rows is what the user arranges and what gets saved.
constexpr VtDialogItem kItems[] = {
    // class       caption                                 id    style                                              x    y   cx   cy
    {u"button", u"Отображать иконки в нижнем трее", 1092, BS_AUTOCHECKBOX | WS_GROUP | kShown, 2, 1, 156, 10},
    {u"button", u"Active / Path to program", 1091, BS_AUTOCHECKBOX | WS_GROUP | kShown, 2, 13, 156, 10},
    {u"edit", nullptr, 1087, WS_BORDER | kShown, 6, 25, 131, 12},
    {u"button", u"...", 1095, BS_PUSHBUTTON | kShown, 138, 25, 15, 12},
    {u"button", u"Add", 1088, BS_PUSHBUTTON | kShown, 6, 38, 56, 12},
    {u"button", u"Удалить", 1094, BS_PUSHBUTTON | kShown, 62, 38, 50, 12},
    {u"button", u"<-", 1090, BS_PUSHBUTTON | kShown, 113, 38, 19, 12},
    {u"button", u"->", 1089, BS_PUSHBUTTON | kShown, 133, 38, 20, 12},
    {u"listbox", nullptr, 1093, LBS_NOTIFY | LBS_EXTENDEDSEL | WS_VSCROLL | WS_BORDER | kShown, 6, 52, 148, 84},
};

}  // namespace

constinit const VtDialogTemplate kTrayLaunchTemplate = {kPageStyle, 0, 0, 159, 139, nullptr, u"Tahoma", 8, kItems};
