// Any UTF-16 text measured and drawn as captions and language texts are:
// arbitrary units (lone surrogates, characters of no face, characters of
// the fallback face) in any height, weight and DrawTextW format. What is
// measured must agree with what DT_CALCRECT reports, and nothing may be drawn
// outside the rectangle unless DT_NOCLIP asks for it.
//
// Input: height (2 bytes, little-endian, signed), weight (1 byte, times 4),
// format (2 bytes, the DrawTextW bits below), then the text's units.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vt/draw_log.h"
#include "vt/windows.h"

namespace {

constexpr int kWidth = 96, kHeight = 48;
constexpr RECT kBox{8, 8, 88, 40};
constexpr uint32_t kPaper = 0x00FFFFFF;
// Glyphs taller than this add no coverage, only time.
constexpr int kMaxHeight = 160;
constexpr UINT kFormats = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_WORDBREAK | DT_SINGLELINE |
                          DT_EXPANDTABS | DT_NOCLIP | DT_NOPREFIX;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  int16_t height = 0;
  std::memcpy(&height, data, 2);
  if (height > kMaxHeight || height < -kMaxHeight) return 0;
  const LONG weight = data[2] * 4;
  const UINT format = (data[3] | (data[4] << 8)) & kFormats;
  std::vector<WCHAR> text((size - 5) / 2 + 1, 0);
  if (size > 6) std::memcpy(text.data(), data + 5, (text.size() - 1) * 2);
  const int count = static_cast<int>(text.size()) - 1;

  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  RECT all{0, 0, kWidth, kHeight};
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  FillRect(dc, &all, white);
  SetBkMode(dc, TRANSPARENT);
  LOGFONTW description{};
  description.lfHeight = height;
  description.lfWeight = weight;
  std::memcpy(description.lfFaceName, u"Tahoma", 7 * sizeof(WCHAR));
  HFONT font = CreateFontIndirectW(&description);
  HGDIOBJ oldFont = SelectObject(dc, font);

  SIZE extent{};
  if (!GetTextExtentPoint32W(dc, text.data(), count, &extent) || extent.cx < 0) std::abort();
  RECT measured = kBox;
  DrawTextW(dc, text.data(), count, &measured, format | DT_CALCRECT | DT_SINGLELINE);
  // A single line without prefixes or tabs is as wide as its extent.
  if (!(format & DT_EXPANDTABS) && (format & DT_NOPREFIX) && measured.right - measured.left != extent.cx)
    std::abort();
  RECT box = kBox;
  DrawTextW(dc, text.data(), count, &box, format);

  if (!(format & DT_NOCLIP)) {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    if (!vt::ReadBitmapPixels(bitmap, w, h, pixels)) std::abort();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool inside = x >= kBox.left && x < kBox.right && y >= kBox.top && y < kBox.bottom;
        if (!inside && pixels[static_cast<size_t>(y) * w + x] != kPaper) std::abort();
      }
  }
  SelectObject(dc, oldFont);
  DeleteObject(font);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return 0;
}
