// What was drawn, for tools and tests: an observer of every text drawn with
// DrawTextW, and read access to the pixels of bitmaps and of the screen.
// Not part of the device API.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gdi.h"

namespace vt {

struct DrawTextRecord {
  std::u16string text;  // as passed (count applied), prefixes not yet removed
  RECT rect;            // the rectangle in the DC's own coordinates
  UINT format;
  LONG fontHeight;  // the selected font's lfHeight
  LONG fontWeight;
  std::u16string fontFace;
  COLORREF color;  // the text colour
  bool toScreen;   // drawn through a screen or window DC rather than into a bitmap
};

// Called for every DrawTextW that draws (DT_CALCRECT only measures and is not
// reported). One observer per process; an empty function removes it. The
// observer runs on the drawing thread; what it throws is dropped.
using DrawTextObserver = std::function<void(const DrawTextRecord&)>;
void SetDrawTextObserver(DrawTextObserver observer);

// Pixels as 0x00BBGGRR words, rows top to bottom. False for a handle that is
// not a live bitmap.
bool ReadBitmapPixels(HBITMAP bitmap, int& width, int& height, std::vector<uint32_t>& pixels);
// The screen surface that screen and window DCs draw into (the profile's size).
void ReadScreenPixels(int& width, int& height, std::vector<uint32_t>& pixels);

}  // namespace vt
