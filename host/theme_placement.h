// Where the device puts a theme's items on a screen, by the loader's rules:
// the icon column, the running x of a view, bitmaps fitted to the screen and
// coordinates doubled for it. `vantalo theme check` compares the result with
// the screen's edges. All arithmetic wraps at 32 bits, as the loader's does.
#pragma once
#include <cstdint>
#include <optional>

#include <pugixml.hpp>

namespace host {

// A screen as the loader sees it, for a theme with or without "vga".
struct ScreenLayout {
  int32_t width = 240, height = 320;
  bool lowResolution = true;  // neither side past 320
  int32_t scale = 1;          // the display scale's factor
  bool vgaTheme = false;
  // Screen pixels per theme unit: a vga theme's numbers are pixels already.
  int32_t PixelsPerUnit() const { return vgaTheme ? 1 : scale; }
};
ScreenLayout LayoutFor(int32_t width, int32_t height, bool vgaTheme);

// A bitmap side once fitted to the screen, as the bitmap loader fits it
// (0: the bitmap does not load), and as the loader counts it in a view's x:
// halved again in a low-resolution theme on a larger screen, whose
// coordinates are doubled afterwards.
int32_t FittedSide(int32_t side, bool vgaBitmap, const ScreenLayout& screen);
int32_t LayoutSide(int32_t fitted, const ScreenLayout& screen);

// What the loader reads of an <Item> to place it; numbers as the loader
// takes them (a missing or 0 label left or width is already the class's).
struct ItemShape {
  int32_t index = 0;  // among the view's <Item> elements
  int32_t type = 0;   // ItemKind code of its type
  int32_t itemClass = 0;
  bool readsImage = false;  // the image step runs for this class and type
  bool imageVga = false;
  int32_t imageLeft = 0;
  int32_t labelLeft = 0, labelWidth = 0;
  struct Size {
    int32_t width = 0, height = 0;
  };
  std::optional<Size> iconFile;  // the pixels of its icon file, when it decodes: the caller's to find
};
// The shape of an <Item> that has a class, index-th of its view.
ItemShape ShapeOf(pugi::xml_node item, int32_t index);

// An item's parts in screen pixels, left edge included, right edge not.
struct PixelSpan {
  int64_t left = 0, right = 0;
};
struct ItemPlace {
  bool kept = false;  // a "lefticon" whose icon does not load is dropped
  std::optional<PixelSpan> icon;
  std::optional<PixelSpan> label;  // none for a label without width
};
// Places the item at the view's running x (theme units), which it moves on.
ItemPlace PlaceItem(const ItemShape& shape, const ScreenLayout& screen, int32_t& x);

}  // namespace host
