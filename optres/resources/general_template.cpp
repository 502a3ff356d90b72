// Template 501, the "General" page.
#include "resources/page_templates.h"
#include "resources/general_controls.h"

namespace {

constexpr VtDialogItem kItems[] = {
    // class     caption                           id    style                                             x    y   cx   cy
    {u"button", u"Show Plugin", GeneralId::ShowPlugin, kAutoCheck | WS_VISIBLE, 3, 15, 93, 10},
    {u"button", u"HomeZone", GeneralId::HomeZone, kAutoCheck, 102, 15, 57, 10},
    {u"button", u"Bold Font", GeneralId::BoldFont, kAutoCheck | WS_VISIBLE, 3, 27, 72, 10},
    {u"button", u"CpuSpeed", GeneralId::CpuSpeed, kAutoCheck | WS_VISIBLE, 102, 27, 57, 10},
    {u"button", u"Mobile Operator", GeneralId::MobileOperator, kAutoCheck, 3, 39, 97, 10},
    {u"button", u"Broadcast", GeneralId::Broadcast, kAutoCheck, 102, 39, 57, 10},
    {u"button", u"Center Text", GeneralId::CenterText, kAutoCheck, 13, 51, 138, 10},
    {u"static", u"OnTap:", GeneralId::OnTapLabel, SS_RIGHT, 1, 65, 37, 8},
    {u"edit", nullptr, GeneralId::OnTapProgram, WS_BORDER | ES_AUTOHSCROLL, 41, 63, 117, 12},
    {u"button", u"More Indicators", GeneralId::MoreIndicators, kAutoCheck | WS_VISIBLE, 3, 77, 84, 10},
    {u"button", u"Small Font", GeneralId::SmallFont, kAutoCheck, 93, 77, 66, 10},
    {u"button", u"Power Drain", GeneralId::PowerDrain, kAutoCheck, 3, 89, 73, 10},
    {u"button", u"Temperature", GeneralId::Temperature, kAutoCheck, 93, 89, 67, 10},
    {u"edit", nullptr, GeneralId::RefreshSeconds, WS_BORDER | ES_NUMBER | ES_RIGHT, 18, 100, 21, 12},
    {u"static", u"(sec)  Refreshrate", GeneralId::RefreshSecondsLabel, SS_LEFT, 43, 102, 117, 8},
    {u"edit", nullptr, GeneralId::CpuRefresh, WS_BORDER | ES_AUTOHSCROLL, 18, 113, 21, 12},
    {u"static", u"(ms)  Cpu-Utilization Refresh", GeneralId::CpuRefreshLabel, SS_LEFT, 43, 115, 117, 8},
    {u"button", u"WiFi", GeneralId::Wifi, kAutoCheck, 3, 127, 38, 10},
};

}  // namespace

// The header's extern declaration gives this const object external linkage. Without that include
// it would be local to this source and the resource table could not link to it.
constinit const VtDialogTemplate kGeneralTemplate = {kPageStyle, 0, 0, 162, 142, nullptr, u"Tahoma", 8, kItems};
