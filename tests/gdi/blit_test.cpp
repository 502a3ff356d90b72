// Blits: copies clipped to the destination, stretching, the transparent blit,
// and DCs over the screen surface.
#include <chrono>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "canvas.h"
#include "vt/draw_log.h"
#include "vt/windows.h"
#include "gdi/internal.h"  // surface DCs of the window manager

namespace {

using vt::test::Canvas;
using vt::test::Rows;

// Source pixel (x, y) is colour 10 * y + x + 1, so every pixel says where it came from.
void Number(Canvas& canvas, int width, int height) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) SetPixel(canvas.dc, x, y, static_cast<COLORREF>(10 * y + x + 1));
}

class GdiBlitTest : public vt::test::DeviceTest {};

TEST_F(GdiBlitTest, BitBltCopiesAndClipsToTheDestination) {
  Canvas source(3, 3), dest(4, 4);
  Number(source, 3, 3);
  struct Case {
    const char* what;
    int x, y, width, height, sx, sy;
    Rows expected;
  };
  const Case cases[] = {
      {"inside", 1, 1, 2, 2, 0, 0, {{0, 0, 0, 0}, {0, 1, 2, 0}, {0, 11, 12, 0}, {0, 0, 0, 0}}},
      {"past the right and bottom", 2, 2, 3, 3, 0, 0, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 2}, {0, 0, 11, 12}}},
      {"from above the left", -1, -2, 3, 3, 0, 0, {{22, 23, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
      // Source pixels outside the source leave the destination as it was.
      {"source partly outside", 0, 0, 4, 2, 1, 2, {{22, 23, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"wholly outside", 10, 10, 5, 5, 0, 0, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"huge extents", INT_MIN / 2, INT_MIN / 2, INT_MAX, INT_MAX, INT_MIN / 2, INT_MIN / 2,
       {{1, 2, 3, 0}, {11, 12, 13, 0}, {21, 22, 23, 0}, {0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dest.fill(0);
    EXPECT_TRUE(BitBlt(dest.dc, c.x, c.y, c.width, c.height, source.dc, c.sx, c.sy, SRCCOPY));
    EXPECT_EQ(dest.rows(), c.expected);
  }
}

TEST_F(GdiBlitTest, OverlappingCopyWithinOneBitmapReadsBeforeWriting) {
  Canvas canvas(4, 1);
  Number(canvas, 4, 1);
  EXPECT_TRUE(BitBlt(canvas.dc, 1, 0, 3, 1, canvas.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(canvas.rows(), (Rows{{1, 1, 2, 3}}));
  EXPECT_TRUE(BitBlt(canvas.dc, 0, 0, 3, 1, canvas.dc, 1, 0, SRCCOPY));
  EXPECT_EQ(canvas.rows(), (Rows{{1, 2, 3, 3}}));
}

TEST_F(GdiBlitTest, RasterOperationsWithoutSource) {
  Canvas canvas(3, 1);
  EXPECT_TRUE(BitBlt(canvas.dc, 0, 0, 2, 1, nullptr, 0, 0, WHITENESS));
  EXPECT_EQ(canvas.rows(), (Rows{{0xFFFFFF, 0xFFFFFF, 0}}));
  EXPECT_TRUE(PatBlt(canvas.dc, 1, 0, 5, 1, BLACKNESS));
  EXPECT_EQ(canvas.rows(), (Rows{{0xFFFFFF, 0, 0}}));
  HBRUSH brush = CreateSolidBrush(RGB(9, 8, 7));
  HGDIOBJ old = SelectObject(canvas.dc, brush);
  EXPECT_TRUE(PatBlt(canvas.dc, 2, 0, -1, 1, PATCOPY));  // negative extent: the pixel left of x
  EXPECT_EQ(canvas.rows(), (Rows{{0xFFFFFF, RGB(9, 8, 7), 0}}));
  SelectObject(canvas.dc, old);
  DeleteObject(brush);
  EXPECT_FALSE(BitBlt(canvas.dc, 0, 0, 1, 1, canvas.dc, 0, 0, 0x00660046));  // SRCINVERT: not supported
  EXPECT_FALSE(BitBlt(canvas.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));       // a copy needs a source
}

TEST_F(GdiBlitTest, StretchBltHalvesDoublesAndMirrors) {
  Canvas source(4, 4);
  Number(source, 4, 4);
  Canvas half(2, 2);
  EXPECT_TRUE(StretchBlt(half.dc, 0, 0, 2, 2, source.dc, 0, 0, 4, 4, SRCCOPY));
  EXPECT_EQ(half.rows(), (Rows{{1, 3}, {21, 23}}));

  Canvas small(2, 2);
  Number(small, 2, 2);
  Canvas twice(4, 4);
  EXPECT_TRUE(StretchBlt(twice.dc, 0, 0, 4, 4, small.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(twice.rows(), (Rows{{1, 1, 2, 2}, {1, 1, 2, 2}, {11, 11, 12, 12}, {11, 11, 12, 12}}));

  // Rows that repeat their source row, once with columns past the source's
  // right edge, which leave each row's own pixels as they were.
  Canvas tall(3, 5);
  EXPECT_TRUE(StretchBlt(tall.dc, 0, 0, 3, 5, small.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(tall.rows(), (Rows{{1, 1, 2}, {1, 1, 2}, {1, 1, 2}, {11, 11, 12}, {11, 11, 12}}));
  for (int y = 0; y < 5; ++y) SetPixel(tall.dc, 2, y, static_cast<COLORREF>(100 + y));
  EXPECT_TRUE(StretchBlt(tall.dc, 0, 0, 4, 5, small.dc, 0, 0, 6, 2, SRCCOPY));  // column 2 reads column 3
  EXPECT_EQ(tall.rows(), (Rows{{1, 2, 100}, {1, 2, 101}, {1, 2, 102}, {11, 12, 103}, {11, 12, 104}}));

  Canvas mirrored(2, 2);
  EXPECT_TRUE(StretchBlt(mirrored.dc, 2, 0, -2, 2, small.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(mirrored.rows(), (Rows{{2, 1}, {12, 11}}));
  EXPECT_TRUE(StretchBlt(mirrored.dc, 0, 0, 2, 2, small.dc, 0, 0, 0, 2, SRCCOPY));  // nothing to copy
}

TEST_F(GdiBlitTest, TransparentImageLeavesOutTheKeyColour) {
  Canvas source(2, 2);
  SetPixel(source.dc, 0, 0, RGB(255, 255, 255));
  SetPixel(source.dc, 1, 0, RGB(255, 0, 0));
  SetPixel(source.dc, 0, 1, RGB(2, 2, 2));
  SetPixel(source.dc, 1, 1, RGB(255, 255, 255));
  const COLORREF bg = RGB(0, 0, 255);
  Canvas dest(4, 4);
  // The source given as a DC and as a bitmap handle gives one result.
  for (HANDLE from : {static_cast<HANDLE>(source.dc), static_cast<HANDLE>(source.bitmap)}) {
    dest.fill(bg);
    EXPECT_TRUE(TransparentImage(dest.dc, 0, 0, 2, 2, from, 0, 0, 2, 2, RGB(255, 255, 255)));
    EXPECT_EQ(dest.rows(), (Rows{{bg, 0x0000FF, bg, bg}, {0x020202, bg, bg, bg}, {bg, bg, bg, bg}, {bg, bg, bg, bg}}));
  }
  dest.fill(bg);
  EXPECT_TRUE(TransparentImage(dest.dc, 0, 0, 4, 4, source.bitmap, 0, 0, 2, 2, RGB(2, 2, 2)));
  const COLORREF w = 0xFFFFFF, r = 0x0000FF;
  EXPECT_EQ(dest.rows(), (Rows{{w, w, r, r}, {w, w, r, r}, {bg, bg, w, w}, {bg, bg, w, w}}));
  EXPECT_FALSE(TransparentImage(dest.dc, 0, 0, -2, 2, source.bitmap, 0, 0, 2, 2, 0));
  EXPECT_FALSE(TransparentImage(dest.dc, 0, 0, 2, 2, reinterpret_cast<HANDLE>(0x4321), 0, 0, 2, 2, 0));
  // A bitmap selected in a DC is still a valid source by handle.
  EXPECT_TRUE(TransparentImage(dest.dc, 3, 3, 2, 2, source.bitmap, 0, 0, 2, 2, 0));
}

// A bitmap of width x height whose every pixel is a different nonzero colour
// (up to 2^24 pixels).
HBITMAP NumberedBitmap(int width, int height) {
  std::vector<uint8_t> bits(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (size_t i = 0; i < bits.size() / 4; ++i) {
    const uint32_t word = static_cast<uint32_t>(i + 1);  // 0x00BBGGRR: stored as R, G, B, 0 bytes reversed
    bits[4 * i] = static_cast<uint8_t>(word >> 16);
    bits[4 * i + 1] = static_cast<uint8_t>(word >> 8);
    bits[4 * i + 2] = static_cast<uint8_t>(word);
  }
  return CreateBitmap(width, height, 1, 32, bits.data());
}

// The first pixel where two bitmaps differ, or "" when they are equal.
std::string FirstDifference(HBITMAP got, HBITMAP expected) {
  int w = 0, h = 0, ew = 0, eh = 0;
  std::vector<uint32_t> a, b;
  if (!vt::ReadBitmapPixels(got, w, h, a) || !vt::ReadBitmapPixels(expected, ew, eh, b)) return "unreadable";
  if (w != ew || h != eh) return "sizes differ";
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i])
      return "pixel (" + std::to_string(i % w) + ", " + std::to_string(i / w) + ") is " + std::to_string(a[i]) +
             ", not " + std::to_string(b[i]);
  return "";
}

// A bitmap made without bits draws exactly as one cleared black first, even
// right after a freed bitmap of its size whose memory it may be given: where
// no call wrote, it is black, never the freed bitmap's pixels. A small and a
// large size, since large pixel stores are kept for reuse.
TEST_F(GdiBlitTest, ABitmapMadeWithoutBitsIsBlackWhereverNoCallWrote) {
  // draw(dest DC, source DC and bitmap, dest width, dest height); the source is as large as the dest.
  using Draw = std::function<void(HDC, HDC, HBITMAP, int, int)>;
  struct Case {
    const char* what;
    Draw draw;
  };
  auto fill = [](HDC dc, RECT r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  };
  const Case cases[] = {
      {"nothing drawn", [](HDC, HDC, HBITMAP, int, int) {}},
      {"BitBlt in part", [](HDC d, HDC s, HBITMAP, int w, int h) { BitBlt(d, 1, 1, w - 2, h - 2, s, 0, 0, SRCCOPY); }},
      {"BitBlt whole, the source's last column outside it",
       [](HDC d, HDC s, HBITMAP, int w, int h) { BitBlt(d, 0, 0, w, h, s, 1, 0, SRCCOPY); }},
      {"BitBlt whole, its last row outside the source",
       [](HDC d, HDC s, HBITMAP, int w, int h) { BitBlt(d, 0, 0, w, h, s, 0, 1, SRCCOPY); }},
      {"BitBlt past every edge, clipped to the whole bitmap",
       [](HDC d, HDC s, HBITMAP, int w, int h) { BitBlt(d, -1, -1, w + 2, h + 2, s, -1, -1, SRCCOPY); }},
      {"BitBlt past the right edge, clipped to all but the first column",
       [](HDC d, HDC s, HBITMAP, int w, int h) { BitBlt(d, 1, 0, w, h, s, 0, 0, SRCCOPY); }},
      {"BitBlt whole onto itself", [](HDC d, HDC, HBITMAP, int w, int h) { BitBlt(d, 0, 0, w, h, d, 1, 0, SRCCOPY); }},
      {"StretchBlt doubling onto the whole bitmap",
       [](HDC d, HDC s, HBITMAP, int w, int h) { StretchBlt(d, 0, 0, w, h, s, 0, 0, w / 2, h / 2, SRCCOPY); }},
      {"StretchBlt mirrored onto the whole bitmap",
       [](HDC d, HDC s, HBITMAP, int w, int h) { StretchBlt(d, w, h, -w, -h, s, 0, 0, w / 2, h, SRCCOPY); }},
      {"StretchBlt onto a rectangle smaller than the bitmap",
       [](HDC d, HDC s, HBITMAP, int w, int h) { StretchBlt(d, 0, 0, w - 1, h, s, 0, 0, w / 2, h / 2, SRCCOPY); }},
      {"StretchBlt from columns partly left of the source",
       [](HDC d, HDC s, HBITMAP, int w, int h) { StretchBlt(d, 0, 0, w, h, s, -1, 0, w / 2, h / 2, SRCCOPY); }},
      {"StretchBlt from rows partly below the source",
       [](HDC d, HDC s, HBITMAP, int w, int h) { StretchBlt(d, 0, 0, w, h, s, 0, h - h / 4, w / 2, h / 2, SRCCOPY); }},
      {"StretchBlt from rows partly above the source",
       [](HDC d, HDC s, HBITMAP, int w, int h) { StretchBlt(d, 0, 0, w, h, s, 0, -1, w / 2, h / 2, SRCCOPY); }},
      {"StretchBlt from rows partly above the source, mirrored",
       [](HDC d, HDC s, HBITMAP, int w, int h) { StretchBlt(d, 0, h, w, -h, s, 0, -1, w / 2, h / 2, SRCCOPY); }},
      {"TransparentImage over the whole bitmap, leaving out the key",
       [](HDC d, HDC, HBITMAP s, int w, int h) { TransparentImage(d, 0, 0, w, h, s, 0, 0, w, h, 0x000002); }},
      {"FillRect in part", [fill](HDC d, HDC, HBITMAP, int w, int h) { fill(d, RECT{0, 1, w, h}, RGB(1, 2, 3)); }},
      {"FillRect past every edge", [fill](HDC d, HDC, HBITMAP, int w, int h) {
         fill(d, RECT{-5, -5, w + 5, h + 5}, RGB(1, 2, 3));
       }},
  };
  struct Size {
    int width, height;
  };
  for (Size size : {Size{6, 4}, Size{256, 256}}) {
    const int w = size.width, h = size.height;
    Canvas source(w, h);
    HBITMAP numbered = NumberedBitmap(w, h);
    SelectObject(source.dc, numbered);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(w) + " x " + std::to_string(h));
      Canvas cleared(w, h);
      cleared.fill(0);
      c.draw(cleared.dc, source.dc, numbered, w, h);
      {
        Canvas freed(w, h);
        freed.fill(RGB(0xAB, 0xCD, 0xEF));
      }
      Canvas made(w, h);
      c.draw(made.dc, source.dc, numbered, w, h);
      EXPECT_EQ(FirstDifference(made.bitmap, cleared.bitmap), "");
    }
    SelectObject(source.dc, source.bitmap);
    DeleteObject(numbered);
  }
}

TEST_F(GdiBlitTest, PixelsOutsideTheSurfaceAreInvalid) {
  Canvas canvas(2, 2);
  EXPECT_EQ(SetPixel(canvas.dc, 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(canvas.dc, 1, 1), RGB(1, 2, 3));
  for (POINT p : {POINT{2, 0}, POINT{0, 2}, POINT{-1, 0}, POINT{INT_MIN, INT_MAX}}) {
    EXPECT_EQ(SetPixel(canvas.dc, p.x, p.y, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(canvas.dc, p.x, p.y), CLR_INVALID);
  }
}

TEST_F(GdiBlitTest, SurfaceDcsDrawIntoTheScreenAtTheirOriginWithinTheirClip) {
  HDC window = VtCreateSurfaceDC(POINT{10, 20}, RECT{12, 22, 15, 24});
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(VtIsSurfaceDC(window));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{-100, -100, 100, 100};
  EXPECT_EQ(FillRect(window, &all, red), 1);
  int w = 0, h = 0;
  std::vector<uint32_t> screen;
  vt::ReadScreenPixels(w, h, screen);
  ASSERT_EQ(w, 240);
  ASSERT_EQ(h, 320);
  int painted = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (screen[y * w + x] == 0x0000FF) {
        ++painted;
        EXPECT_TRUE(x >= 12 && x < 15 && y >= 22 && y < 24) << x << "," << y;
      }
  EXPECT_EQ(painted, 6);
  // DC coordinates are relative to the origin; outside the clip reads invalid.
  EXPECT_EQ(GetPixel(window, 2, 2), 0x0000FFu);
  EXPECT_EQ(GetPixel(window, 0, 0), CLR_INVALID);

  // Moving the DC moves where it draws; the screen DC sees everything.
  EXPECT_TRUE(VtSetSurfaceDC(window, POINT{0, 0}, RECT{0, 0, 240, 320}));
  EXPECT_EQ(GetPixel(window, 12, 22), 0x0000FFu);
  HDC screenDc = GetDC(nullptr);
  Canvas copy(3, 2);
  EXPECT_TRUE(BitBlt(copy.dc, 0, 0, 3, 2, screenDc, 12, 22, SRCCOPY));
  EXPECT_EQ(copy.rows(), (Rows{{0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}}));
  EXPECT_EQ(ReleaseDC(nullptr, screenDc), 1);
  EXPECT_FALSE(VtSetSurfaceDC(copy.dc, POINT{0, 0}, RECT{}));  // a memory DC has no origin
  EXPECT_TRUE(DeleteDC(window));
  DeleteObject(red);
}

}  // namespace
