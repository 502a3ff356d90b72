/*
 * Checks the scale chosen for a screen size, the doubling ScaleLayout applies to a layout block,
 * and the registration of the three icon slots. Scale and slots are global state, so a test first
 * sets the screen or resets the theme state it relies on. The layout tests build a block by hand,
 * scale it in place and read the same records back.
 */
#include "theme/display_scale.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "theme/theme_state.h"

namespace {

TEST(DisplayScale, FollowsTheLongerScreenSide) {
  struct Case {
    int width, height, scale, low;
  };
  // The longer side decides, and 320 still counts as low resolution: 320x321 is one pixel past it
  // and gets scale 2.
  const Case cases[] = {
      // width height  scale low
      {240, 320, 1, 1},
      {320, 240, 1, 1},
      {480, 640, 2, 0},
      {640, 480, 2, 0},
      {320, 321, 2, 0},
  };
  for (const Case& c : cases) {
    SetDisplayScaleForScreen(c.width, c.height);
    EXPECT_EQ(DisplayScale.scaleX, c.scale) << c.width << "x" << c.height;
    EXPECT_EQ(DisplayScale.scaleY, c.scale) << c.width << "x" << c.height;
    EXPECT_EQ(DisplayScale.isLowResolution, c.low) << c.width << "x" << c.height;
  }
}

// One row of one view of one item, laid out as the builders do.
struct OneItemBlock {
  ThemeLayout header{1, 0};
  ThemeRow row{1, 0, 1, 0, nullptr};
  ThemeView view{1, 16, 16, 32, nullptr};
  ThemeItem item{};
  OneItemBlock() {
    // These pointers aim into this very object, so a copy would still refer to the original's
    // records.
    row.views = &view;
    view.items = &item;
  }
};
static_assert(sizeof(OneItemBlock) == LayoutBytesFor(1, 1, 1));

TEST(ScaleLayout, DoublesCoordinatesButNotIconSizes) {
  SetDisplayScaleForScreen(480, 640);
  OneItemBlock block;
  // iconLeft 5 becomes 10 and labelRight 75 becomes 150, while the 32x30 icon size stays.
  block.item = {6, 3, 1, 7, 0x10000, nullptr, 5, 17, 32, 30, 0xFFFFFF, 40, 16, 75, 32, 0x24, 9};
  ScaleLayout(&block.header);
  EXPECT_EQ(block.view.viewTop, 32);
  EXPECT_EQ(block.view.viewHeight, 32);
  EXPECT_EQ(block.view.viewBottom, 64);
  const ThemeItem& item = block.item;
  EXPECT_EQ(item.iconLeft, 10);
  EXPECT_EQ(item.iconTop, 34);
  EXPECT_EQ(item.iconWidth, 32);
  EXPECT_EQ(item.iconHeight, 30);
  EXPECT_EQ(item.labelLeft, 80);
  EXPECT_EQ(item.labelTop, 32);
  EXPECT_EQ(item.labelRight, 150);
  EXPECT_EQ(item.labelBottom, 64);
  EXPECT_EQ(item.transparentColor, 0xFFFFFFu);
  EXPECT_EQ(item.textFormat, 0x24u);
  EXPECT_EQ(item.hostValue, 9);
  EXPECT_EQ(block.header.rowCount, 1);
  EXPECT_EQ(block.row.viewCount, 1);
}

TEST(ScaleLayout, LeavesRowsWithoutViewsAlone) {
  SetDisplayScaleForScreen(480, 640);
  struct {
    ThemeLayout header{2, 0};
    ThemeRow rows[2] = {{1, 0, 0, 0, nullptr}, {1, 0, 0, 0, nullptr}};
  } block;
  // The comparison covers each byte of the block, padding included.
  std::vector<unsigned char> before(sizeof block);
  std::memcpy(before.data(), &block, sizeof block);
  ScaleLayout(&block.header);
  EXPECT_EQ(std::memcmp(before.data(), &block, sizeof block), 0);
}

TEST(SetThemeResources, NeedsAllThreeSlots) {
  ResetThemeState();
  HBITMAP a = nullptr, b = nullptr, c = nullptr, d = nullptr;
  EXPECT_EQ(SetThemeResources(&a, &b, &c), 1);
  // d is never registered, so a refused call that stored its arguments would show in the slots
  // below.
  EXPECT_EQ(SetThemeResources(&d, nullptr, &d), 0);
  EXPECT_EQ(SetThemeResources(nullptr, &d, &d), 0);
  EXPECT_EQ(SetThemeResources(&d, &d, nullptr), 0);
  EXPECT_EQ(gThemeResources.acIconSlot, &a);
  EXPECT_EQ(gThemeResources.batteryIconSlot, &b);
  EXPECT_EQ(gThemeResources.homeIconSlot, &c);
}

}  // namespace
