// What was drawn, for tools and tests: an observer of every text drawn with
// DrawTextW, read access to the pixels of bitmaps and of the screen, and
// PNG files of them.
// Not part of the device API.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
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

// PNG files (8-bit RGB) of what the screen shows now, at the profile's
// resolution, and of a bitmap at its size. hostPath is a path of the machine
// running the device (relative to the current directory), not a device path.
// False with a message that names the file and the cause; a file that could
// not be written completely is removed.
bool WriteScreenPng(const std::string& hostPath, std::string& error);
bool WriteBitmapPng(HBITMAP bitmap, const std::string& hostPath, std::string& error);

// The same PNG in memory, of pixels as ReadBitmapPixels and ReadScreenPixels
// give them; empty for an empty picture or when out of memory.
std::string PngBytes(int width, int height, std::span<const uint32_t> pixels);

// The bitmap of a BMP file's bytes as the device's bitmap-file loader reads
// them; null (with the loader's error code) for anything it refuses.
HBITMAP DecodeBitmapBytes(std::span<const uint8_t> file);

// GDI objects alive now (bitmaps, brushes, pens, fonts, DCs; stock objects
// not counted) and icons not yet destroyed, for leak checks.
size_t LiveGdiObjectCount();
size_t LiveIconCount();

}  // namespace vt
