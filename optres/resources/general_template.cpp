// Template 501, the "General" page.
#include "resources/page_templates.h"

namespace {

// Only Show Plugin, Bold Font, CpuSpeed and More Indicators start visible; the other rows lack
// WS_VISIBLE and have to be shown at run time. The field for seconds (1039) has ES_NUMBER and
// accepts only typed digits, while the one for milliseconds (1112) takes any text.
constexpr VtDialogItem kItems[] = {
    // class     caption                           id    style                                             x    y   cx   cy
    {u"button", u"Show Plugin", 1001, kAutoCheck | WS_VISIBLE, 3, 15, 93, 10},
    {u"button", u"HomeZone", 505, kAutoCheck, 102, 15, 57, 10},
    {u"button", u"Bold Font", 1004, kAutoCheck | WS_VISIBLE, 3, 27, 72, 10},
    {u"button", u"CpuSpeed", 1505, kAutoCheck | WS_VISIBLE, 102, 27, 57, 10},
    {u"button", u"Mobile Operator", 504, kAutoCheck, 3, 39, 97, 10},
    {u"button", u"Broadcast", 1017, kAutoCheck, 102, 39, 57, 10},
    {u"button", u"Center Text", 507, kAutoCheck, 13, 51, 138, 10},
    {u"static", u"OnTap:", 1038, SS_RIGHT, 1, 65, 37, 8},
    {u"edit", nullptr, 1037, WS_BORDER | ES_AUTOHSCROLL, 41, 63, 117, 12},
    {u"button", u"More Indicators", 1516, kAutoCheck | WS_VISIBLE, 3, 77, 84, 10},
    {u"button", u"Small Font", 508, kAutoCheck, 93, 77, 66, 10},
    {u"button", u"Power Drain", 509, kAutoCheck, 3, 89, 73, 10},
    {u"button", u"Temperature", 510, kAutoCheck, 93, 89, 67, 10},
    {u"edit", nullptr, 1039, WS_BORDER | ES_NUMBER | ES_RIGHT, 18, 100, 21, 12},
    {u"static", u"(sec)  Refreshrate", 1044, SS_LEFT, 43, 102, 117, 8},
    {u"edit", nullptr, 1112, WS_BORDER | ES_AUTOHSCROLL, 18, 113, 21, 12},
    {u"static", u"(ms)  Cpu-Utilization Refresh", 1046, SS_LEFT, 43, 115, 117, 8},
    {u"button", u"WiFi", 511, kAutoCheck, 3, 127, 38, 10},
};

}  // namespace

// The header's extern declaration gives this const object external linkage. Without that include
// it would be local to this source and the resource table could not link to it.
constinit const VtDialogTemplate kGeneralTemplate = {kPageStyle, 0, 0, 162, 142, nullptr, u"Tahoma", 8, kItems};
