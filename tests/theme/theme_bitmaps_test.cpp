/*
 * Loads BMP files from the test device through LoadThemeFolderBitmap, LoadThemeBitmap and a whole
 * LoadTheme, and checks the size, pixels and ownership of what lands in a bitmap slot. The folder
 * loader builds its path from the global theme folder and image source, so those are set before it
 * runs. A failed load leaves the old handle alive in its slot, and the tests delete what they
 * still hold at the end. The last test draws a bitmap over a background colour, leaving out a key
 * colour.
 */
#include "theme/theme_bitmaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "theme/xml_theme.h"
#include "theme_fixture.h"

namespace vt::test {
namespace {

class ThemeBitmapsTest : public ThemeTest {
 protected:
  // Loads \Windows\Vantalo\default\name through the builders' loader.
  SIZE LoadFromDefaultFolder(const std::u16string& name, int32_t isVga, HBITMAP& slot) {
    // The path becomes \Windows\Vantalo\default\name; 16 and 7 are the text lengths without a
    // terminator.
    SetStateText(ThemeFolder, kThemeFolderChars, u"\\Windows\\Vantalo", 16);
    SetStateText(ThemeImageSource, kThemeImageSourceChars, u"default", 7);
    int32_t width = -1, height = -1;
    // On failure the caller gets whatever the loader wrote: 0 x 0 if it cleared the sizes, -1 x -1
    // if it left them alone.
    if (!LoadThemeFolderBitmap(&slot, name.c_str(), isVga, &width, &height)) return {width, height};
    EXPECT_EQ(BitmapSize(slot).cx, width);
    EXPECT_EQ(BitmapSize(slot).cy, height);
    return {width, height};
  }
};

TEST_F(ThemeBitmapsTest, FitsBitmapsToTheScreen) {
  struct Case {
    int screenWidth, screenHeight, fileWidth, fileHeight, isVga, width, height;
  };
  // A VGA file is halved on the low-resolution screen, rounding down (33 x 31 to 16 x 15), and a
  // plain file is doubled on the high-resolution one (16 to 32); the other two pairings keep the
  // file's size.
  const Case cases[] = {
      // screen    file     vga  result
      {240, 320, 33, 31, 1, 16, 15},
      {240, 320, 33, 31, 0, 33, 31},
      {480, 640, 16, 16, 0, 32, 32},
      {480, 640, 32, 32, 1, 32, 32},
      {240, 320, 1, 9, 1, 0, 0},  // halved to 0 x 4: no bitmap
      {240, 320, 9, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    UseScreen(c.screenWidth, c.screenHeight);
    PutIcon("icon.bmp", c.fileWidth, c.fileHeight);
    HBITMAP slot = nullptr;
    SIZE size = LoadFromDefaultFolder(u"icon.bmp", c.isVga, slot);
    EXPECT_EQ(size.cx, c.width) << c.screenWidth << " " << c.fileWidth << " vga " << c.isVga;
    EXPECT_EQ(size.cy, c.height) << c.screenWidth << " " << c.fileWidth << " vga " << c.isVga;
    DeleteObject(slot);
  }
}

TEST_F(ThemeBitmapsTest, CopiedPixelsKeepTheirPlace) {
  PutIcon("icon.bmp", 3, 2);
  HBITMAP slot = nullptr;
  LoadFromDefaultFolder(u"icon.bmp", 0, slot);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, slot);
  // Bmp24 gives the top-left pixel its own colour, so a flipped copy would show here. The red and
  // blue parts differ as well, so swapped channels would too.
  EXPECT_EQ(GetPixel(dc, 0, 0), 0x00123456u);
  EXPECT_EQ(GetPixel(dc, 2, 1), 0x00FF8040u);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(slot);
}

TEST_F(ThemeBitmapsTest, FailedLoadKeepsTheSlotAndReportsZeroSize) {
  PutIcon("good.bmp", 16, 16);
  // Begins with the BMP signature but holds no usable header, so this failure comes from decoding
  // rather than from a missing file.
  PutFile("\\Windows\\Vantalo\\default\\bad.bmp", "BM not really a bitmap");
  HBITMAP slot = nullptr;
  LoadFromDefaultFolder(u"good.bmp", 0, slot);
  HBITMAP old = slot;
  for (const char16_t* name : {u"missing.bmp", u"bad.bmp"}) {
    int32_t width = -1, height = -1;
    EXPECT_FALSE(LoadThemeFolderBitmap(&slot, name, 0, &width, &height));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(slot, old);
    EXPECT_EQ(BitmapSize(old).cx, 16) << "the old bitmap must still be alive";
  }
  int32_t width = -1, height = -1;
  EXPECT_FALSE(LoadThemeFolderBitmap(nullptr, u"good.bmp", 0, &width, &height));
  EXPECT_EQ(width, -1) << "a null slot leaves the sizes untouched";
  DeleteObject(slot);
}

TEST_F(ThemeBitmapsTest, ReplacingDeletesTheOldBitmapOnlyAfterTheNewOneIsReady) {
  PutIcon("a.bmp", 16, 16);
  PutIcon("b.bmp", 8, 8);
  HBITMAP slot = nullptr;
  LoadFromDefaultFolder(u"a.bmp", 0, slot);
  HBITMAP first = slot;
  EXPECT_EQ(LoadFromDefaultFolder(u"b.bmp", 0, slot).cx, 8);
  // A handle value can be handed out again once its bitmap is deleted, so deleting before loading
  // could make the two equal.
  EXPECT_NE(slot, first);
  EXPECT_EQ(BitmapSize(first).cx, -1) << "the replaced bitmap is deleted";
  DeleteObject(slot);
}

TEST_F(ThemeBitmapsTest, PathThatDoesNotFitIsNeverCutShort) {
  // A folder chosen so that ...\default\icon.bmp is 1023 characters: the path
  // of "icon.bmpX" is then 1024 and, cut to the buffer, would name icon.bmp.
  std::string folder;
  // \default\icon.bmp takes 17 characters, leaving 1006: six parts of 150 letters plus a backslash
  // use 906, and a last one of 99 letters uses the other 100. Short parts stay below the usual
  // 255-byte limit on a file name.
  for (size_t remaining = 1023 - std::string("\\default\\icon.bmp").size(); remaining > 0;) {
    const size_t n = std::min<size_t>(150, remaining - 1);
    folder += "\\" + std::string(n, 'd');
    remaining -= n + 1;
  }
  PutIcon("icon.bmp", 16, 16, folder + "\\default");
  const std::u16string wideFolder(folder.begin(), folder.end());
  ASSERT_TRUE(SetStateText(ThemeFolder, kThemeFolderChars, wideFolder.data(), wideFolder.size()));
  SetStateText(ThemeImageSource, kThemeImageSourceChars, u"default", 7);
  HBITMAP slot = nullptr;
  int32_t width = -1, height = -1;
  ASSERT_TRUE(LoadThemeFolderBitmap(&slot, u"icon.bmp", 0, &width, &height)) << "the 1023-character path loads";
  DeleteObject(slot);
  // Cleared so that the null check below can show that nothing was loaded.
  slot = nullptr;
  EXPECT_FALSE(LoadThemeFolderBitmap(&slot, u"icon.bmpX", 0, &width, &height));
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(width, 0);
}

TEST_F(ThemeBitmapsTest, LoadThemeBitmapReadsTheNamedSetWhateverTheThemeFolder) {
  // One name in three sizes tells which file was read: 16 from the default set, 10 from night. 12
  // must not appear, although ThemeFolder points at the card.
  PutIcon("cpu.bmp", 16, 16);
  PutIcon("cpu.bmp", 10, 10, "\\Windows\\Vantalo\\night");
  PutIcon("cpu.bmp", 12, 12, "\\Storage Card\\Themes\\default");
  SetStateText(ThemeFolder, kThemeFolderChars, u"\\Storage Card\\Themes", 20);
  HBITMAP slot = nullptr;
  LoadThemeBitmap(&slot, u"cpu.bmp", nullptr, 0);
  EXPECT_EQ(BitmapSize(slot).cx, 16);
  LoadThemeBitmap(&slot, u"cpu.bmp", u"night", 0);
  EXPECT_EQ(BitmapSize(slot).cx, 10);
  HBITMAP kept = slot;
  LoadThemeBitmap(&slot, u"gone.bmp", u"night", 0);
  EXPECT_EQ(slot, kept);
  LoadThemeBitmap(nullptr, u"cpu.bmp", nullptr, 0);  // no slot: nothing happens
  DeleteObject(slot);
}

// A VGA bitmap of one pixel's width or height halves to a side of 0 on a
// low-resolution screen: it is no icon, in the block or in a slot, and the
// slots keep what they held.
TEST_F(ThemeBitmapsTest, VgaBitmapHalvedToNothingIsNoIcon) {
  PutIcon("tall.bmp", 1, 9);
  PutIcon("wide.bmp", 9, 1);
  PutFile("\\Windows\\Vantalo\\default.xml",
          "<Window><Row><View>"
          "<Item class='battery_ac_icons'><image src='tall.bmp' vga='1'/></Item>"
          "<Item class='memory_data' type='lefticon'><image src='wide.bmp' vga='1'/></Item>"
          "<Item class='memory_program'><image src='tall.bmp' vga='1'/></Item>"
          "<Item class='mobile_operator_homezone'><image src='wide.bmp' vga='1'/></Item>"
          "</View></Row></Window>");
  RegisterSlots();
  // No file here is 3 x 3, so the size identifies this bitmap. The registered slot is the address
  // of acSlot_, so a handle stored after RegisterSlots is still the one at stake.
  HBITMAP held = CreateBitmap(3, 3, 1, 16, nullptr);
  acSlot_ = held;
  ThemeLayout* layout = nullptr;
  int32_t bytes = 0;
  LoadTheme(&layout, &bytes);
  Keep(layout);
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(layout->rowCount, 1);
  ASSERT_EQ(ViewAt(layout, 0, 0).itemCount, 2) << "both lefticon items are dropped";
  for (int i = 0; i < 2; ++i) {
    const ThemeItem& item = ItemAt(layout, 0, 0, i);
    SCOPED_TRACE(item.itemClass);
    EXPECT_EQ(item.kind, 6) << "a value text without its icon";
    EXPECT_EQ(item.bitmap, nullptr);
    EXPECT_EQ(item.flags & FlagSharedBitmap, 0u);
    EXPECT_EQ(item.iconWidth, 0);
    EXPECT_EQ(item.iconHeight, 0);
  }
  EXPECT_EQ(ItemAt(layout, 0, 0, 0).itemClass, 8);
  EXPECT_EQ(ItemAt(layout, 0, 0, 1).itemClass, 4);
  EXPECT_EQ(acSlot_, held);
  EXPECT_EQ(BitmapSize(held).cx, 3) << "the slot's bitmap is still alive";
  EXPECT_EQ(homeSlot_, nullptr);

  // The direct loader follows the same rule: 1 x 9 halves to 0 x 4, and the slot keeps its bitmap.
  LoadThemeBitmap(&acSlot_, u"tall.bmp", nullptr, 1);
  EXPECT_EQ(acSlot_, held);
  DeleteObject(held);
}

TEST_F(ThemeBitmapsTest, ComposeOnBackgroundLeavesOutTheKeyColour) {
  const COLORREF white = 0xFFFFFF, red = 0x0000FF, nearBlack = 0x020202, blue = 0xFF0000;
  struct Case {
    COLORREF left, right;
    int32_t nearBlackKey;
    COLORREF expectLeft, expectRight;
  };
  // nearBlackKey picks the colour that gives way to the background: 0 means white, 1 means
  // 0x020202. White thus turns blue with key 0 and survives with key 1.
  const Case cases[] = {
      // source         key  result
      {white, red, 0, blue, red},
      {white, red, 1, white, red},
      {nearBlack, red, 1, blue, red},
  };
  for (const Case& c : cases) {
    const COLORREF pixels[2] = {c.left, c.right};
    // 32 bits per pixel store 0x020202 exactly, whereas 5 or 6 bits per channel would round it.
    HBITMAP source = CreateBitmap(2, 1, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, source);
    SetPixel(dc, 0, 0, pixels[0]);
    SetPixel(dc, 1, 0, pixels[1]);
    // GDI lets a bitmap be selected into only one device context at a time, so the source is
    // released before ComposeOnBackground gets it.
    SelectObject(dc, old);
    HBITMAP composed = ComposeOnBackground(source, blue, c.nearBlackKey);
    ASSERT_NE(composed, nullptr);
    BITMAP info{};
    GetObjectW(composed, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 2);
    EXPECT_EQ(info.bmBitsPixel, 32);
    old = SelectObject(dc, composed);
    EXPECT_EQ(GetPixel(dc, 0, 0), c.expectLeft) << "key " << c.nearBlackKey;
    EXPECT_EQ(GetPixel(dc, 1, 0), c.expectRight);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(BitmapSize(source).cx, 2) << "the source stays the caller's";
    DeleteObject(source);
    DeleteObject(composed);
  }
}

}  // namespace
}  // namespace vt::test
