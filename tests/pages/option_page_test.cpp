#include <gtest/gtest.h>

#include "../options/recording_host.h"
#include "pages/option_page.h"

namespace vt::test {
namespace {

class OptionPageTest : public OptionsDialogTest {
 protected:
  void SetUp() override {
    OptionsDialogTest::SetUp();
    gScrollTrackMemory = 0;
    host_ = std::make_unique<RecordingHost>();
    ASSERT_TRUE(Open());
    page_ = PageWindow(PageKind::General);
    ASSERT_TRUE(page_);
  }
  void TearDown() override {
    OptionsDialogTest::TearDown();
    host_.reset();
  }

  SCROLLINFO Scroll() const {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(page_, SB_VERT, &info);
    return info;
  }
  // Where the content is: the top of the first control in page coordinates.
  int ContentTop() const {
    RECT rect{};
    GetWindowRect(GetDlgItem(page_, 1001), &rect);
    POINT point{rect.left, rect.top};
    ScreenToClient(page_, &point);
    return point.y;
  }
  void MoveTo(int position) {
    SetScrollPos(page_, SB_VERT, position, TRUE);
    ASSERT_EQ(Scroll().nTrackPos, position);
  }

  std::unique_ptr<RecordingHost> host_;
  HWND page_ = nullptr;
};

TEST_F(OptionPageTest, PageFillsTheTabAreaAndGetsItsScrollRange) {
  RECT page{};
  GetWindowRect(page_, &page);
  POINT topLeft{page.left, page.top};
  ScreenToClient(Tab(), &topLeft);
  EXPECT_EQ(topLeft.x, 2);
  EXPECT_EQ(topLeft.y, 0);
  // 240 x 320 with the work area ending at 294.
  SCROLLINFO info = Scroll();
  EXPECT_EQ(info.nMin, 1);
  EXPECT_EQ(info.nMax, 26);
  EXPECT_EQ(info.nPos, 1);
}

struct StepCase {
  const char* name;
  WORD request;
  int from;
  int position;  // afterwards
  int moved;     // how far the content moved down
};

TEST_F(OptionPageTest, StepsStayInsideTheRangeAndMoveTheContentByTheChange) {
  const StepCase cases[] = {
      // name                 request       from  position  moved
      {"line down", SB_LINEDOWN, 1, 11, -10},
      {"line down clamped", SB_LINEDOWN, 21, 26, -5},
      {"line down at the end", SB_LINEDOWN, 26, 26, 0},
      {"line up", SB_LINEUP, 26, 16, 10},
      {"line up clamped", SB_LINEUP, 5, 1, 4},
      {"line up at the start", SB_LINEUP, 1, 1, 0},
      {"page down", SB_PAGEDOWN, 1, 26, -25},
      {"page up", SB_PAGEUP, 26, 1, 25},
      {"top changes nothing", SB_TOP, 13, 13, 0},
      {"end of scroll changes nothing", SB_ENDSCROLL, 13, 13, 0},
      {"bottom only repaints", SB_BOTTOM, 13, 13, 0},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    MoveTo(c.from);
    int top = ContentTop();
    ScrollRequest(page_, c.request, std::nullopt);
    EXPECT_EQ(Scroll().nPos, c.position);
    EXPECT_EQ(ContentTop() - top, c.moved);
  }
}

// The page's range shows its scroll bar at its right edge; a finger on the
// bar's arrows and track scrolls the page as the scroll requests do.
TEST_F(OptionPageTest, APageShowsItsScrollBarAndATapOnItScrolls) {
  RECT window{}, client{};
  GetWindowRect(page_, &window);
  GetClientRect(page_, &client);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(client.right, window.right - window.left - bar);
  const int x = window.right - bar / 2;
  struct Tap {
    const char* what;
    int y;
    int position;  // afterwards
    int moved;     // how far the content moved down
  };
  const Tap taps[] = {
      {"thumb, at the top", window.top + bar + bar / 2, 1, 0},
      {"down arrow", window.bottom - 3, 11, -10},
      {"track below the thumb", window.bottom - 20, 26, -15},
      {"up arrow", window.top + 3, 16, 10},
      {"track above the thumb", window.top + 20, 1, 15},
  };
  for (const Tap& t : taps) {
    SCOPED_TRACE(t.what);
    const int top = ContentTop();
    TapScreen(x, t.y);
    EXPECT_EQ(Scroll().nPos, t.position);
    EXPECT_EQ(ContentTop() - top, t.moved);
  }
}

TEST_F(OptionPageTest, ContentFollowsTheThumbDuringADrag) {
  int start = ContentTop();
  struct Step {
    WORD request;
    int track;
    int contentOffset;  // from the start, after the message
  } steps[] = {
      {SB_THUMBTRACK, 1, 0},  // the first report at the position scrolls nothing
      {SB_THUMBTRACK, 5, -4},
      {SB_THUMBTRACK, 5, -4},  // a repeated position scrolls nothing
      {SB_THUMBTRACK, 12, -11},
      {SB_THUMBTRACK, 9, -8},
      {SB_THUMBPOSITION, 9, -8},
      // A new drag whose first report is already away from the position moves
      // the content from the position, not from the top.
      {SB_THUMBTRACK, 15, -14},
      {SB_THUMBPOSITION, 15, -14},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.request) + " at " + std::to_string(step.track));
    ScrollRequest(page_, step.request, step.track);
    EXPECT_EQ(ContentTop() - start, step.contentOffset);
  }
  EXPECT_EQ(Scroll().nPos, 15);
  EXPECT_EQ(gScrollTrackMemory, 0);
}

TEST_F(OptionPageTest, CommandsWithoutAHandlerGoToTheVisibilityRules) {
  // General has no handler: "Mobile Operator" shows the OnTap fields.
  CheckDlgButton(page_, 504, BST_CHECKED);
  SendMessageW(page_, WM_COMMAND, MAKEWPARAM(504, BN_CLICKED), 0);
  EXPECT_TRUE(GetWindowLongW(GetDlgItem(page_, 1038), GWL_STYLE) & WS_VISIBLE);
  // A handler that does not take the command hands it on as well.
  HWND tools = PageWindow(PageKind::Tools);
  CheckDlgButton(tools, 1002, BST_CHECKED);
  SendMessageW(tools, WM_COMMAND, MAKEWPARAM(1002, BN_CLICKED), 0);
  EXPECT_TRUE(GetWindowLongW(GetDlgItem(tools, 1075), GWL_STYLE) & WS_VISIBLE);
}


}  // namespace
}  // namespace vt::test
