/*
 * Adapts a theme block in place: rows, then all views, then all items, in one stretch of memory.
 * On a byte copy RebaseLayout has to come first, because until then the row and view pointers
 * still lead into the block it was copied from. CompactLayout sets the counts of emptied rows and
 * views to 0, and RebaseLayout derives its offsets from those counts, so a compacted block can't
 * be rebased again. StackRows passes over what was emptied. ApplyRowViews touches the row records
 * alone.
 */
#include "theme/row_layout.h"

#include <algorithm>

#include "theme/display_scale.h"
#include "theme/theme_state.h"
#include "vantalo/today_item.h"
#include "vt/windows.h"

namespace {

// Five fields of six bits use the low 30 bits of a registry value; the top two are ignored.
constexpr int32_t kFieldBits = 6;
constexpr int32_t kRowsPerValue = 5;

// A donor fits a cell when it starts no more than 5 (scaled) pixels left of
// the cell, both icon and label, and its label ends no further right.
bool DonorFits(const ThemeItem& donor, const ThemeItem& cell) {
  // The comparisons are strict: at scaleX 2 the slack is 10, so for a cell at 40 a donor at 31
  // fits and one at 30 does not. In 64 bits the subtraction can't overflow.
  const int64_t slack = 5 * static_cast<int64_t>(DisplayScale.scaleX);
  return donor.kind != KindEmpty && donor.iconLeft > cell.iconLeft - slack &&
         donor.labelLeft > cell.labelLeft - slack && donor.labelRight <= cell.labelRight;
}

// Tries the nearest earlier view first, back to view 0, then the later ones. An emptied view has
// itemCount 0 and so offers nothing.
const ThemeItem* FindDonor(const ThemeRow& row, int32_t view, int32_t index) {
  auto candidate = [&](int32_t j) -> const ThemeItem* {
    const ThemeView& donorView = row.views[j];
    if (donorView.itemCount <= index) return nullptr;
    const ThemeItem& donor = donorView.items[index];
    return DonorFits(donor, row.views[view].items[index]) ? &donor : nullptr;
  };
  for (int32_t j = view - 1; j >= 0; --j)
    if (const ThemeItem* donor = candidate(j)) return donor;
  for (int32_t j = view + 1; j < row.viewCount; ++j)
    if (const ThemeItem* donor = candidate(j)) return donor;
  return nullptr;
}

void MoveItemUp(ThemeItem& item, int32_t shift) {
  item.iconTop = WrapSub(item.iconTop, shift);
  item.labelTop = WrapSub(item.labelTop, shift);
  item.labelBottom = WrapSub(item.labelBottom, shift);
}

// Pass 1 of CompactLayout for one row; returns whether every view was empty.
bool RemoveEmptyItems(ThemeRow& row, int32_t shift) {
  bool allEmpty = true;
  for (int32_t j = 0; j < row.viewCount; ++j) {
    ThemeView& view = row.views[j];
    int32_t empty = 0;
    for (int32_t k = 0; k < view.itemCount; ++k) {
      ThemeItem& item = view.items[k];
      // An empty item keeps its old position; if it is filled later, it takes the donor's, which
      // is already shifted.
      if (item.kind == KindEmpty)
        ++empty;
      else
        MoveItemUp(item, shift);
    }
    if (empty == view.itemCount) {
      view.itemCount = 0;
    } else {
      allEmpty = false;
      if (shift != 0) {
        view.viewTop = WrapSub(view.viewTop, shift);
        view.viewBottom = WrapSub(view.viewBottom, shift);
      }
    }
  }
  return allEmpty;
}

// Views are filled in ascending order, and a filled cell takes over its donor's kind, so it can
// itself be the donor for a later view.
void FillHiddenCells(ThemeRow& row) {
  for (int32_t j = 0; j < row.viewCount; ++j) {
    ThemeView& view = row.views[j];
    for (int32_t k = 0; k < view.itemCount; ++k) {
      ThemeItem& cell = view.items[k];
      if (cell.kind != KindEmpty) continue;
      if (const ThemeItem* donor = FindDonor(row, j, k)) {
        // The cell's own flags survive the copy, since FlagTopGiven decides how RestackView places
        // the icon.
        const uint32_t ownFlags = cell.flags;
        cell = *donor;
        cell.flags = ownFlags;
      }
    }
  }
}

void RestackView(ThemeView& view, int32_t top, int32_t extraPerLine) {
  // Must be read before the view changes: labels, and icons with a given top, move by as much as
  // the bottom edge does.
  const int32_t oldBottom = view.viewBottom;
  view.viewTop = top;
  // At scaleY 1 a view 32 high with extraPerLine 2 counts 32 / 14 = 2 lines and grows to 36; with
  // -2 it counts 32 / 16 = 2 and shrinks to 28.
  const int32_t lineHeight = (extraPerLine > 0 ? 14 : 16) * DisplayScale.scaleY;
  const int32_t lines = view.viewHeight / lineHeight;
  view.viewHeight = WrapAdd(view.viewHeight, WrapMul(extraPerLine, lines));
  view.viewBottom = WrapAdd(view.viewTop, view.viewHeight);
  const int32_t delta = WrapSub(view.viewBottom, oldBottom);
  for (int32_t k = 0; k < view.itemCount; ++k) {
    ThemeItem& item = view.items[k];
    if (item.flags & FlagTopGiven)
      item.iconTop = WrapAdd(item.iconTop, delta);
    else
      item.iconTop = WrapAdd(view.viewTop, HalfOfDifference(view.viewHeight, item.iconHeight));
    // In a shrinking view the label could rise above the view's top, so its top is held there.
    item.labelTop = std::max(WrapAdd(item.labelTop, delta), view.viewTop);
    item.labelBottom = WrapAdd(item.labelBottom, delta);
  }
}

}  // namespace

int32_t DefaultRowHeight() {
  if (ThemeIsVga) return 32;
  return DisplayScale.isLowResolution ? 16 : 16 * DisplayScale.scaleY;
}

ThemeLayout* RebaseLayout(ThemeLayout* layout, const HostClassEntry* classTable) {
  ThemeRow* rows = LayoutRows(layout);
  ThemeView* viewArea = reinterpret_cast<ThemeView*>(rows + layout->rowCount);
  // The items begin after the last view, so the views of all rows are counted before any item
  // pointer is set. With rows of 2 and 1 views, row 1 starts at viewArea + 2 and the items at
  // viewArea + 3.
  int32_t views = 0;
  for (int32_t r = 0; r < layout->rowCount; ++r) {
    rows[r].views = viewArea + views;
    views += rows[r].viewCount;
  }
  ThemeItem* itemArea = reinterpret_cast<ThemeItem*>(viewArea + views);
  int32_t items = 0;
  for (int32_t r = 0; r < layout->rowCount; ++r) {
    for (int32_t j = 0; j < rows[r].viewCount; ++j) {
      ThemeView& view = rows[r].views[j];
      view.items = itemArea + items;
      items += view.itemCount;
      // itemClass is used directly as an index, so classTable needs an entry for every class in
      // the block.
      for (int32_t k = 0; k < view.itemCount; ++k) view.items[k].hostValue = classTable[view.items[k].itemClass].value;
    }
  }
  return layout;
}

void ApplyRowViews(ThemeLayout* layout) {
  if (!layout) return;
  ThemeRow* rows = LayoutRows(layout);
  int32_t r = 0;
  // r runs on across values: RowView0 covers rows 0 to 4, RowView1 rows 5 to 9. Rows after the
  // first missing value keep their settings.
  for (int32_t n = 0;; ++n) {
    WCHAR name[32];
    StringCchPrintfW(name, 32, u"RowView%d", n);
    DWORD value = 0;
    if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, name, &value))) return;
    for (int32_t i = 0; i < kRowsPerValue; ++i, ++r) {
      if (r >= layout->rowCount) return;
      // For 0x141, row 0 gets field 1 (visible, view 0) and row 1 gets field 5 (visible, view 2).
      const DWORD field = (value >> (kFieldBits * i)) & 0x3F;
      rows[r].visible = static_cast<int32_t>(field & 1);
      const int32_t view = static_cast<int32_t>(field >> 1);
      // An index the row doesn't have leaves currentView unchanged.
      if (view < rows[r].viewCount) rows[r].currentView = view;
    }
  }
}

// Run this once per block: a row already emptied counts as empty again and would move the rows
// below it up a second time.
void CompactLayout(ThemeLayout* layout) {
  ThemeRow* rows = LayoutRows(layout);
  int32_t shift = 0;
  for (int32_t r = 0; r < layout->rowCount; ++r) {
    ThemeRow& row = rows[r];
    // A row without views has no record of its own to measure: it takes the
    // height the loader gave it, so nothing outside the row is read.
    const int32_t rowHeight = row.viewCount > 0 ? row.views[0].viewHeight : DefaultRowHeight();
    // shift holds the heights of the empty rows above; this row's own height is added afterwards
    // and affects only later rows.
    if (RemoveEmptyItems(row, shift)) {
      row.viewCount = 0;
      shift = WrapAdd(shift, rowHeight);
    } else {
      // Filling reads only the row's own views, whose removal is done: one walk over the block.
      FillHiddenCells(row);
    }
  }
}

void StackRows(ThemeLayout* layout, int32_t extraPerLine) {
  if (!layout || layout->rowCount < 2) return;
  ThemeRow* rows = LayoutRows(layout);
  // Row 0 without views has no bottom to start from: the stack starts at the top.
  int32_t y = rows[0].viewCount > 0 ? rows[0].views[0].viewBottom : 0;
  for (int32_t r = 1; r < layout->rowCount; ++r) {
    ThemeRow& row = rows[r];
    if (row.viewCount == 0) continue;
    int32_t next = y;
    // All views of a row share the top y, and view 0 alone sets where the next row starts.
    for (int32_t j = 0; j < row.viewCount; ++j) {
      ThemeView& view = row.views[j];
      if (view.itemCount == 0) continue;
      RestackView(view, y, extraPerLine);
      if (j == 0) next = view.viewBottom;
    }
    y = next;
  }
}
