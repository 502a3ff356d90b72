/*
 * Checks a tab control as a program and as a person would use it. Tabs creates the control and
 * inserts the titles, and each test then selects tabs or queries items by message. A person's
 * selection is reported to the parent as WM_NOTIFY, which Notifications filters out of the shared
 * heard log, while a selection by TCM_SETCURSEL stays silent.
 */
#include "../wm_fixture.h"

namespace vt::test {
namespace {

class TabTest : public WmTest {
 protected:
  HWND Tabs(std::initializer_list<const char16_t*> titles) {
    HWND tab = Child(WC_TABCONTROLW, 0, 1501, u"", 0, 24, 240, 296);
    int index = 0;
    for (const char16_t* title : titles) {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<LPWSTR>(title);
      // Each insertion must answer with the index it was given, so a helper failure shows up here
      // and not in a later check.
      EXPECT_EQ(SendMessageW(tab, TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)),
                index);
      ++index;
    }
    return tab;
  }
  static std::vector<Heard> Notifications() {
    std::vector<Heard> out;
    // Other messages the parent heard are dropped, but the order of the notifications is kept.
    for (const Heard& h : HeardLog())
      if (h.message == WM_NOTIFY) out.push_back(h);
    return out;
  }
};

TEST_F(TabTest, TappingATabNotifiesTheParentThroughWmNotify) {
  HWND tab = Tabs({u"General", u"Tools", u"About"});
  EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);  // the first tab inserted is selected
  HeardLog().clear();
  EXPECT_EQ(SelectTab(tab, 2), ActResult::done);
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 2);
  // TCN_SELCHANGING (-552) has to arrive before TCN_SELCHANGE (-551); 1501 is the id of the tab
  // control.
  const std::vector<Heard> expected = {{parent_, WM_NOTIFY, 1501, -552}, {parent_, WM_NOTIFY, 1501, -551}};
  EXPECT_EQ(Notifications(), expected);
  EXPECT_EQ(static_cast<int>(TCN_SELCHANGE), -551);
  // The tab already shown, or one that does not exist, sends nothing.
  HeardLog().clear();
  EXPECT_EQ(SelectTab(tab, 2), ActResult::done);
  EXPECT_EQ(SelectTab(tab, 3), ActResult::badPosition);
  EXPECT_TRUE(Notifications().empty());
}

TEST_F(TabTest, ProgramSelectionIsSilentAndChecked) {
  HWND tab = Tabs({u"a", u"b"});
  HeardLog().clear();
  // The reply is the tab selected before, here 0. The two bad indexes below answer -1 and leave
  // tab 1 selected.
  EXPECT_EQ(SendMessageW(tab, TCM_SETCURSEL, 1, 0), 0);
  EXPECT_EQ(SendMessageW(tab, TCM_SETCURSEL, 5, 0), -1);
  EXPECT_EQ(SendMessageW(tab, TCM_SETCURSEL, static_cast<WPARAM>(-1), 0), -1);
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(Notifications().empty());
}

TEST_F(TabTest, ItemTextIsCutToTheCallersBuffer) {
  HWND tab = Tabs({u"TrayLaunch"});
  WCHAR buffer[6];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = buffer;
  // The limit counts the terminating null, so 5 leaves room for "Tray" only, and the sixth slot
  // keeps its '#'.
  item.cchTextMax = 5;
  EXPECT_TRUE(SendMessageW(tab, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(std::u16string(buffer), u"Tray");
  EXPECT_EQ(buffer[5], u'#');
  EXPECT_FALSE(SendMessageW(tab, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item)));
}

TEST_F(TabTest, AdjustRectRoundTripsAndKeepsTheTabsBelow) {
  HWND tab = Tabs({u"a"});
  RECT client;
  GetClientRect(tab, &client);
  RECT display = client;
  // FALSE turns the control's rectangle into the page area and TRUE does the reverse. The page
  // area loses height at the bottom because the tabs sit there.
  SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  EXPECT_LT(display.bottom, client.bottom);
  EXPECT_GE(display.top, client.top);
  RECT back = display;
  SendMessageW(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&back));
  EXPECT_TRUE(EqualRect(&back, &client));
  // Setting the version answers with the previous one, 0 on a new control.
  EXPECT_EQ(SendMessageW(tab, CCM_SETVERSION, 0x20E, 0), 0);
  EXPECT_EQ(SendMessageW(tab, CCM_GETVERSION, 0, 0), 0x20E);
}

}  // namespace
}  // namespace vt::test
