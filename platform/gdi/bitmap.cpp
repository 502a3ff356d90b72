// Bitmaps: CreateBitmap, CreateCompatibleBitmap, and reading their pixels back
// for tools and tests.
#include <cstring>

#include "gdi/internal.h"
#include "vt/draw_log.h"
#include "vt/user.h"

namespace vt::gdi {

bool IsBitmapFormat(UINT planes, UINT bitsPerPixel) {
  if (planes != 1) return false;
  switch (bitsPerPixel) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: return true;
    default: return false;
  }
}

// words is either empty or holds one word per pixel. bitsPerPixel is recorded with the bitmap but
// does not change this storage.
HBITMAP NewBitmap(int width, int height, WORD bitsPerPixel, std::vector<uint32_t> words) {
  if (width <= 0 || height <= 0 || !IsBitmapFormat(1, bitsPerPixel)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The product is formed in 64 bits, as two int sides could overflow. A bitmap that is too large
  // is reported as lack of memory, not as a bad parameter.
  if (width > kMaxBitmapSide || height > kMaxBitmapSide ||
      static_cast<int64_t>(width) * height > kMaxBitmapPixels) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (!words.empty() && words.size() != count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  BitmapObject bitmap;
  bitmap.pixels.width = width;
  bitmap.pixels.height = height;
  if (!words.empty()) bitmap.pixels.Assign(std::move(words));  // else black on first use
  bitmap.planes = 1;
  bitmap.bitsPerPixel = bitsPerPixel;
  return static_cast<HBITMAP>(Insert(std::move(bitmap)));
}

}  // namespace vt::gdi

using namespace vt::gdi;

namespace {

// Decodes one device-format pixel of a CreateBitmap row. Palette formats have
// no palette here: their indexes are read as grey levels from black to white.
uint32_t DecodePixel(const uint8_t* row, int x, int bitsPerPixel) {
  switch (bitsPerPixel) {
    // Five bits of red, six of green, five of blue, low byte first. Repeating the top bits in the
    // gap stretches each part to the full range: 0x1F gives 0xF8 | 0x07 = 0xFF, where a plain
    // shift would stop at 0xF8.
    case 16: {
      uint32_t v = row[2 * x] | (row[2 * x + 1] << 8);
      uint32_t r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
      return RGB(static_cast<BYTE>((r << 3) | (r >> 2)), static_cast<BYTE>((g << 2) | (g >> 4)),
                 static_cast<BYTE>((b << 3) | (b >> 2)));
    }
    // The row holds blue, green, red in that order; at 32 bits the fourth byte is ignored.
    case 24: return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case 32: return RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    default: {
      // The leftmost pixel sits in the highest bits of a byte. At 2 bits, x = 5 reads byte 1 with
      // shift 8 - 2 * 2 = 4; an index of 2 becomes 2 * 255 / 3 = 170, the grey 0xAAAAAA.
      int perByte = 8 / bitsPerPixel;
      int shift = 8 - bitsPerPixel * (x % perByte + 1);
      uint32_t index = (row[x / perByte] >> shift) & ((1u << bitsPerPixel) - 1);
      uint32_t level = index * 255 / ((1u << bitsPerPixel) - 1);
      return level | (level << 8) | (level << 16);
    }
  }
}

}  // namespace

extern "C" {

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  return Guarded<HBITMAP>(nullptr, [&]() -> HBITMAP {
    if (width < 0 || height < 0 || !IsBitmapFormat(planes, bitsPerPixel)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // Comes after the format check, so a bad format fails even for an empty size.
    if (width == 0 || height == 0) return DefaultBitmap();
    HBITMAP made = NewBitmap(width, height, static_cast<WORD>(bitsPerPixel));
    if (!made || !bits) return made;
    BitmapObject* bitmap = Get<BitmapObject>(made);
    try {
      bitmap->pixels.WillOverwriteAll();  // every pixel comes from bits
    } catch (...) {
      // The bitmap is already registered, but the caller will not receive its handle, so it has to
      // be removed here before the exception goes on.
      Erase(made);
      throw;
    }
    // Rows are padded to 16 bits: 3 pixels of 24 bits are 72 bits, so (72 + 15) / 16 * 2 = 10
    // bytes. The caller's bits must hold stride * height bytes, top row first.
    size_t stride = static_cast<size_t>(((static_cast<int64_t>(width) * bitsPerPixel + 15) / 16) * 2);
    const uint8_t* source = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
      uint32_t* out = bitmap->pixels.row(y);
      const uint8_t* in = source + stride * static_cast<size_t>(y);
      for (int x = 0; x < width; ++x) out[x] = DecodePixel(in, x, static_cast<int>(bitsPerPixel));
    }
    return made;
  });
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  return Guarded<HBITMAP>(nullptr, [&]() -> HBITMAP {
    DcObject* context = GetChecked<DcObject>(dc);
    if (!context) return nullptr;
    if (width < 0 || height < 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    if (width == 0 || height == 0) return DefaultBitmap();
    WORD bitsPerPixel = 16;  // the screen's format
    // A memory DC passes on the depth of its selected bitmap, so one holding a 1-bit bitmap yields
    // another 1-bit bitmap. If that bitmap is not found, 16 stays.
    if (context->kind == DcKind::Memory) {
      if (BitmapObject* selected = Get<BitmapObject>(context->bitmap)) bitsPerPixel = selected->bitsPerPixel;
    }
    return NewBitmap(width, height, bitsPerPixel);
  });
}

HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags) {
  return Guarded<HANDLE>(nullptr, [&]() -> HANDLE {
    if (type != IMAGE_BITMAP) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    const BitmapObject* source = GetChecked<BitmapObject>(image);
    if (!source) return nullptr;
    // A side of 0 is the source's; (cx | cy) tests the usual call, both 0, at once.
    const bool ownSize = (cx | cy) == 0 || ((cx == 0 || cx == source->pixels.width) &&
                                            (cy == 0 || cy == source->pixels.height));
    // Nothing is scaled here: for a source of 10 by 20, cx = 10 with cy = 0 passes, while cx = 5
    // is refused.
    if (flags != 0 || !ownSize) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    source->pixels.Words();  // a store both can share, even for a bitmap never drawn
    return Emplace<BitmapObject>(false, source->pixels, source->planes, source->bitsPerPixel);
  });
}

}  // extern "C"

namespace vt {

// found points at the live object, so the lock is held until its words are copied out. For an
// unknown handle the outputs stay as they were.
bool ReadBitmapPixels(HBITMAP bitmap, int& width, int& height, std::vector<uint32_t>& pixels) {
  std::lock_guard guard(Lock());
  BitmapObject* found = Get<BitmapObject>(bitmap);
  if (!found) return false;
  width = found->pixels.width;
  height = found->pixels.height;
  const std::span<const uint32_t> words = found->pixels.Words();
  pixels.assign(words.begin(), words.end());
  return true;
}

}  // namespace vt
