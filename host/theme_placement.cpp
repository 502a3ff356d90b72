/*
 * Computes where an item's icon and label land on a screen. LayoutFor describes the screen,
 * ShapeOf reads an item's attributes with its class defaults, and PlaceItem turns both into pixel
 * spans. The running x links the items of a view, so they must be placed in order with the same x.
 * Positions are computed in theme units and multiplied by PixelsPerUnit only when a span is
 * stored.
 */
#include "theme_placement.h"

#include "theme/theme_format.h"
#include "theme/theme_keywords.h"
#include "theme/theme_layout.h"
#include "theme/theme_state.h"
#include "theme_numbers.h"

namespace host {

ScreenLayout LayoutFor(int32_t width, int32_t height, bool vgaTheme) {
  // Both sides count: 320x320 is still low resolution with scale 1, while 240x400 gets scale 2.
  const bool low = width <= 320 && height <= 320;
  return ScreenLayout{width, height, low, low ? 1 : 2, vgaTheme};
}

int32_t FittedSide(int32_t side, bool vgaBitmap, const ScreenLayout& screen) {
  // The halving drops the remainder, so a vga bitmap side of 1 becomes 0 and PlaceItem places no
  // icon.
  if (screen.lowResolution) return vgaBitmap ? side / 2 : side;
  return vgaBitmap ? side : WrapMul(side, screen.scale);
}

int32_t LayoutSide(int32_t fitted, const ScreenLayout& screen) {
  return !screen.vgaTheme && !screen.lowResolution ? fitted / 2 : fitted;
}

ItemShape ShapeOf(pugi::xml_node item, int32_t index) {
  ItemShape shape;
  shape.index = index;
  shape.itemClass = ClassCode(item.attribute(kItemClass.name).value());
  const ClassDefaults& defaults = kClassDefaults[shape.itemClass];
  const char* type = item.attribute(kItemType.name).value();
  shape.type = *type ? TypeCode(type) : defaults.type;
  // Text-only classes of type "value" load no image at all.
  const bool textOnly = shape.itemClass == ClassUnknown || shape.itemClass == ClassMobileOperator ||
                        shape.itemClass == ClassCpuSpeed || shape.itemClass == ClassPowerDrain;
  shape.readsImage = !(textOnly && shape.type == KindValue);
  const pugi::xml_node image = item.child(kImageElement.name);
  shape.imageVga = LoaderInt(image.attribute(kImageVga.name), 0) != 0;
  shape.imageLeft = LoaderInt(image.attribute(kImageLeft.name), 0);
  const pugi::xml_node label = item.child(kLabelElement.name);
  shape.labelLeft = LoaderInt(label.attribute(kLabelLeft.name), defaults.labelLeft);
  shape.labelWidth = LoaderInt(label.attribute(kLabelWidth.name), defaults.labelWidth);
  return shape;
}

ItemPlace PlaceItem(const ItemShape& shape, const ScreenLayout& screen, int32_t& x) {
  const int32_t column = screen.vgaTheme ? kVgaIconColumnWidth : kIconColumnWidth;
  const bool leftColumn = shape.type == KindLeftIcon || shape.type == KindLeftIconValue;
  // Only a left icon that is the view's first item may start inside the icon column; otherwise x
  // is moved to the column's end.
  if (x < column && (shape.index > 0 || !leftColumn)) x = column;
  const int32_t unit = screen.PixelsPerUnit();
  ItemPlace place;
  int32_t iconLeft = 0;
  if (shape.readsImage && shape.iconFile) {
    const int32_t width = FittedSide(shape.iconFile->width, shape.imageVga, screen);
    const int32_t height = FittedSide(shape.iconFile->height, shape.imageVga, screen);
    if (width > 0 && height > 0) {
      const int32_t layoutWidth = LayoutSide(width, screen);
      // A left icon without "left" is centred on x = 10.
      iconLeft = shape.imageLeft == 0 && leftColumn ? 10 - layoutWidth / 2 : WrapAdd(x, shape.imageLeft);
      x = WrapAdd(x, layoutWidth);
      // For a left icon file 16 pixels wide without "left", not vga, on a 480x640 screen: the
      // fitted width is 32, the layout width 16, iconLeft 10 - 8 = 2, and the span runs from 4 to
      // 36.
      const int64_t left = WrapMul(iconLeft, unit);
      place.icon = PixelSpan{left, left + width};
    }
  }
  if (shape.type == KindLeftIcon) {
    place.kept = place.icon.has_value();
    return place;
  }
  if (x < column && shape.type == KindLeftIconValue) x = column;
  int32_t labelLeft = WrapAdd(x, shape.labelLeft);
  const int32_t labelRight = WrapAdd(labelLeft, shape.labelWidth);
  // The next item starts at the label's right edge, taken before the home-zone case moves the left
  // edge, so that case changes the span but not x.
  x = labelRight;
  // The home-zone text begins just after the start of its icon.
  if (shape.itemClass == ClassMobileOperatorHomezone) labelLeft = WrapAdd(iconLeft, 4 * screen.scale);
  if (labelRight > labelLeft) place.label = PixelSpan{WrapMul(labelLeft, unit), WrapMul(labelRight, unit)};
  place.kept = true;
  return place;
}

}  // namespace host
