// Template 118, the "CallTimes" page.
#include "resources/page_templates.h"
#include "resources/call_times_controls.h"

namespace {

// CBS_DROPDOWN gives an editable field with a list below it, so typed text need not match a list
// row.
constexpr DWORD kCombo = CBS_DROPDOWN | WS_VSCROLL;
constexpr DWORD kField = WS_BORDER | ES_AUTOHSCROLL;
// LBS_SORT makes LB_ADDSTRING place numbers by text order instead of at the end.
// LBS_NOINTEGRALHEIGHT keeps the full 53 units of height even if the last row is cut.
constexpr DWORD kNumberList = LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT;

constexpr VtDialogItem kItems[] = {
    // class       caption                                      id    style                      x    y   cx   cy
    {u"button", u"Call Times (Outgoing)", CallTimesId::Outgoing, kAutoCheck | WS_VISIBLE, 7, 3, 90, 12},
    {u"button", u"Log Selected", CallTimesId::LogSelected, kAutoCheck, 99, 3, 58, 12},
    {u"button", u"SMS", CallTimesId::Sms, kAutoCheck, 16, 15, 45, 12},
    {u"button", u"Incoming", CallTimesId::Incoming, kAutoCheck, 62, 15, 95, 12},
    {u"button", u"Reset Counter on:", CallTimesId::ResetCounter, kAutoCheck | WS_VISIBLE, 7, 27, 86, 12},
    {u"button", u"Reset Counter", CallTimesId::ResetButton, BS_PUSHBUTTON | WS_VISIBLE, 95, 27, 58, 11},
    {u"static", u"Hour (of day):", CallTimesId::HourLabel, SS_RIGHT, 5, 41, 74, 8},
    {u"combobox", nullptr, CallTimesId::HourList, kCombo, 80, 40, 22, 99},
    {u"static", u"Day:", CallTimesId::DayLabel, SS_RIGHT, 104, 41, 24, 8},
    {u"combobox", nullptr, CallTimesId::DayList, kCombo, 129, 40, 23, 99},
    {u"button", u"Round Counter:", CallTimesId::RoundCounter, kAutoCheck, 7, 55, 91, 12},
    {u"edit", nullptr, CallTimesId::FirstRounding, kField, 100, 55, 17, 12},
    {u"static", u"/", CallTimesId::RoundingSlash, SS_CENTER, 118, 56, 10, 11},
    {u"edit", nullptr, CallTimesId::SecondRounding, kField, 128, 55, 19, 12},
    {u"edit", nullptr, CallTimesId::NumberEdit, kField | WS_VISIBLE, 7, 69, 114, 12},
    {u"button", u"Add", CallTimesId::AddButton, BS_PUSHBUTTON | WS_VISIBLE, 127, 69, 26, 11},
    {u"listbox", nullptr, CallTimesId::NumberList, kNumberList | WS_VISIBLE, 7, 82, 114, 53},
    {u"button", u"Del", CallTimesId::DeleteButton, BS_PUSHBUTTON | WS_VISIBLE, 127, 81, 26, 11},
    {u"static", u"Number excluded from\nOutgoing Call Times", CallTimesId::NumbersLabel, SS_CENTER | WS_VISIBLE, 123, 93, 36, 45},
};

}  // namespace

// A combo box's height includes its dropped list: at y 40 with 99 units, both end exactly at the
// page height of 139.
constinit const VtDialogTemplate kCallTimesTemplate = {kPageStyle, 0, 0, 159, 139, nullptr, u"Tahoma", 8, kItems};
