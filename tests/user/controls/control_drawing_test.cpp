// What the controls' own drawing decides: a tab strip wider than its control
// scrolls to show the chosen tab whole.
#include <string>

#include "device_fixture.h"
#include "vt/commctrl.h"
#include "vt/windows.h"

namespace {

class ControlDrawingTest : public vt::test::DeviceTest {};

TEST_F(ControlDrawingTest, ATabStripWiderThanItsControlScrollsToTheChosenTab) {
  HWND tabs = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 300, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(tabs, nullptr);
  const char16_t* titles[] = {u"General", u"Tools", u"Omap", u"Omap Apps", u"CallTimes", u"TrayLaunch", u"About"};
  for (int i = 0; i < 7; ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(titles[i]);
    SendMessageW(tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  RECT first{}, last{};
  SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  SendMessageW(tabs, TCM_GETITEMRECT, 6, reinterpret_cast<LPARAM>(&last));
  EXPECT_EQ(first.left, 0);
  EXPECT_GT(last.right, 240);  // the strip does not fit
  SendMessageW(tabs, TCM_SETCURSEL, 6, 0);
  SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  SendMessageW(tabs, TCM_GETITEMRECT, 6, reinterpret_cast<LPARAM>(&last));
  EXPECT_LT(first.left, 0);  // scrolled out on the left
  EXPECT_GE(last.left, 0);
  EXPECT_LE(last.right, 240);  // the chosen tab shows whole, left of the arrows
  SendMessageW(tabs, TCM_SETCURSEL, 0, 0);
  SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  EXPECT_EQ(first.left, 0);
  DestroyWindow(tabs);
}

}  // namespace
