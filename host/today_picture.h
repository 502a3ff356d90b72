// The Today item as the host plug-in draws it from a theme block: every shown
// row's current view, icons with their transparent colour, label texts in
// their rectangles with their formats and font bits, filled with sample
// values per item class. `vantalo theme preview` writes it to a file and
// `vantalo serve` shows it on the device's Today screen.
//
// Fonts, as the host plug-in chooses them: Tahoma 11 pixels, 10 with the small
// font bit, weight 700 with the bold bit, all doubled on a screen that is not
// low resolution.
#pragma once
#include <vector>

#include "sample_values.h"
#include "theme/theme_layout.h"
#include "vt/windows.h"

namespace host {

// The views the host shows: each visible row's current view that has items.
// Pointers are followed only into the block or the block it was copied from.
std::vector<const ThemeView*> ShownViews(const ThemeLayout* layout, const ThemeLayout* built, int32_t size);

// A new bitmap of the screen's width and the shown rows' height (at least 1,
// at most four screens) with the item drawn; null when out of memory.
HBITMAP DrawTodayItem(const ThemeLayout* layout, const ThemeLayout* built, int32_t size, const SampleValues& values);

}  // namespace host
