/*
 * Checks the layout that BuildDefaultTheme returns, field by field, against a table of its 18
 * items. Each test sets up the icon files and the bitmap slots first and builds the theme
 * afterwards, since the result depends on both. The first test pins the whole memory block with
 * its offsets; the others take the same table and change only what missing, unregistered,
 * oversized or scaled icons should alter.
 */
#include "theme/default_theme.h"

#include <gtest/gtest.h>

#include "theme_fixture.h"

namespace vt::test {
namespace {

// Where an item's bitmap comes from: none, a bitmap handle held by the item itself, or one of the
// two shared slots that items refer to by address.
enum Bitmap { None, Own, Ac, Home };

// The members follow the columns of the table below. An ExpectedItem made with {} has all fields 0
// and no bitmap, which is how the tests describe an empty cell.
struct ExpectedItem {
  int32_t kind, itemClass, tap, hold;
  uint32_t flags;
  Bitmap bitmap;
  int32_t iconLeft, iconTop, iconWidth, iconHeight;
  COLORREF transparent;
  int32_t labelLeft, labelTop, labelRight, labelBottom;
  uint32_t format;
};

// The built-in theme with every icon present at 16 x 16 on a 240 x 320 screen.
constexpr ExpectedItem kBuiltIn[18] = {
    // kind cls tap hold flags  bitmap left top w  h   transparent  label l  t   r    b   format
    {1, 1, 6, 7, 0x100, Ac, 5, 2, 16, 16, 0x326496, 0, 0, 0, 0, 0},
    {4, 3, 1, 0, 0, Own, 28, 4, 33, 16, 0xFFFFFF, 66, 0, 101, 16, 0x24},
    {6, 4, 2, 9, 0x100, Home, 101, 3, 16, 16, 0x020202, 101, 0, 181, 16, 0x24},
    {6, 7, 3, 8, 0, None, 0, 0, 0, 0, 0, 182, 0, 238, 16, 0x26},
    {1, 14, 6, 0, 0, Own, 5, 19, 16, 16, 0xFFFFFF, 0, 0, 0, 0, 0},
    {6, 14, 0, 0, 0, None, 0, 0, 0, 0, 0, 28, 16, 240, 32, 0x24},
    {1, 15, 6, 0, 0, Own, 7, 18, 16, 16, 0xFFFFFF, 0, 0, 0, 0, 0},
    {6, 15, 0, 0, 0, None, 0, 0, 0, 0, 0, 28, 16, 240, 32, 0x24},
    {1, 16, 6, 0, 0, Own, 5, 18, 16, 16, 0xFFFFFF, 0, 0, 0, 0, 0},
    {6, 16, 0, 0, 0, None, 0, 0, 0, 0, 0, 28, 16, 240, 32, 0x24},
    {5, 17, 0, 0, 0, Own, 28, 34, 16, 16, 0x010101, 41, 32, 75, 48, 0x24},
    {3, 8, 0, 0, 0, Own, 78, 35, 16, 16, 0xFFFFFF, 93, 32, 132, 48, 0x24},
    {3, 11, 4, 0, 0, Own, 133, 35, 16, 16, 0xFFFFFF, 144, 32, 180, 48, 0x24},
    {6, 12, 5, 0, 0, None, 0, 0, 0, 0, 0, 181, 32, 238, 48, 0x26},
    {3, 13, 0, 0, 0, Own, 28, 34, 16, 16, 0xFFFFFF, 41, 32, 75, 48, 0x24},
    {3, 9, 0, 0, 0, Own, 78, 35, 16, 16, 0xFFFFFF, 93, 32, 132, 48, 0x24},
    {3, 10, 0, 0, 0, Own, 133, 35, 16, 16, 0xFFFFFF, 145, 32, 180, 48, 0x24},
    {6, 12, 5, 0, 0, None, 0, 0, 0, 0, 0, 181, 32, 238, 48, 0x26},
};

// Finds items by their place in the block, counted through all views, so that index i here matches
// kBuiltIn[i]. The views hold 4, 2, 2, 2, 4 and 4 items in that order; index 4 is thus the first
// item of the second view.
class DefaultThemeTest : public ThemeTest {
 protected:
  ThemeItem* Items(ThemeLayout* layout) {
    // The items follow an 8-byte header and nine records of 20 bytes, three rows and six views: 8
    // + 180 = 188.
    return reinterpret_cast<ThemeItem*>(reinterpret_cast<char*>(layout) + 8 + 20 * 9);
  }
  void ExpectItem(ThemeLayout* layout, int index, const ExpectedItem& e) {
    const ThemeItem& item = Items(layout)[index];
    SCOPED_TRACE("item " + std::to_string(index));
    EXPECT_EQ(item.kind, e.kind);
    EXPECT_EQ(item.itemClass, e.itemClass);
    EXPECT_EQ(item.tapAction, e.tap);
    EXPECT_EQ(item.holdAction, e.hold);
    EXPECT_EQ(item.flags, e.flags);
    switch (e.bitmap) {
      case None: EXPECT_EQ(item.bitmap, nullptr); break;
      // The expected icon width also serves as the width of the bitmap, so this holds only where
      // the icon fits and is not scaled.
      case Own: EXPECT_EQ(BitmapSize(item.bitmap).cx, e.iconWidth); break;
      // A shared item holds the address of the slot variable, not the bitmap in it, hence the cast
      // and the comparison with &acSlot_.
      case Ac: EXPECT_EQ(reinterpret_cast<void*>(item.bitmap), &acSlot_); break;
      case Home: EXPECT_EQ(reinterpret_cast<void*>(item.bitmap), &homeSlot_); break;
    }
    EXPECT_EQ(item.iconLeft, e.iconLeft);
    EXPECT_EQ(item.iconTop, e.iconTop);
    EXPECT_EQ(item.iconWidth, e.iconWidth);
    EXPECT_EQ(item.iconHeight, e.iconHeight);
    EXPECT_EQ(item.transparentColor, e.transparent);
    EXPECT_EQ(item.labelLeft, e.labelLeft);
    EXPECT_EQ(item.labelTop, e.labelTop);
    EXPECT_EQ(item.labelRight, e.labelRight);
    EXPECT_EQ(item.labelBottom, e.labelBottom);
    EXPECT_EQ(item.textFormat, e.format);
    EXPECT_EQ(item.hostValue, 0);
  }
};

TEST_F(DefaultThemeTest, WithAllIconsEqualsTheTables) {
  PutAllIcons();
  RegisterSlots();
  ThemeLayout* layout = Keep(BuildDefaultTheme());
  ASSERT_NE(layout, nullptr);
  // 188 bytes before the items plus 18 items of 68 bytes: 188 + 1224 = 1412.
  EXPECT_EQ(LayoutBlockSize, 1412);
  EXPECT_EQ(layout->rowCount, 3);
  EXPECT_EQ(layout->reserved, 240);
  char* base = reinterpret_cast<char*>(layout);
  // The view records start after the header and three rows, 8 + 3 * 20 = 68. Each row points past
  // the views of the rows before it: 68 + 1 * 20 = 88 and 88 + 3 * 20 = 148.
  const int viewOffsets[3] = {68, 88, 148};
  const int viewCounts[3] = {1, 3, 2};
  for (int r = 0; r < 3; ++r) {
    const ThemeRow& row = RowAt(layout, r);
    EXPECT_EQ(row.visible, 1);
    EXPECT_EQ(row.reserved, 0);
    EXPECT_EQ(row.viewCount, viewCounts[r]);
    EXPECT_EQ(row.currentView, 0);
    EXPECT_EQ(reinterpret_cast<char*>(row.views) - base, viewOffsets[r]);
  }
  struct View {
    int items, top, height, bottom, offset;
  };
  // Views of one row share the same band of the screen, such as 16 to 32 for the three of the
  // second row. Each offset adds the items of the view before: 188 + 4 * 68 = 460, then 460 + 2 *
  // 68 = 596.
  const View views[6] = {{4, 0, 16, 16, 188},   {2, 16, 16, 32, 460},  {2, 16, 16, 32, 596},
                         {2, 16, 16, 32, 732},  {4, 32, 16, 48, 868},  {4, 32, 16, 48, 1140}};
  auto* viewRecords = reinterpret_cast<ThemeView*>(base + 68);
  for (int v = 0; v < 6; ++v) {
    EXPECT_EQ(viewRecords[v].itemCount, views[v].items);
    EXPECT_EQ(viewRecords[v].viewTop, views[v].top);
    EXPECT_EQ(viewRecords[v].viewHeight, views[v].height);
    EXPECT_EQ(viewRecords[v].viewBottom, views[v].bottom);
    EXPECT_EQ(reinterpret_cast<char*>(viewRecords[v].items) - base, views[v].offset);
  }
  for (int i = 0; i < 18; ++i) ExpectItem(layout, i, kBuiltIn[i]);
  EXPECT_EQ(BitmapSize(acSlot_).cx, 16);
  // The battery slot is filled as well, though no item in the table refers to it.
  EXPECT_EQ(BitmapSize(batterySlot_).cx, 16);
  EXPECT_EQ(BitmapSize(homeSlot_).cx, 16);
  EXPECT_EQ(ThemeFolder, std::u16string(u"\\Windows\\Vantalo"));
  EXPECT_EQ(ThemeImageSource, std::u16string(u"default"));
}

TEST_F(DefaultThemeTest, WithoutIconsLeavesEmptyCellsAndValueTexts) {
  RegisterSlots();
  ThemeLayout* layout = Keep(BuildDefaultTheme());
  ASSERT_NE(layout, nullptr);
  for (int i = 0; i < 18; ++i) {
    ExpectedItem e = kBuiltIn[i];
    // An item that is nothing but an icon becomes an empty cell without it.
    if (e.kind == KindLeftIcon) {
      e = {};  // 0.0.0 and the three call-time icons: all fields 0
    } else {
      // Items with a text keep their kind, actions, label and format and lose only the icon
      // fields. The flag 0x100 stands in the table only on the two items that use a shared slot,
      // so it goes too.
      e.flags = 0;
      e.bitmap = None;
      e.iconLeft = e.iconTop = e.iconWidth = e.iconHeight = 0;
      e.transparent = 0;
    }
    ExpectItem(layout, i, e);
  }
  EXPECT_EQ(acSlot_, nullptr);
  EXPECT_EQ(batterySlot_, nullptr);
}

// The icon files are all there, but no slot is registered. The two items that depend on a slot
// come out as if their icon were missing, while item 1, which holds its own bitmap, is unchanged.
TEST_F(DefaultThemeTest, WithoutRegistrationTheSlotIconsAreMissing) {
  PutAllIcons();
  ThemeLayout* layout = Keep(BuildDefaultTheme());
  ASSERT_NE(layout, nullptr);
  ExpectItem(layout, 0, {});
  ExpectedItem home = kBuiltIn[2];
  home.flags = 0;
  home.bitmap = None;
  home.iconLeft = home.iconTop = home.iconWidth = home.iconHeight = 0;
  home.transparent = 0;
  ExpectItem(layout, 2, home);
  ExpectItem(layout, 1, kBuiltIn[1]);
}

// Each case replaces one icon file by one of another size and looks at the item that uses it. The
// first two cases mark the limit for the battery background: 33 pixels wide still fits, 34 does
// not.
TEST_F(DefaultThemeTest, OversizedIconsDoNotFit) {
  struct Case {
    const char* file;
    int width, height;
    int item;
    bool fits;
  };
  const Case cases[] = {
      // file             w   h  item fits
      {"Battery_BG.bmp", 33, 16, 1, true},
      {"Battery_BG.bmp", 34, 16, 1, false},
      {"HomeIcon.bmp", 17, 16, 2, false},
      {"cpu.bmp", 16, 17, 10, false},
      {"Calls_Out.bmp", 17, 16, 4, false},
      {"Icon_AC.bmp", 16, 17, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + std::string(" ") + std::to_string(c.width) + "x" + std::to_string(c.height));
    UseScreen(240, 320);
    ResetThemeState();
    // Cleared by hand so that a slot filled in the case before cannot pass for one filled in this
    // case.
    acSlot_ = batterySlot_ = homeSlot_ = nullptr;
    PutAllIcons();
    // Comes after PutAllIcons so that this size is the one that remains for the file.
    PutIcon(c.file, c.width, c.height);
    RegisterSlots();
    ThemeLayout* layout = Keep(BuildDefaultTheme());
    const ThemeItem& item = Items(layout)[c.item];
    EXPECT_EQ(item.iconWidth, c.fits ? c.width : 0);
    // A fitting icon needs only the width check above; the rest describes icons that were turned
    // down.
    if (c.fits) continue;
    const ExpectedItem& e = kBuiltIn[c.item];
    if (e.kind == KindLeftIcon) {
      EXPECT_EQ(item.kind, 0);
      EXPECT_EQ(item.itemClass, 0);
    } else {
      EXPECT_EQ(item.kind, e.kind);
      // An item with a text keeps its kind and label when its icon is turned down.
      EXPECT_EQ(item.labelRight, e.labelRight);
    }
    if (c.item == 0) {
      // Loaded but too large: the slot is named, the item stays an empty cell.
      EXPECT_EQ(item.flags, FlagSharedBitmap);
      EXPECT_EQ(reinterpret_cast<void*>(item.bitmap), &acSlot_);
    } else if (e.bitmap == Own) {
      EXPECT_EQ(BitmapSize(item.bitmap).cx, c.width) << "a loaded bitmap that does not fit stays in the item";
    } else {
      // Reached by the home icon alone: unlike item 0, its item names neither the slot nor the
      // flag once the icon is too large.
      EXPECT_EQ(item.bitmap, nullptr);
      EXPECT_EQ(item.flags, 0u);
    }
  }
}

// A screen of 480 x 640 is twice the size of the table's, so each expected number is the table's
// doubled: the battery item's left edge goes from 28 to 56 and its label's right edge from 101 to
// 202.
TEST_F(DefaultThemeTest, OnAVgaScreenIconsArriveDoubledAndCoordinatesScale) {
  UseScreen(480, 640);
  PutAllIcons();
  RegisterSlots();
  ThemeLayout* layout = Keep(BuildDefaultTheme());
  ASSERT_NE(layout, nullptr);
  // Stays at 240, as on the small screen; this field does not scale.
  EXPECT_EQ(layout->reserved, 240);
  const ThemeItem& battery = ItemAt(layout, 0, 0, 1);
  EXPECT_EQ(battery.iconLeft, 56);
  EXPECT_EQ(battery.iconTop, 8);
  EXPECT_EQ(battery.iconWidth, 66);
  EXPECT_EQ(battery.iconHeight, 32);
  EXPECT_EQ(battery.labelLeft, 132);
  EXPECT_EQ(battery.labelTop, 0);
  EXPECT_EQ(battery.labelRight, 202);
  EXPECT_EQ(battery.labelBottom, 32);
  EXPECT_EQ(ViewAt(layout, 2, 0).viewTop, 64);
  EXPECT_EQ(ViewAt(layout, 2, 1).viewBottom, 96);
  for (int i = 0; i < 18; ++i) {
    // Picks the items with a 16-pixel icon. The battery background, 33 wide, is checked above, and
    // items without an icon have width 0.
    if (kBuiltIn[i].iconWidth == 16) {
      EXPECT_EQ(Items(layout)[i].iconWidth, 32) << "item " << i;
    }
  }
}

}  // namespace
}  // namespace vt::test
