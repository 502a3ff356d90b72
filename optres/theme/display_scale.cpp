/*
 * Chooses a factor of 1 or 2 from the screen size and applies it to the view and item coordinates
 * of a theme block.
 */
#include "theme/display_scale.h"

#include "vt/user.h"
#include "vt/windows.h"

DisplayScaleFactors DisplayScale = {1, 1, 1};

// One long side is enough for scale 2: 240 by 320 gets 1, while 240 by 400 gets 2.
void SetDisplayScaleForScreen(int32_t width, int32_t height) {
  if (width <= 320 && height <= 320)
    DisplayScale = {1, 1, 1};
  else
    DisplayScale = {2, 2, 0};
}

void ComputeDisplayScale() {
  SetDisplayScaleForScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

// Needs the block's pointers and counts in place, and must run once per block, as a second run
// would multiply again.
void ScaleLayout(ThemeLayout* layout) {
  const int32_t sx = DisplayScale.scaleX, sy = DisplayScale.scaleY;
  ThemeRow* rows = LayoutRows(layout);
  for (int32_t r = 0; r < layout->rowCount; ++r) {
    ThemeView* views = rows[r].views;
    for (int32_t v = 0; v < rows[r].viewCount; ++v) {
      ThemeView& view = views[v];
      view.viewTop = WrapMul(view.viewTop, sy);
      view.viewHeight = WrapMul(view.viewHeight, sy);
      view.viewBottom = WrapMul(view.viewBottom, sy);
      for (int32_t i = 0; i < view.itemCount; ++i) {
        ThemeItem& item = view.items[i];
        item.iconLeft = WrapMul(item.iconLeft, sx);
        item.labelLeft = WrapMul(item.labelLeft, sx);
        item.labelRight = WrapMul(item.labelRight, sx);
        item.iconTop = WrapMul(item.iconTop, sy);
        item.labelTop = WrapMul(item.labelTop, sy);
        item.labelBottom = WrapMul(item.labelBottom, sy);
      }
    }
  }
}
