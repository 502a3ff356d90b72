// Template 2104, the "About" page: two centred lines.
#include "resources/page_templates.h"
#include "resources/about_controls.h"

namespace {

constexpr VtDialogItem kItems[] = {
    // class     caption                  id    style                     x   y   cx   cy
    {u"static", u"Vantalo Today-Plugin", AboutId::Title, SS_CENTER | WS_VISIBLE, 5, 10, 121, 8},
    {u"static", nullptr, AboutId::Version, SS_CENTER | WS_VISIBLE, 5, 19, 121, 16},
};

}  // namespace

constinit const VtDialogTemplate kAboutTemplate = {kPageStyle, 0, 0, 132, 120, nullptr, u"System", 8, kItems};
