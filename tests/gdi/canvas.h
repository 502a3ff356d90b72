// A memory DC over a bitmap of its own, for drawing tests.
#pragma once
#include <vector>

#include "vt/draw_log.h"
#include "vt/windows.h"

namespace vt::test {

using Rows = std::vector<std::vector<COLORREF>>;

// A memory DC with its own bitmap, released in order at the end.
struct Canvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ original = nullptr;
  Canvas(int width, int height, int bitsPerPixel = 16) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(width, height, 1, bitsPerPixel, nullptr);
    original = SelectObject(dc, bitmap);
  }
  ~Canvas() {
    SelectObject(dc, original);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // Rows of pixels, top first.
  Rows rows() const {
    int w = 0, h = 0;
    std::vector<uint32_t> words;
    vt::ReadBitmapPixels(bitmap, w, h, words);
    Rows out(h);
    for (int y = 0; y < h; ++y) out[y].assign(words.begin() + y * w, words.begin() + (y + 1) * w);
    return out;
  }
  void fill(COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    RECT all{0, 0, 1000, 1000};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
};

}  // namespace vt::test
