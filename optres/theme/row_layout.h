// Adapting a copy of a theme block for drawing: rebasing it to its address,
// applying the user's row views, removing hidden items and re-stacking rows.
#pragma once
#include <cstdint>

#include "theme/theme_layout.h"

// Export 267: recomputes every pointer of a byte copy from the counts as built
// and binds each item to the host's entry for its class. Returns layout.
ThemeLayout* RebaseLayout(ThemeLayout* layout, const HostClassEntry* classTable);

// Export 266: applies RowView0, RowView1, ... (six bits per row: visible and
// view index) until the first value that is missing. Null does nothing.
void ApplyRowViews(ThemeLayout* layout);

// Export 269: closes up rows whose items are all empty and fills empty cells
// from a fitting item at the same index of another view of the row.
void CompactLayout(ThemeLayout* layout);

// Export 268: stacks rows 1 and up below each other, growing or shrinking each
// text line of a view by extraPerLine pixels.
void StackRows(ThemeLayout* layout, int32_t extraPerLine);

// The height the loaders give a row without views, in screen pixels.
int32_t DefaultRowHeight();
