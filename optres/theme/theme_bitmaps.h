// Theme bitmaps: loading icon files from an image folder, fitting them to the
// screen resolution, and composing an icon over a background colour.
#pragma once
#include <cstdint>

#include "vt/windows.h"

// Paths of image files are built in buffers of this many characters.
inline constexpr size_t kBitmapPathChars = 1024;

// A new bitmap fitted to the screen: a VGA bitmap is halved on a low-resolution
// screen, any other is doubled on a screen that is not. Null when it cannot be
// created or has a side of 0 (a VGA bitmap of one pixel's width or height
// halved); the source stays the caller's.
HBITMAP PrepareBitmapForScreen(HBITMAP source, int32_t isVga);

// Loads ThemeFolder\ThemeImageSource\fileName, fitted, into *slot (deleting what
// the slot held only once the new bitmap is ready) and reports its size. False,
// with width and height 0 and the slot as it was, when it cannot; with a null
// slot width and height are not touched.
bool LoadThemeFolderBitmap(HBITMAP* slot, const WCHAR* fileName, int32_t isVga, int32_t* width, int32_t* height);

// While one lives (the XML loader keeps one for a whole theme),
// LoadThemeFolderBitmap reads and fits each file once per VGA flag and gives
// every later request for it a copy of that bitmap: a theme names a few icons
// for many items, and each item owns its bitmap. Files are told apart by name
// alone: ThemeFolder and ThemeImageSource must not change while one lives.
// Nothing is kept afterwards, so a changed file is read again by the next theme.
struct ThemeBitmapCache {
  ThemeBitmapCache();
  ~ThemeBitmapCache();
  ThemeBitmapCache(const ThemeBitmapCache&) = delete;
  ThemeBitmapCache& operator=(const ThemeBitmapCache&) = delete;
  bool active = false;  // false when there was no memory for it: files are read every time
};

// Export 252: loads \Windows\Vantalo\imageSet\fileName (imageSet null: "default")
// into *slot, whatever the current theme folder is.
void LoadThemeBitmap(HBITMAP* slot, const WCHAR* fileName, const WCHAR* imageSet, int32_t isVga);

// Export 250: a new bitmap of the source's size filled with background, with the
// source drawn over it except its key pixels (0x020202 when nearBlackKey, else white).
HBITMAP ComposeOnBackground(HBITMAP source, COLORREF background, int32_t nearBlackKey);
