#include "../controls/wm_fixture.h"
#include "vt/draw_log.h"

namespace vt::test {
namespace {

class PaintTest : public WmTest {};

uint32_t ScreenAt(int x, int y) {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  ReadScreenPixels(width, height, pixels);
  return pixels.at(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x));
}

TEST_F(PaintTest, ControlsPaintThemselvesWithoutReportingDrawnText) {
  int reported = 0;
  SetDrawTextObserver([&](const DrawTextRecord&) { ++reported; });
  HWND box = Child(u"button", BS_AUTOCHECKBOX, 1, u"Option", 20, 40, 100, 16);
  HWND hidden = CreateWindowExW(0, u"button", u"", WS_CHILD | BS_PUSHBUTTON, 150, 40, 40, 16, parent_,
                                reinterpret_cast<HMENU>(2), nullptr, nullptr);
  ASSERT_NE(hidden, nullptr);
  PumpMessages();
  const uint32_t white = 0x00FFFFFF;
  // The box's mark is framed in black; its inside fills once checked.
  RECT r;
  GetWindowRect(box, &r);
  EXPECT_EQ(ScreenAt(r.left, (r.top + r.bottom) / 2), 0u);
  uint32_t insideBefore = ScreenAt(r.left + 4, (r.top + r.bottom) / 2);
  EXPECT_EQ(insideBefore, white);
  Tap(box);
  PumpMessages();
  EXPECT_EQ(ScreenAt(r.left + 4, (r.top + r.bottom) / 2), 0u);
  EXPECT_EQ(reported, 0);
  SetDrawTextObserver(nullptr);
}

TEST_F(PaintTest, ATapOnTheScreenReachesTheWindowUnderIt) {
  HWND button = Child(u"button", BS_AUTOCHECKBOX, 3, u"", 30, 50, 60, 20);
  HeardLog().clear();
  TapScreen(35, 55);
  EXPECT_EQ(SendMessageW(button, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(CodesFrom(3), std::vector<int>{BN_CLICKED});
  HeardLog().clear();
  TapScreen(200, 300);  // the parent itself: a recording window ignores taps
  EXPECT_TRUE(CodesFrom(3).empty());
}

}  // namespace
}  // namespace vt::test
