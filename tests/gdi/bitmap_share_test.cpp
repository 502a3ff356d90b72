// A bitmap copied whole onto another of its size, or by CopyImage, shares its
// pixels until one of the two is drawn on: every way of drawing leaves the
// other as it was.
#include <functional>
#include <string>

#include "canvas.h"
#include "device_fixture.h"

namespace {

using vt::test::Canvas;
using vt::test::Rows;

// Checks that bitmaps which may share pixels after a copy still behave as separate ones. The main
// test makes a copy by BitBlt or CopyImage, draws on one side and compares both with the rows read
// before. The others delete a source while its copy lives on, copy a copy, and try the arguments
// CopyImage refuses. Each canvas owns its DC and bitmap, so a bitmap swapped into one must also be
// stored in it to be freed.
class BitmapShareTest : public vt::test::DeviceTest {};

// A 4 x 3 pattern of distinct colours.
void Paint(Canvas& canvas) {
  // Blue is 200 throughout, which no solid colour used in the cases below has, so each of those
  // fills shows. Neighbours in a row differ by 10 in red, so a shift by one column shows too.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) SetPixel(canvas.dc, x, y, RGB(10 * x, 20 * y, 200));
}

TEST_F(BitmapShareTest, DrawingOnEitherSideLeavesTheOtherAsItWas) {
  struct Case {
    const char* what;
    std::function<void(HDC)> draw;
  };
  const Case cases[] = {
      {"SetPixel", [](HDC dc) { SetPixel(dc, 1, 1, RGB(1, 2, 3)); }},
      {"FillRect",
       [](HDC dc) {
         RECT r{0, 0, 2, 2};
         HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
         FillRect(dc, &r, brush);
         DeleteObject(brush);
       }},
      {"PatBlt", [](HDC dc) { PatBlt(dc, 0, 0, 4, 3, BLACKNESS); }},
      {"BitBlt in part",
       [](HDC dc) {
         Canvas other(2, 2);
         other.fill(RGB(7, 7, 7));
         BitBlt(dc, 1, 0, 2, 2, other.dc, 0, 0, SRCCOPY);
       }},
      {"BitBlt whole from another",
       [](HDC dc) {
         // The drawn bitmap is overwritten whole, so it may now share with this third bitmap,
         // which is gone when the lambda returns; its pixels must survive that.
         Canvas other(4, 3);
         other.fill(RGB(5, 5, 5));
         BitBlt(dc, 0, 0, 4, 3, other.dc, 0, 0, SRCCOPY);
       }},
      {"BitBlt onto itself", [](HDC dc) { BitBlt(dc, 1, 0, 3, 3, dc, 0, 0, SRCCOPY); }},
      {"StretchBlt",
       [](HDC dc) {
         Canvas other(1, 1);
         other.fill(RGB(6, 6, 6));
         StretchBlt(dc, 0, 0, 4, 3, other.dc, 0, 0, 1, 1, SRCCOPY);
       }},
      {"TransparentImage",
       [](HDC dc) {
         Canvas other(4, 3);
         other.fill(RGB(4, 4, 4));
         // The key colour, white, does not occur in the source, so every pixel is copied.
         TransparentImage(dc, 0, 0, 4, 3, other.bitmap, 0, 0, 4, 3, RGB(255, 255, 255));
       }},
      {"MoveTo and LineTo",
       [](HDC dc) {
         MoveToEx(dc, 0, 0, nullptr);
         LineTo(dc, 4, 3);
       }},
      {"DrawTextW",
       [](HDC dc) {
         RECT r{0, 0, 4, 3};
         // With an opaque background the text changes pixels even if little of the glyph falls
         // inside 4 x 3.
         SetBkMode(dc, OPAQUE);
         DrawTextW(dc, u"W", 1, &r, DT_LEFT | DT_TOP | DT_SINGLELINE);
       }},
  };
  for (const Case& c : cases) {
    // Ten ways of drawing, on either side, after either kind of copy, make 40 runs, each on new
    // bitmaps.
    for (bool onCopy : {true, false})
    for (bool byCopyImage : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (onCopy ? " on the copy" : " on the source") +
                   (byCopyImage ? ", copied by CopyImage" : ", copied by BitBlt"));
      Canvas source(4, 3), copy(4, 3);
      Paint(source);
      const Rows painted = source.rows();
      if (byCopyImage) {
        auto copied = static_cast<HBITMAP>(CopyImage(source.bitmap, IMAGE_BITMAP, 0, 0, 0));
        ASSERT_NE(copied, nullptr);
        // The new bitmap is selected first because GDI does not delete one that is still selected
        // in a DC. Storing it in copy.bitmap then hands it to the canvas, whose destructor frees
        // it.
        SelectObject(copy.dc, copied);
        DeleteObject(copy.bitmap);
        copy.bitmap = copied;
      } else {
        ASSERT_TRUE(BitBlt(copy.dc, 0, 0, 4, 3, source.dc, 0, 0, SRCCOPY));
      }
      ASSERT_EQ(copy.rows(), painted);
      c.draw(onCopy ? copy.dc : source.dc);
      const Canvas& drawn = onCopy ? copy : source;
      const Canvas& kept = onCopy ? source : copy;
      EXPECT_EQ(kept.rows(), painted) << "drawing on one bitmap changed the other";
      // Without this check a call that drew nothing would pass the one above.
      EXPECT_NE(drawn.rows(), painted) << "the drawing did not land";
    }
  }
}

// The copy keeps its pixels when the source is deleted, and a copy of a copy
// is as independent as the first.
TEST_F(BitmapShareTest, ACopyOutlivesItsSourceAndCopiesChain) {
  Canvas first(4, 3), second(4, 3);
  Rows painted;
  {
    // The source and its bitmap are destroyed at the end of this block, before first is read or
    // copied again.
    Canvas source(4, 3);
    Paint(source);
    painted = source.rows();
    ASSERT_TRUE(BitBlt(first.dc, 0, 0, 4, 3, source.dc, 0, 0, SRCCOPY));
  }
  ASSERT_TRUE(BitBlt(second.dc, 0, 0, 4, 3, first.dc, 0, 0, SRCCOPY));
  // Draws on the middle of the chain: second must keep the old pixel, while first changes in this
  // pixel and keeps row 1.
  SetPixel(first.dc, 0, 0, RGB(1, 1, 1));
  EXPECT_EQ(second.rows(), painted);
  EXPECT_EQ(first.rows()[1], painted[1]);
  EXPECT_EQ(first.rows()[0][0], RGB(1, 1, 1));
}

// CopyImage copies a bitmap at its own size and nothing else.
TEST_F(BitmapShareTest, CopyImageRefusesWhatItDoesNotCopy) {
  Canvas source(4, 3);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  struct Case {
    const char* what;
    HANDLE image;
    UINT type;
    int cx, cy;
    UINT flags;
  };
  // A width or height of 0 asks for the bitmap's own, so each row has just one thing wrong; 8 and
  // 6 are twice the real size.
  const Case cases[] = {
      {"another width", source.bitmap, IMAGE_BITMAP, 8, 0, 0},
      {"another height", source.bitmap, IMAGE_BITMAP, 0, 6, 0},
      {"flags", source.bitmap, IMAGE_BITMAP, 0, 0, 1},
      {"an icon type", source.bitmap, IMAGE_ICON, 0, 0, 0},
      {"a brush", brush, IMAGE_BITMAP, 0, 0, 0},
      {"no handle", nullptr, IMAGE_BITMAP, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared so that a nonzero code afterwards must come from this call.
    SetLastError(0);
    EXPECT_EQ(CopyImage(c.image, c.type, c.cx, c.cy, c.flags), nullptr);
    EXPECT_NE(GetLastError(), 0u);
  }
  HANDLE same = CopyImage(source.bitmap, IMAGE_BITMAP, 4, 3, 0);
  EXPECT_NE(same, nullptr) << "its own size, given, is a copy";
  DeleteObject(same);
  DeleteObject(brush);
}

}  // namespace
