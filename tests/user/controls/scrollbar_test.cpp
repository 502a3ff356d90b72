/*
 * Checks the scroll state that a window keeps for its vertical bar, and the moving of its
 * contents. Tests set a range, page or position, imitate a drag with ScrollRequest, and read
 * everything back through Read. The position and the track position are separate values: a drag
 * changes the second, and setting the position brings both together again.
 */
#include "../wm_fixture.h"

namespace vt::test {
namespace {

class ScrollBarTest : public WmTest {};

SCROLLINFO Read(HWND window) {
  // The fields start with values no test expects, so one that GetScrollInfo leaves unfilled is
  // noticed. nPage is unsigned and gets 99 instead of -9.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, -9, -9, 99, -9, -9};
  EXPECT_TRUE(GetScrollInfo(window, SB_VERT, &info));
  return info;
}

TEST_F(ScrollBarTest, PositionStaysInsideTheRange) {
  struct Case {
    int min, max;
    UINT page;
    int asked;
    int kept;
  };
  const Case cases[] = {
      // min max page asked kept
      {1,   26,  0,   31,   26},
      {1,   26,  0,   -9,   1},
      {1,   26,  0,   13,   13},
      {0,   100, 10,  95,   91},   // the last page starts at max - page + 1
      {5,   5,   0,   7,    5},
  };
  HWND page = Child(u"static", WS_VSCROLL, 1);
  for (const Case& c : cases) {
    // Range, page and position go in together, so the position is held to the new range and not to
    // that of the previous case.
    SCROLLINFO set{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, c.min, c.max, c.page, c.asked, 0};
    EXPECT_EQ(SetScrollInfo(page, SB_VERT, &set, TRUE), c.kept);
    SCROLLINFO info = Read(page);
    EXPECT_EQ(info.nPos, c.kept);
    EXPECT_EQ(info.nTrackPos, c.kept);  // no drag: the track follows the position
    EXPECT_EQ(GetScrollPos(page, SB_VERT), c.kept);
  }
}

TEST_F(ScrollBarTest, ADragMovesOnlyTheTrackPosition) {
  HWND page = Child(u"static", 0, 1);
  // Setting a range is enough to give the window a readable bar, although it was created without
  // WS_VSCROLL.
  SetScrollRange(page, SB_VERT, 1, 26, TRUE);
  SetScrollPos(page, SB_VERT, 1, TRUE);
  ScrollRequest(page, SB_THUMBTRACK, 21);
  SCROLLINFO info = Read(page);
  EXPECT_EQ(info.nPos, 1);
  EXPECT_EQ(info.nTrackPos, 21);
  ScrollRequest(page, SB_THUMBTRACK, 400);  // a finger cannot drag past the end
  EXPECT_EQ(Read(page).nTrackPos, 26);
  // The reply is the previous position, still 1 because the drag didn't change it. The asked 30 is
  // cut to 26.
  EXPECT_EQ(SetScrollPos(page, SB_VERT, 30, TRUE), 1);
  EXPECT_EQ(Read(page).nTrackPos, 26);
}

TEST_F(ScrollBarTest, AWindowWithoutScrollBarCannotBeRead) {
  HWND plain = Child(u"static", 0, 1);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, -9, -9, 99, -9, -9};
  EXPECT_FALSE(GetScrollInfo(plain, SB_VERT, &info));
  EXPECT_EQ(info.nPos, -9);
  // This window does have a bar, so only the wrong structure size can make the call fail.
  info.cbSize = 3;
  EXPECT_FALSE(GetScrollInfo(Child(u"static", WS_VSCROLL, 2), SB_VERT, &info));
}

TEST_F(ScrollBarTest, ScrollWindowExMovesTheChildren) {
  HWND page = Child(u"static", 0, 1, u"", 0, 0, 200, 300);
  HWND a = CreateWindowExW(0, u"button", u"a", WS_CHILD | WS_VISIBLE, 10, 40, 50, 12, page,
                           reinterpret_cast<HMENU>(2), nullptr, nullptr);
  HWND b = CreateWindowExW(0, u"edit", u"", WS_CHILD, 10, 80, 50, 12, page, reinterpret_cast<HMENU>(3), nullptr,
                           nullptr);
  // Empties the update region, so that the update rectangle found later can only come from the
  // scrolling.
  ValidateRect(page, nullptr);
  RECT uncovered;
  // Moving up by 18 takes the children from 40 to 22 and from 80 to 62, and uncovers the bottom
  // strip from 300 - 18 = 282 to 300. The reply 2 is SIMPLEREGION.
  EXPECT_EQ(ScrollWindowEx(page, 0, -18, nullptr, nullptr, nullptr, &uncovered,
                           SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE),
            2);
  EXPECT_EQ(DescribeControl(a).rect.y, 22);
  EXPECT_EQ(DescribeControl(b).rect.y, 62);  // hidden children move too
  EXPECT_EQ(uncovered.top, 282);
  EXPECT_EQ(uncovered.bottom, 300);
  RECT update;
  EXPECT_TRUE(GetUpdateRect(page, &update, FALSE));
  // Without SW_SCROLLCHILDREN the controls stay where they are.
  ScrollWindowEx(page, 0, 10, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
  EXPECT_EQ(DescribeControl(a).rect.y, 22);
}

}  // namespace
}  // namespace vt::test
