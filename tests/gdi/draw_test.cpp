// Filling and lines: FillRect, Rectangle, MoveToEx/LineTo, Polyline.
#include <chrono>
#include <climits>

#include "canvas.h"
#include "device_fixture.h"
#include "vt/windows.h"

namespace {

using vt::test::Canvas;
using vt::test::Rows;

// Draws with known pens and brushes on small 16 bpp canvases and compares the full pixel grid with
// rows written out by hand, so a stray pixel fails a test just as a missing one does. One canvas
// serves several steps of a test, so it is filled again where old paint would hide the result.
// Stock objects are selected back before a test deletes its own pen or brush.
class GdiDrawTest : public vt::test::DeviceTest {};

constexpr COLORREF X = 0x0000FF;  // drawn
constexpr COLORREF o = 0x000000;  // untouched

TEST_F(GdiDrawTest, FillRectClipsAndNullBrushPaintsNothing) {
  Canvas canvas(3, 2);
  HBRUSH brush = CreateSolidBrush(X);
  struct Case {
    RECT rect;
    Rows expected;
  };
  // Right and bottom are exclusive: {-5, 1, 2, 9} clips to columns 0 and 1 of row 1. In the last
  // case right - left overflows an int, so the width can't be taken before clipping.
  const Case cases[] = {
      {{1, 0, 3, 1}, {{o, X, X}, {o, o, o}}},
      {{-5, 1, 2, 9}, {{o, o, o}, {X, X, o}}},
      {{2, 2, 1, 1}, {{o, o, o}, {o, o, o}}},  // inverted: empty
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {{X, X, X}, {X, X, X}}},
  };
  for (const Case& c : cases) {
    canvas.fill(o);
    EXPECT_EQ(FillRect(canvas.dc, &c.rect, brush), 1);
    EXPECT_EQ(canvas.rows(), c.expected);
  }
  RECT all{0, 0, 3, 2};
  // A null brush still counts as success; the canvas keeps the full fill of the last case.
  EXPECT_EQ(FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 1);
  EXPECT_EQ(canvas.rows(), (Rows{{X, X, X}, {X, X, X}}));
  EXPECT_EQ(FillRect(canvas.dc, nullptr, brush), 0);
  DeleteObject(brush);
}

TEST_F(GdiDrawTest, RectangleLeavesOutTheRightAndBottomEdges) {
  Canvas canvas(5, 4);
  HPEN pen = CreatePen(PS_SOLID, 1, X);
  HBRUSH brush = CreateSolidBrush(0x00FF00);
  SelectObject(canvas.dc, pen);
  SelectObject(canvas.dc, brush);
  EXPECT_TRUE(Rectangle(canvas.dc, 0, 0, 4, 4));
  const COLORREF g = 0x00FF00;
  // With bounds 0 to 4 the outline lies on columns and rows 0 and 3, and the brush fills the 2 x 2
  // pixels between.
  EXPECT_EQ(canvas.rows(), (Rows{{X, X, X, X, o}, {X, g, g, X, o}, {X, g, g, X, o}, {X, X, X, X, o}}));
  SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
  SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST_F(GdiDrawTest, LineToStopsBeforeItsEndPointAndMovesThePosition) {
  Canvas canvas(4, 4);
  HPEN pen = CreatePen(PS_SOLID, 1, X);
  SelectObject(canvas.dc, pen);
  POINT previous{-1, -1};
  EXPECT_TRUE(MoveToEx(canvas.dc, 0, 1, &previous));
  EXPECT_EQ(previous.x, 0);
  EXPECT_EQ(previous.y, 0);
  EXPECT_TRUE(LineTo(canvas.dc, 3, 1));
  EXPECT_TRUE(LineTo(canvas.dc, 3, 3));  // from where the last line ended
  // The first line draws x 0 to 2; the second starts by drawing (3, 1), then (3, 2), and leaves
  // out (3, 3).
  EXPECT_EQ(canvas.rows(), (Rows{{o, o, o, o}, {X, X, X, X}, {o, o, o, X}, {o, o, o, o}}));
  canvas.fill(o);
  MoveToEx(canvas.dc, 0, 0, nullptr);
  EXPECT_TRUE(LineTo(canvas.dc, 4, 4));
  EXPECT_EQ(canvas.rows(), (Rows{{X, o, o, o}, {o, X, o, o}, {o, o, X, o}, {o, o, o, X}}));
  canvas.fill(o);
  // Only the last point is left out: the corner (0, 0) is drawn as the start of the second
  // segment.
  const POINT points[] = {{0, 3}, {0, 0}, {3, 0}};
  EXPECT_TRUE(Polyline(canvas.dc, points, 3));
  EXPECT_EQ(canvas.rows(), (Rows{{X, X, X, o}, {X, o, o, o}, {X, o, o, o}, {X, o, o, o}}));
  SelectObject(canvas.dc, GetStockObject(NULL_PEN));
  canvas.fill(o);
  EXPECT_TRUE(LineTo(canvas.dc, 0, 0));
  EXPECT_EQ(canvas.rows(), (Rows{{o, o, o, o}, {o, o, o, o}, {o, o, o, o}, {o, o, o, o}}));
  SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST_F(GdiDrawTest, FarEndPointsCostOnlyTheVisiblePart) {
  Canvas canvas(4, 4);
  HPEN pen = CreatePen(PS_SOLID, 1, X);
  SelectObject(canvas.dc, pen);
  auto start = std::chrono::steady_clock::now();
  // Each line spans 2^28 steps, of which four are on the canvas.
  MoveToEx(canvas.dc, -(1 << 27), 2, nullptr);
  EXPECT_TRUE(LineTo(canvas.dc, 1 << 27, 2));
  MoveToEx(canvas.dc, 1, -(1 << 27), nullptr);
  EXPECT_TRUE(LineTo(canvas.dc, 1, 1 << 27));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(canvas.rows(), (Rows{{o, X, o, o}, {o, X, o, o}, {X, X, X, X}, {o, X, o, o}}));
  // Beyond the coordinate space the line is refused and the position kept.
  EXPECT_FALSE(LineTo(canvas.dc, INT_MAX, 0));
  POINT now{};
  MoveToEx(canvas.dc, 0, 0, &now);
  // MoveToEx reports the position it replaces, here still the end of the vertical line.
  EXPECT_EQ(now.y, 1 << 27);
  SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

}  // namespace
