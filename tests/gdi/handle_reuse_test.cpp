// Handles whose slots are taken again: a freed slot's storage holds the next
// object, which must be wholly the new one, and no earlier handle of the slot
// may reach it; copies made while the table grows must read a source that
// stays where it is.
#include <set>
#include <vector>

#include "device_fixture.h"
#include "vt/draw_log.h"
#include "vt/windows.h"

namespace {

class HandleReuseTest : public vt::test::DeviceTest {};

// Objects of every kind take and free the same few slots in turn: each new
// one describes itself as what it is, with its own values and a DC with its
// defaults, and every handle freed before stays dead.
TEST_F(HandleReuseTest, ARecycledSlotHoldsOnlyItsNewObject) {
  const size_t live = vt::LiveGdiObjectCount();
  std::vector<HGDIOBJ> dead;
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    const auto level = static_cast<BYTE>(i);
    HGDIOBJ made = nullptr;
    switch (i % 5) {
      case 0: {
        made = CreateSolidBrush(RGB(level, 1, 2));
        LOGBRUSH brush{};
        ASSERT_EQ(GetObjectW(made, sizeof brush, &brush), static_cast<int>(sizeof brush));
        EXPECT_EQ(brush.lbColor, RGB(level, 1, 2));
        break;
      }
      case 1: {
        made = CreatePen(PS_SOLID, 2, RGB(3, level, 4));
        LOGPEN pen{};
        ASSERT_EQ(GetObjectW(made, sizeof pen, &pen), static_cast<int>(sizeof pen));
        EXPECT_EQ(pen.lopnColor, RGB(3, level, 4));
        EXPECT_EQ(pen.lopnWidth.x, 2);
        break;
      }
      case 2: {
        LOGFONTW lf{};
        lf.lfHeight = -(i % 40 + 1);
        made = CreateFontIndirectW(&lf);
        LOGFONTW back{};
        ASSERT_EQ(GetObjectW(made, sizeof back, &back), static_cast<int>(sizeof back));
        EXPECT_EQ(back.lfHeight, lf.lfHeight);
        break;
      }
      case 3: {
        const uint8_t bits[] = {0, 0, level, 0};  // 1 x 1 at 24 bpp, padded to 16 bits
        HBITMAP source = CreateBitmap(1, 1, 1, 24, bits);
        made = CopyImage(source, IMAGE_BITMAP, 0, 0, 0);
        ASSERT_TRUE(DeleteObject(source));  // the copy keeps the pixels
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(vt::ReadBitmapPixels(static_cast<HBITMAP>(made), w, h, pixels));
        EXPECT_EQ(pixels, std::vector<uint32_t>{RGB(level, 0, 0)});
        break;
      }
      case 4: {
        HDC dc = CreateCompatibleDC(nullptr);
        EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
        EXPECT_EQ(GetBkMode(dc), OPAQUE);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
        SetTextColor(dc, RGB(level, level, level));
        SetBkMode(dc, TRANSPARENT);
        ASSERT_TRUE(DeleteDC(dc));
        dead.push_back(dc);
        continue;
      }
    }
    ASSERT_NE(made, nullptr);
    const DWORD kinds[] = {OBJ_BRUSH, OBJ_PEN, OBJ_FONT, OBJ_BITMAP};
    EXPECT_EQ(GetObjectType(made), kinds[i % 5]);
    ASSERT_TRUE(DeleteObject(made));
    dead.push_back(made);
  }
  EXPECT_EQ(std::set<HGDIOBJ>(dead.begin(), dead.end()).size(), dead.size()) << "a handle was handed out twice";
  HBRUSH current = CreateSolidBrush(RGB(9, 9, 9));
  for (HGDIOBJ handle : dead) {
    SetLastError(0);
    EXPECT_EQ(GetObjectType(handle), 0u);
    EXPECT_FALSE(DeleteObject(handle));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  EXPECT_EQ(GetObjectType(current), static_cast<DWORD>(OBJ_BRUSH));
  EXPECT_TRUE(DeleteObject(current));
  EXPECT_EQ(vt::LiveGdiObjectCount(), live);
}

// A thousand copies of one bitmap, as a theme hands out: the table grows
// under them while the source is read for each copy, and deleting them all,
// selected once or not, leaves nothing behind.
TEST_F(HandleReuseTest, CopiesMadeWhileTheTableGrowsReadTheirSource) {
  const size_t live = vt::LiveGdiObjectCount();
  const uint8_t bits[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0};  // 2 x 1 at 24 bpp, padded to 16 bits
  HBITMAP source = CreateBitmap(2, 1, 1, 24, bits);
  ASSERT_NE(source, nullptr);
  const std::vector<uint32_t> expected{RGB(0x30, 0x20, 0x10), RGB(0x60, 0x50, 0x40)};
  std::vector<HBITMAP> copies;
  for (int i = 0; i < 1000; ++i) {
    auto copy = static_cast<HBITMAP>(CopyImage(source, IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(copy, nullptr) << i;
    copies.push_back(copy);
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ original = SelectObject(dc, copies[500]);
  SetPixel(dc, 0, 0, RGB(1, 1, 1));  // drawn on one copy: the others keep theirs
  EXPECT_FALSE(DeleteObject(copies[500]));
  SelectObject(dc, original);
  ASSERT_TRUE(DeleteDC(dc));
  for (size_t i = 0; i < copies.size(); ++i) {
    SCOPED_TRACE(i);
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(vt::ReadBitmapPixels(copies[i], w, h, pixels));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    if (i == 500) EXPECT_EQ(pixels[0], RGB(1, 1, 1));
    else EXPECT_EQ(pixels, expected);
    EXPECT_TRUE(DeleteObject(copies[i]));
  }
  EXPECT_TRUE(DeleteObject(source));
  EXPECT_EQ(vt::LiveGdiObjectCount(), live);
}

}  // namespace
