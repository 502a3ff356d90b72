// SHLoadDIBitmap: reads BMP files of the device file system into bitmaps.
//
// Accepted: the OS/2 core header (12 bytes) and the info headers of 40, 52,
// 56, 108 and 124 bytes; 1, 2, 4, 8 bpp with a palette, 16 and 32 bpp as
// BI_RGB or BI_BITFIELDS, 24 bpp BI_RGB, 8 bpp BI_RLE8 and 4 bpp BI_RLE4;
// bottom-up and (except RLE) top-down rows. The bitmap keeps the file's bits
// per pixel. Everything else gives no bitmap: other header sizes (the OS/2 2.x
// header), JPEG, PNG and other compressions, 64 bpp, and every file that is
// cut short or whose headers contradict themselves or the file.
//
// Every number from the file is checked against the limits below before it is
// used in a product, an offset or an allocation.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <vector>

#include "gdi/internal.h"
#include "vt/files.h"
#include "vt/shell_bitmap.h"

namespace vt::gdi {
namespace {

// Each side of a bitmap at most 4,096 pixels: no theme of a 480 x 640 screen
// needs more, and it bounds the decoded bitmap to 64 MiB.
constexpr int64_t kMaxSide = 4096;
// A file larger than the largest bitmap the sides allow (4,096 x 4,096 at
// 32 bpp, with headers and a full palette) is refused before it is read.
constexpr uint32_t kMaxFileBytes = (64u << 20) + (64u << 10);
constexpr size_t kFileHeaderBytes = 14;
constexpr DWORD kErrorBadFormat = 11;  // ERROR_BAD_FORMAT

// Little-endian reads that never pass the end: a read past it yields 0 and
// marks the reader failed, so a header is checked once after it is read.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes, size_t at = 0) : bytes_(bytes), pos_(at) {}
  bool has(size_t n) const { return pos_ <= bytes_.size() && bytes_.size() - pos_ >= n; }
  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }
  uint8_t u8() {
    if (!has(1)) return fail();
    return bytes_[pos_++];
  }
  uint16_t u16() {
    if (!has(2)) return fail();
    uint16_t v = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  uint32_t u32() {
    if (!has(4)) return fail();
    uint32_t v = static_cast<uint32_t>(bytes_[pos_]) | (static_cast<uint32_t>(bytes_[pos_ + 1]) << 8) |
                 (static_cast<uint32_t>(bytes_[pos_ + 2]) << 16) | (static_cast<uint32_t>(bytes_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
  }
  int32_t i32() { return static_cast<int32_t>(u32()); }

 private:
  uint8_t fail() {
    ok_ = false;
    pos_ = bytes_.size();
    return 0;
  }
  std::span<const uint8_t> bytes_;
  size_t pos_;
  bool ok_ = true;
};

struct Header {
  uint32_t headerSize = 0;
  int64_t width = 0;
  int64_t height = 0;  // rows, always positive
  bool topDown = false;
  uint32_t bitsPerPixel = 0;
  uint32_t compression = BI_RGB;
  uint32_t imageBytes = 0;  // biSizeImage: only RLE data uses it
  uint32_t colorsUsed = 0;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue
  size_t paletteAt = 0;
  size_t paletteEntryBytes = 4;
  size_t pixelsAt = 0;
};

// One colour channel of a bit-field pixel.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  uint8_t read(uint32_t pixel) const {
    uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
    return static_cast<uint8_t>((v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1));
  }
};

// A mask must be one run of set bits inside the pixel; the three must not overlap.
bool MakeChannels(const uint32_t (&masks)[3], uint32_t bitsPerPixel, Channel (&out)[3]) {
  uint32_t seen = 0;
  uint64_t limit = bitsPerPixel >= 32 ? 0xFFFFFFFFull : (1ull << bitsPerPixel) - 1;
  for (int i = 0; i < 3; ++i) {
    uint32_t mask = masks[i];
    if (mask == 0 || mask > limit || (mask & seen)) return false;
    int shift = std::countr_zero(mask);
    uint32_t run = mask >> shift;
    if ((run & (run + 1)) != 0) return false;  // not contiguous
    out[i] = Channel{mask, shift, std::popcount(mask)};
    seen |= mask;
  }
  return true;
}

bool ReadHeader(std::span<const uint8_t> file, Header& h) {
  Reader r(file);
  if (!r.has(kFileHeaderBytes + 4) || r.u8() != 'B' || r.u8() != 'M') return false;
  r.u32();  // bfSize: the file's own size is what counts
  r.u32();  // reserved
  uint32_t pixelsAt = r.u32();
  h.headerSize = r.u32();
  switch (h.headerSize) {
    case 12: {
      h.width = r.u16();
      h.height = r.u16();
      if (r.u16() != 1) return false;  // planes
      h.bitsPerPixel = r.u16();
      h.paletteEntryBytes = 3;
      if (h.bitsPerPixel != 1 && h.bitsPerPixel != 4 && h.bitsPerPixel != 8 && h.bitsPerPixel != 24) return false;
      break;
    }
    case 40: case 52: case 56: case 108: case 124: {
      h.width = r.i32();
      int64_t height = r.i32();
      if (r.u16() != 1) return false;  // planes
      h.bitsPerPixel = r.u16();
      h.compression = r.u32();
      h.imageBytes = r.u32();
      r.u32();  // pixels per metre: any value will do
      r.u32();
      h.colorsUsed = r.u32();
      r.u32();  // colours important
      if (height < 0) {
        h.topDown = true;
        height = -height;  // 64-bit: INT32_MIN cannot overflow here
      }
      h.height = height;
      if (h.compression == BI_BITFIELDS) {
        // Masks follow a 40-byte header; larger headers hold them.
        for (uint32_t& mask : h.masks) mask = r.u32();
      }
      break;
    }
    default: return false;
  }
  if (!r.ok()) return false;
  h.paletteAt = kFileHeaderBytes + h.headerSize + (h.headerSize == 40 && h.compression == BI_BITFIELDS ? 12 : 0);
  h.pixelsAt = pixelsAt;
  if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide) return false;
  switch (h.compression) {
    case BI_RGB:
      if (h.bitsPerPixel != 1 && h.bitsPerPixel != 2 && h.bitsPerPixel != 4 && h.bitsPerPixel != 8 &&
          h.bitsPerPixel != 16 && h.bitsPerPixel != 24 && h.bitsPerPixel != 32)
        return false;
      break;
    case BI_RLE8: if (h.bitsPerPixel != 8 || h.topDown) return false; break;
    case BI_RLE4: if (h.bitsPerPixel != 4 || h.topDown) return false; break;
    case BI_BITFIELDS: if (h.bitsPerPixel != 16 && h.bitsPerPixel != 32) return false; break;
    default: return false;
  }
  return h.paletteAt <= file.size() && h.pixelsAt >= h.paletteAt && h.pixelsAt <= file.size();
}

// The palette, always 256 entries: indexes past the file's table read as black.
bool ReadPalette(std::span<const uint8_t> file, const Header& h, std::array<uint32_t, 256>& palette) {
  palette.fill(0);
  if (h.bitsPerPixel > 8) return true;  // a palette of a true-colour file is only a hint
  size_t allowed = size_t{1} << h.bitsPerPixel;
  size_t room = (h.pixelsAt - h.paletteAt) / h.paletteEntryBytes;  // the table ends where the pixels begin
  size_t count;
  if (h.headerSize == 12) {
    count = std::min(allowed, room);  // the core header has no count: what lies before the pixels
  } else {
    count = h.colorsUsed == 0 ? allowed : h.colorsUsed;
    if (count > allowed || count > room) return false;
  }
  Reader r(file, h.paletteAt);
  for (size_t i = 0; i < count; ++i) {
    uint8_t b = r.u8(), g = r.u8(), red = r.u8();
    if (h.paletteEntryBytes == 4) r.u8();
    palette[i] = RGB(red, g, b);
  }
  return r.ok();
}

// Uncompressed rows, each padded to 32 bits.
bool DecodeRows(std::span<const uint8_t> file, const Header& h, const std::array<uint32_t, 256>& palette,
                std::vector<uint32_t>& words) {
  const int64_t stride = ((h.width * h.bitsPerPixel + 31) / 32) * 4;  // at most 16 KiB by the side limit
  if (static_cast<int64_t>(file.size() - h.pixelsAt) < stride * h.height) return false;  // cut short
  Channel channels[3];
  if (h.compression == BI_BITFIELDS) {
    if (!MakeChannels(h.masks, h.bitsPerPixel, channels)) return false;
  } else if (h.bitsPerPixel == 16) {
    MakeChannels({0x7C00, 0x03E0, 0x001F}, 16, channels);
  } else if (h.bitsPerPixel == 32) {
    MakeChannels({0x00FF0000, 0x0000FF00, 0x000000FF}, 32, channels);
  }
  const size_t width = static_cast<size_t>(h.width);
  for (int64_t row = 0; row < h.height; ++row) {
    const uint8_t* in = file.data() + h.pixelsAt + static_cast<size_t>(stride * row);
    int64_t y = h.topDown ? row : h.height - 1 - row;
    uint32_t* out = words.data() + static_cast<size_t>(y) * width;
    for (size_t x = 0; x < width; ++x) {
      switch (h.bitsPerPixel) {
        case 1: case 2: case 4: case 8: {
          size_t bit = x * h.bitsPerPixel;
          uint32_t index = (in[bit / 8] >> (8 - h.bitsPerPixel - bit % 8)) & ((1u << h.bitsPerPixel) - 1);
          out[x] = palette[index];
          break;
        }
        case 16: {
          uint32_t v = in[2 * x] | (in[2 * x + 1] << 8);
          out[x] = RGB(channels[0].read(v), channels[1].read(v), channels[2].read(v));
          break;
        }
        case 24: out[x] = RGB(in[3 * x + 2], in[3 * x + 1], in[3 * x]); break;
        case 32: {
          uint32_t v = static_cast<uint32_t>(in[4 * x]) | (static_cast<uint32_t>(in[4 * x + 1]) << 8) |
                       (static_cast<uint32_t>(in[4 * x + 2]) << 16) | (static_cast<uint32_t>(in[4 * x + 3]) << 24);
          out[x] = RGB(channels[0].read(v), channels[1].read(v), channels[2].read(v));
          break;
        }
      }
    }
  }
  return true;
}

// BI_RLE8 and BI_RLE4, bottom-up. Pixels that runs and deltas skip keep
// palette entry 0. A run, a literal or a delta that would leave the image, or
// data that ends before the end-of-bitmap mark, refuses the whole file.
bool DecodeRle(std::span<const uint8_t> file, const Header& h, const std::array<uint32_t, 256>& palette,
               std::vector<uint32_t>& words) {
  size_t available = file.size() - h.pixelsAt;
  // biSizeImage only narrows the data; a size past the file's end is not believed.
  if (h.imageBytes != 0 && h.imageBytes < available) available = h.imageBytes;
  Reader r(file.first(h.pixelsAt + available), h.pixelsAt);
  const bool four = h.compression == BI_RLE4;
  const int64_t width = h.width, height = h.height;
  int64_t x = 0, y = 0;  // y counts rows from the bottom
  std::fill(words.begin(), words.end(), palette[0]);
  auto put = [&](uint32_t index) {
    words[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
        palette[index];
    ++x;
  };
  while (true) {
    if (!r.has(2)) return false;  // no end-of-bitmap mark
    uint32_t count = r.u8(), value = r.u8();
    if (count > 0) {
      if (y >= height || x + count > width) return false;
      for (uint32_t i = 0; i < count; ++i) put(four ? ((i % 2) ? (value & 0x0F) : (value >> 4)) : value);
      continue;
    }
    switch (value) {
      case 0: x = 0; ++y; break;  // end of line
      case 1: return true;        // end of bitmap
      case 2: {                   // delta
        if (!r.has(2)) return false;
        int64_t dx = r.u8(), dy = r.u8();
        if (x + dx > width || y + dy > height) return false;
        x += dx;
        y += dy;
        break;
      }
      default: {  // a literal run of value pixels, padded to 16 bits
        size_t bytes = four ? (value + 1) / 2 : value;
        if (y >= height || x + value > width || !r.has(bytes)) return false;
        for (uint32_t i = 0; i < value; ++i) {
          uint8_t b = r.u8();
          if (four) {
            put(b >> 4);
            if (++i < value) put(b & 0x0F);
          } else {
            put(b);
          }
        }
        if (bytes % 2) r.u8();
        break;
      }
    }
  }
}

}  // namespace

HBITMAP DecodeBmp(std::span<const uint8_t> file) {
  Header h;
  std::array<uint32_t, 256> palette;
  if (!ReadHeader(file, h) || !ReadPalette(file, h, palette)) {
    SetLastError(kErrorBadFormat);
    return nullptr;
  }
  std::vector<uint32_t> words(static_cast<size_t>(h.width) * static_cast<size_t>(h.height));
  bool decoded = (h.compression == BI_RLE8 || h.compression == BI_RLE4) ? DecodeRle(file, h, palette, words)
                                                                         : DecodeRows(file, h, palette, words);
  if (!decoded) {
    SetLastError(kErrorBadFormat);
    return nullptr;
  }
  return NewBitmap(static_cast<int>(h.width), static_cast<int>(h.height), static_cast<WORD>(h.bitsPerPixel),
                   std::move(words));
}

}  // namespace vt::gdi

namespace {

// Closes a file handle however the load ends.
struct FileCloser {
  HANDLE file;
  ~FileCloser() { CloseHandle(file); }
};

bool ReadWholeFile(LPCWSTR path, std::vector<uint8_t>& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FileCloser closer{file};
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  if (size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return false;
  if (high != 0 || size > vt::gdi::kMaxFileBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  bytes.resize(size);
  DWORD done = 0;
  // Read until the size taken above is in hand; a file that shrinks meanwhile is cut short.
  while (done < size) {
    DWORD got = 0;
    if (!ReadFile(file, bytes.data() + done, size - done, &got, nullptr)) return false;
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return true;
}

}  // namespace

extern "C" HBITMAP SHLoadDIBitmap(LPCWSTR devicePath) {
  return vt::gdi::Guarded<HBITMAP>(nullptr, [&]() -> HBITMAP {
    if (!devicePath) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(devicePath, bytes)) return nullptr;
    return vt::gdi::DecodeBmp(bytes);
  });
}
