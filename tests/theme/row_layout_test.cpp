/*
 * Tests the passes that run over a finished layout block and change it in place: rebasing its
 * pointers, applying stored row views, compacting hidden rows and cells, and restacking rows with
 * a new line height. Most tests describe rows, views and items as plans, and Block turns these
 * into contiguous memory like a builder's. The passes find their way by counts and pointers, so
 * both have to be consistent before a call. Scale and the VGA flag are globals that affect the
 * distances, which is why some cases set them before each run.
 */
#include "theme/row_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "theme/default_theme.h"
#include "theme_fixture.h"

namespace vt::test {
namespace {

// Describes one view; Block derives the item count, the bottom edge and the item pointer from it.
struct ViewPlan {
  int32_t top, height;
  std::vector<ThemeItem> items;
};
using RowPlan = std::vector<ViewPlan>;

// A block laid out as the builders lay it out, in memory of exactly its size,
// so that any read past its end is caught by the address sanitizer.
class Block {
 public:
  // Makes two passes over the plans: the first counts views and items, because the view and item
  // arrays can be placed only when the totals are known, and the second fills the three arrays in
  // step.
  explicit Block(const std::vector<RowPlan>& rows) {
    size_t views = 0, items = 0;
    for (const RowPlan& row : rows) {
      views += row.size();
      for (const ViewPlan& view : row) items += view.items.size();
    }
    size_ = LayoutBytesFor(rows.size(), views, items);
    bytes_ = std::make_unique<unsigned char[]>(size_);
    std::memset(bytes_.get(), 0, size_);
    layout()->rowCount = static_cast<int32_t>(rows.size());
    ThemeRow* row = LayoutRows(layout());
    auto* view = reinterpret_cast<ThemeView*>(row + rows.size());
    auto* item = reinterpret_cast<ThemeItem*>(view + views);
    // The view and item cursors run on across rows. A row without views therefore gets a non-null
    // pointer to whatever comes next, so viewCount, not the pointer, tells whether it has any.
    for (const RowPlan& plan : rows) {
      *row++ = {1, 0, static_cast<int32_t>(plan.size()), 0, view};
      for (const ViewPlan& v : plan) {
        *view++ = {static_cast<int32_t>(v.items.size()), v.top, v.height, v.top + v.height, item};
        for (const ThemeItem& i : v.items) *item++ = i;
      }
    }
  }
  ThemeLayout* layout() { return reinterpret_cast<ThemeLayout*>(bytes_.get()); }
  size_t size() const { return size_; }

 private:
  size_t size_;
  std::unique_ptr<unsigned char[]> bytes_;
};

// An item with an icon and a label in a view starting at top.
ThemeItem Cell(int32_t kind, int32_t top, int32_t iconLeft = 28, int32_t labelLeft = 44, int32_t labelRight = 80) {
  // Kind 0 still gets a full geometry, since CompactLayout compares a hidden cell's edges with
  // those of a possible donor. The defaults give a 16-pixel icon at 28 and a label from 44 to 80.
  ThemeItem item{};
  item.kind = kind;
  item.itemClass = ClassMemoryData;
  item.iconLeft = iconLeft;
  item.iconTop = top;
  item.iconWidth = item.iconHeight = 16;
  item.labelLeft = labelLeft;
  item.labelTop = top;
  item.labelRight = labelRight;
  item.labelBottom = top + 16;
  return item;
}

class RowLayoutTest : public ThemeTest {
 protected:
  // Value n covers rows 5n to 5n + 4 with six bits for each row: the lowest says visible, the five
  // above it give the view.
  void SetRowView(int n, DWORD value) {
    WCHAR name[16];
    StringCchPrintfW(name, 16, u"RowView%d", n);
    ASSERT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, name, value)));
  }
};

TEST_F(RowLayoutTest, RebaseRecomputesPointersOfAByteCopy) {
  PutAllIcons();
  ThemeLayout* built = Keep(BuildDefaultTheme());
  // 64-bit elements give the copy suitable alignment; 1412 / 8 + 1 = 177 of them hold 1416 bytes,
  // enough for the block.
  std::vector<uint64_t> storage(LayoutBlockSize / 8 + 1);
  auto* copy = reinterpret_cast<ThemeLayout*>(storage.data());
  std::memcpy(copy, built, LayoutBlockSize);
  HostClassEntry table[kItemClassCount];
  // The two fields differ so that the checks can tell which one reaches hostValue, and 1000 + c
  // shows which entry was used.
  for (int32_t c = 0; c < kItemClassCount; ++c) table[c] = {-1, 1000 + c};
  EXPECT_EQ(RebaseLayout(copy, table), copy);
  // Until it is rebased, the copy still points into the original block, so each pointer has to
  // move by exactly this distance.
  const intptr_t shift = reinterpret_cast<char*>(copy) - reinterpret_cast<char*>(built);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(reinterpret_cast<char*>(RowAt(copy, r).views), reinterpret_cast<char*>(RowAt(built, r).views) + shift);
    for (int v = 0; v < RowAt(copy, r).viewCount; ++v) {
      EXPECT_EQ(reinterpret_cast<char*>(ViewAt(copy, r, v).items),
                reinterpret_cast<char*>(ViewAt(built, r, v).items) + shift);
      for (int i = 0; i < ViewAt(copy, r, v).itemCount; ++i) {
        const ThemeItem& item = ItemAt(copy, r, v, i);
        EXPECT_EQ(item.hostValue, 1000 + item.itemClass) << r << "." << v << "." << i;
      }
    }
  }
  // Item 1 of row 1's first view has class 14, hence entry 14 and the value 1014.
  EXPECT_EQ(ItemAt(copy, 1, 0, 1).hostValue, 1014);
  // Without icons the call-time icons are empty cells of class 0: entry 0.
  ResetThemeState();
  UseScreen(240, 320);
  ThemeLayout* bare = Keep(BuildDefaultTheme());
  RebaseLayout(bare, table);
  EXPECT_EQ(ItemAt(bare, 1, 0, 0).kind, KindEmpty);
  // Empty cells are filled too, so the host's table needs a usable entry 0.
  EXPECT_EQ(ItemAt(bare, 1, 0, 0).hostValue, 1000);
}

TEST_F(RowLayoutTest, RowViewsSetVisibilityAndViewFiveRowsPerValue) {
  const RowPlan threeViews = {{0, 16, {}}, {0, 16, {}}, {0, 16, {}}};
  Block block(std::vector<RowPlan>(7, threeViews));
  ThemeLayout* layout = block.layout();
  // View 31 does not exist in a row of three. Starting from 1 shows that such a number leaves
  // currentView as it was, while the visible bit of the same row is still applied.
  RowAt(layout, 3).currentView = 1;
  // 0x45 is binary 1 000101: row 0 has its visible bit set and view 2, and row 1, from bit 6 on,
  // is visible with view 0. 0x3E << 18 lands in row 3 with the visible bit clear and view 31.
  SetRowView(0, 0x45 | (0x3Eu << 18));  // row 0 view 2, row 1 view 0, row 3 view 31 hidden
  SetRowView(1, 0x3);                     // row 5 view 1
  SetRowView(3, 0x0);                     // after a missing value: never read
  ApplyRowViews(layout);
  struct Expect {
    int visible, view;
  };
  const Expect expected[7] = {{1, 2}, {1, 0}, {0, 0}, {0, 1}, {0, 0}, {1, 1}, {0, 0}};
  for (int r = 0; r < 7; ++r) {
    if (r == 6) {
      EXPECT_EQ(RowAt(layout, r).visible, 0) << "RowView1 covers rows 5 to 9";
      continue;
    }
    EXPECT_EQ(RowAt(layout, r).visible, expected[r].visible) << "row " << r;
    EXPECT_EQ(RowAt(layout, r).currentView, expected[r].view) << "row " << r;
  }
  // A null layout is accepted and ignored.
  ApplyRowViews(nullptr);
}

TEST_F(RowLayoutTest, RowViewsStopAtTheFirstMissingValue) {
  Block block(std::vector<RowPlan>(12, RowPlan{{0, 16, {}}, {0, 16, {}}}));
  SetRowView(1, 0);
  ApplyRowViews(block.layout());
  for (int r = 0; r < 12; ++r) EXPECT_EQ(RowAt(block.layout(), r).visible, 1) << "without RowView0 nothing changes";
  // A stored 0 is not the same as a missing value: it hides rows 0 to 4, and reading goes on to
  // RowView1.
  SetRowView(0, 0);
  SetRowView(2, 0x3 | (0x3 << 6));
  ApplyRowViews(block.layout());
  EXPECT_EQ(RowAt(block.layout(), 4).visible, 0);
  EXPECT_EQ(RowAt(block.layout(), 5).visible, 0) << "RowView1 hides rows 5 to 9";
  EXPECT_EQ(RowAt(block.layout(), 10).visible, 1) << "RowView2 lies past a missing RowView1";
}

TEST_F(RowLayoutTest, CompactClosesUpAnEmptyRow) {
  Block block({{{0, 16, {Cell(3, 0)}}},
               {{16, 16, {Cell(0, 16), Cell(0, 16)}}, {16, 16, {Cell(0, 16)}}},
               {{32, 16, {Cell(3, 32), Cell(0, 32)}}, {32, 16, {Cell(6, 32)}}},
               {{48, 16, {Cell(3, 48)}}}});
  ThemeLayout* layout = block.layout();
  // Row 1 has nothing but hidden items in both views, so it is emptied and the rows below move up
  // by its 16 pixels. Row 2 keeps its place in the array because one visible item in a view is
  // enough.
  CompactLayout(layout);
  EXPECT_EQ(RowAt(layout, 0).viewCount, 1);
  EXPECT_EQ(ViewAt(layout, 0, 0).viewTop, 0);
  EXPECT_EQ(ItemAt(layout, 0, 0, 0).iconTop, 0);
  EXPECT_EQ(RowAt(layout, 1).viewCount, 0);
  EXPECT_EQ(ViewAt(layout, 1, 0).itemCount, 0);
  EXPECT_EQ(ViewAt(layout, 1, 0).viewTop, 16) << "emptied views keep their geometry";
  for (int v = 0; v < 2; ++v) {
    EXPECT_EQ(ViewAt(layout, 2, v).viewTop, 16);
    EXPECT_EQ(ViewAt(layout, 2, v).viewHeight, 16);
    EXPECT_EQ(ViewAt(layout, 2, v).viewBottom, 32);
  }
  const ThemeItem& moved = ItemAt(layout, 2, 0, 0);
  // The items move with their view: 32 - 16 = 16.
  EXPECT_EQ(moved.iconTop, 16);
  EXPECT_EQ(moved.labelTop, 16);
  EXPECT_EQ(moved.labelBottom, 32);
  EXPECT_EQ(ItemAt(layout, 3, 0, 0).iconTop, 32);
  EXPECT_EQ(ViewAt(layout, 3, 0).viewBottom, 48);
}

TEST_F(RowLayoutTest, RowWithoutViewsShiftsByTheLoadersRowHeight) {
  struct Case {
    int screenWidth, screenHeight, isVga, shift;
  };
  const Case cases[] = {
      // screen   vga shift
      {240, 320, 0, 16},
      {480, 640, 0, 32},
      {240, 320, 1, 32},
      {480, 640, 1, 32},
  };
  for (const Case& c : cases) {
    // Either the screen scale or the VGA flag is enough for a shift of 32, and both together do
    // not double it again.
    SetDisplayScaleForScreen(c.screenWidth, c.screenHeight);
    ThemeIsVga = c.isVga;
    // The row without views points at the next row's first view (40 high):
    // that is not its own record and must not be measured.
    Block block({{{0, 16, {Cell(3, 0)}}}, {}, {{100, 40, {Cell(3, 100)}}}});
    CompactLayout(block.layout());
    EXPECT_EQ(ViewAt(block.layout(), 2, 0).viewTop, 100 - c.shift) << c.screenWidth << " vga " << c.isVga;
  }
  // Both globals would otherwise keep the last case's values for the block below.
  ThemeIsVga = 0;
  SetDisplayScaleForScreen(240, 320);
  // Last in the block, its views pointer is the end of the block.
  Block tail({{{0, 16, {Cell(3, 0)}}}, {}});
  CompactLayout(tail.layout());
  EXPECT_EQ(RowAt(tail.layout(), 1).viewCount, 0);
}

TEST_F(RowLayoutTest, HiddenCellTakesTheNearestFittingDonor) {
  // Row of four views, two items each; the cell is item 1 of view 2.
  struct Case {
    bool fitsInView1, fitsInView0, fitsInView3;
    int donorView;  // -1: none
  };
  // Earlier views are searched first, from the nearest backwards, and later ones only after that:
  // with views 0 and 3 both fitting, view 0 wins although view 3 is closer.
  const Case cases[] = {
      // view 1 view 0 view 3  donor
      {true, true, true, 1},
      {false, true, true, 0},
      {false, false, true, 3},
      {false, false, false, -1},
  };
  for (const Case& c : cases) {
    auto donor = [](bool fits, int32_t tag) {
      // The hidden cell ends at 160, so a label that ends at 161 is one pixel too wide to fit.
      ThemeItem item = Cell(3, 0, 100, 120, fits ? 160 : 161);
      // The tag is 10 plus the view number and travels with the copied item, which reveals the
      // donor.
      item.hostValue = tag;
      return item;
    };
    Block block({{{0, 16, {Cell(3, 0), donor(c.fitsInView0, 10)}},
                  {0, 16, {Cell(3, 0), donor(c.fitsInView1, 11)}},
                  {0, 16, {Cell(3, 0), Cell(0, 0, 100, 120, 160)}},
                  {0, 16, {Cell(3, 0), donor(c.fitsInView3, 13)}}}});
    CompactLayout(block.layout());
    const ThemeItem& cell = ItemAt(block.layout(), 0, 2, 1);
    if (c.donorView < 0) {
      EXPECT_EQ(cell.kind, KindEmpty);
    } else {
      EXPECT_EQ(cell.kind, KindIconValue);
      EXPECT_EQ(cell.hostValue, 10 + c.donorView);
    }
  }
}

TEST_F(RowLayoutTest, DonorMayStartAtMostFourPixelsLeftOfTheCell) {
  struct Case {
    int scale;
    int32_t iconShift, labelShift, rightShift;
    bool taken;
  };
  // The shifts are relative to a cell with its icon at 100 and its label from 120 to 160. Starting
  // further right or ending earlier is fine, but the right edge may not pass the cell's by even
  // one pixel. At scale 2 a shift of -9 still passes and -10 does not, which matches integer
  // division by the scale: -9 / 2 is -4 and -10 / 2 is -5.
  const Case cases[] = {
      // scale icon label right taken
      {1, -4, 0, 0, true},
      {1, -5, 0, 0, false},
      {1, 0, -4, 0, true},
      {1, 0, -5, 0, false},
      {1, 0, 0, 1, false},
      {1, 30, 20, -10, true},
      {2, -9, -9, 0, true},
      {2, -10, 0, 0, false},
  };
  for (const Case& c : cases) {
    SetDisplayScaleForScreen(c.scale == 1 ? 240 : 480, c.scale == 1 ? 320 : 640);
    Block block({{{0, 16, {Cell(3, 0), Cell(3, 0, 100 + c.iconShift, 120 + c.labelShift, 160 + c.rightShift)}},
                  {0, 16, {Cell(3, 0), Cell(0, 0, 100, 120, 160)}}}});
    CompactLayout(block.layout());
    EXPECT_EQ(ItemAt(block.layout(), 0, 1, 1).kind, c.taken ? KindIconValue : KindEmpty)
        << "scale " << c.scale << " icon " << c.iconShift << " label " << c.labelShift << " right " << c.rightShift;
  }
}

TEST_F(RowLayoutTest, FilledCellKeepsItsOwnFlags) {
  HBITMAP slot = nullptr;
  ThemeItem donor = Cell(6, 0);
  donor.flags = FlagSharedBitmap | FlagBoldFont;
  // A shared icon is stored as the address of its slot, and this address, not a bitmap handle, has
  // to arrive in the filled cell.
  donor.bitmap = reinterpret_cast<HBITMAP>(&slot);
  donor.transparentColor = 0x020202;
  ThemeItem cell = Cell(0, 0);
  cell.flags = FlagTopGiven;
  Block block({{{0, 16, {donor}}, {0, 16, {Cell(3, 0), cell}}, {0, 16, {Cell(0, 0), Cell(0, 0)}}}});
  // The cell is index 1 of view 1; view 0 has no index 1 and so gives no donor.
  Block second({{{0, 16, {Cell(3, 0), donor}}, {0, 16, {Cell(3, 0), cell}}}});
  CompactLayout(second.layout());
  const ThemeItem& filled = ItemAt(second.layout(), 0, 1, 1);
  EXPECT_EQ(filled.kind, KindValue);
  EXPECT_EQ(reinterpret_cast<void*>(filled.bitmap), &slot);
  EXPECT_EQ(filled.transparentColor, 0x020202u);
  // The donor's shared and bold flags stay behind while its kind, bitmap and colour are taken
  // over.
  EXPECT_EQ(filled.flags, FlagTopGiven);
  // A donor must sit at the same index as the cell. View 2 does have an index 1, but that item is
  // hidden and gives nothing.
  CompactLayout(block.layout());
  EXPECT_EQ(ItemAt(block.layout(), 0, 1, 1).kind, KindEmpty) << "view 0 has no item at index 1";
  EXPECT_EQ(ViewAt(block.layout(), 0, 2).itemCount, 0) << "a view of hidden items is emptied, not filled";
}

TEST_F(RowLayoutTest, StackRowsGrowsLinesAndStacksBelowTheFirstView) {
  struct Case {
    int scale;
    int32_t height, extra, newHeight;
  };
  // The extra is added once for each whole line, and a line is 16 pixels times the scale: 32 / 16
  // = 2 lines and 2 * 2 = 4 give 36. At scale 2, 64 / 32 is again 2 lines, and the extra itself is
  // not scaled, hence 68. A height of 13 holds no whole line and stays.
  const Case cases[] = {
      // scale height extra  new height
      {1, 32, 2, 36},
      {1, 32, -2, 28},
      {1, 32, 0, 32},
      {2, 64, 2, 68},
      {1, 13, 2, 13},
  };
  for (const Case& c : cases) {
    SetDisplayScaleForScreen(c.scale == 1 ? 240 : 480, c.scale == 1 ? 320 : 640);
    Block block({{{0, 16, {Cell(3, 0)}}}, {{20, c.height, {Cell(3, 20)}}}, {{60, 16, {Cell(3, 60)}}}});
    StackRows(block.layout(), c.extra);
    const ThemeView& view = ViewAt(block.layout(), 1, 0);
    // Row 1 is pulled up from 20 to the bottom of row 0, so gaps between rows close even when the
    // extra is 0.
    EXPECT_EQ(view.viewTop, 16);
    EXPECT_EQ(view.viewHeight, c.newHeight) << c.height << " extra " << c.extra;
    EXPECT_EQ(ViewAt(block.layout(), 2, 0).viewTop, 16 + c.newHeight);
    EXPECT_EQ(ViewAt(block.layout(), 0, 0).viewTop, 0) << "row 0 is not changed";
  }
}

TEST_F(RowLayoutTest, StackRowsMovesItemsWithTheView) {
  ThemeItem centred = Cell(3, 20);
  centred.iconHeight = 10;
  ThemeItem pinned = Cell(3, 25);
  // This flag exempts the icon from centring; it just follows the shift of the view's bottom edge.
  pinned.flags = FlagTopGiven;
  Block block({{{0, 16, {Cell(3, 0)}}}, {{24, 32, {centred, pinned}}}});
  StackRows(block.layout(), -2);  // top 24 -> 16, height 32 -> 28: bottom 56 -> 44
  const ThemeItem& a = ItemAt(block.layout(), 1, 0, 0);
  const ThemeItem& b = ItemAt(block.layout(), 1, 0, 1);
  // Centred afresh in the new height: 16 + 9 = 25.
  EXPECT_EQ(a.iconTop, 16 + (28 - 10) / 2);
  // Gives 13, which is above the view's new top of 16: a pinned icon is not clamped the way a
  // label is.
  EXPECT_EQ(b.iconTop, 25 - 12);
  EXPECT_EQ(a.labelTop, 16) << "20 - 12 would lie above the view's new top";
  EXPECT_EQ(a.labelBottom, 36 - 12);
  // 25 - 12 = 13 would be above the view as well, so this label is raised to 16 too.
  EXPECT_EQ(b.labelTop, 16);
}

TEST_F(RowLayoutTest, StackRowsSkipsEmptyRowsAndViews) {
  // Row 1 was emptied by CompactLayout; row 2's first view has no items.
  Block block({{{0, 16, {Cell(3, 0)}}},
               {{16, 16, {Cell(3, 16)}}},
               {{40, 16, {}}, {40, 16, {Cell(3, 40)}}},
               {{70, 16, {Cell(3, 70)}}}});
  // Clears just the count and leaves the view record in place, which is the state CompactLayout
  // leaves behind.
  RowAt(block.layout(), 1).viewCount = 0;
  StackRows(block.layout(), 0);
  EXPECT_EQ(ViewAt(block.layout(), 1, 0).viewTop, 16) << "a row without views is skipped";
  EXPECT_EQ(ViewAt(block.layout(), 2, 0).viewTop, 40) << "a view without items stays";
  EXPECT_EQ(ViewAt(block.layout(), 2, 1).viewTop, 16);
  // The next row's start depends on the first view alone. That view is empty and adds no height,
  // even though the second view of row 2 is 16 high.
  EXPECT_EQ(ViewAt(block.layout(), 3, 0).viewTop, 16) << "row 2's first view is empty: row 3 starts at row 2's top";
}

TEST_F(RowLayoutTest, StackRowsStartsAtTheTopWhenRowZeroHasNoViews) {
  Block block({{}, {{30, 16, {Cell(3, 30)}}}});
  StackRows(block.layout(), 0);
  // With no view in row 0 there is no bottom edge to start from, so stacking begins at 0 and row 1
  // moves up from 30.
  EXPECT_EQ(ViewAt(block.layout(), 1, 0).viewTop, 0);
  Block single({{{5, 16, {Cell(3, 5)}}}});
  StackRows(single.layout(), 4);
  // Row 0 keeps its height even with an extra of 4, because stacking begins with the row after it.
  EXPECT_EQ(ViewAt(single.layout(), 0, 0).viewHeight, 16) << "one row: nothing to do";
  StackRows(nullptr, 4);
}

}  // namespace
}  // namespace vt::test
