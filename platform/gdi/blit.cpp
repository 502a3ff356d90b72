// Block transfers: BitBlt, StretchBlt, TransparentImage, PatBlt, and single
// pixels. Every transfer is cut to the destination's clip, and a destination
// pixel whose source lies outside the source's surface is left unchanged.
#include <algorithm>
#include <cstring>
#include <optional>

#include "gdi/internal.h"

using namespace vt::gdi;

namespace {

// A source of pixels: a surface plus where DC coordinates (0, 0) lie on it.
struct Source {
  const Pixels* pixels = nullptr;
  POINT origin{0, 0};
};

bool SourceOfDc(HDC dc, Source& source) {
  Target target;
  if (!TargetOf(dc, target)) return false;
  source.pixels = target.pixels;
  source.origin = target.origin;
  return true;
}

// One axis of a stretch: the destination span [start, start + length) after
// normalising a negative extent, and whether the axis is mirrored.
struct Axis {
  int64_t dest, destLength, src, srcLength;
  bool mirror;
};

Axis MakeAxis(int64_t dest, int64_t destLength, int64_t src, int64_t srcLength) {
  bool mirror = false;
  if (destLength < 0) {
    dest += destLength;
    destLength = -destLength;
    mirror = !mirror;
  }
  if (srcLength < 0) {
    src += srcLength;
    srcLength = -srcLength;
    mirror = !mirror;
  }
  return Axis{dest, destLength, src, srcLength, mirror};
}

// The source coordinates (surface pixels) of the destination offsets first,
// first + 1, ... on an axis, in turn: one division to start (none one to one,
// where it is slow in 64 bits on a 32-bit device), then a step of quotient and
// remainder each, so that a span costs no division per pixel.
class SourceSteps {
 public:
  SourceSteps(const Axis& axis, int64_t first, int64_t srcOrigin) : axis_(axis), srcOrigin_(srcOrigin) {
    if (axis.srcLength == axis.destLength) {
      quotient_ = first;
      quotientStep_ = 1;
      return;
    }
    quotientStep_ = axis.srcLength / axis.destLength;
    remainderStep_ = axis.srcLength % axis.destLength;
    const int64_t scaled = first * axis.srcLength;
    quotient_ = scaled / axis.destLength;
    remainder_ = scaled % axis.destLength;
  }
  int64_t Current() const {
    const int64_t offset = axis_.mirror ? axis_.srcLength - 1 - quotient_ : quotient_;
    return axis_.src + offset + srcOrigin_;
  }
  void Next() {
    quotient_ += quotientStep_;
    remainder_ += remainderStep_;
    if (remainder_ >= axis_.destLength) {
      ++quotient_;
      remainder_ -= axis_.destLength;
    }
  }

 private:
  const Axis& axis_;
  int64_t srcOrigin_, quotientStep_ = 0, remainderStep_ = 0, quotient_ = 0, remainder_ = 0;
};

// Copies with nearest-pixel stretching, leaving out pixels of key when given.
bool StretchCopy(Target& dest, int x, int y, int width, int height, const Source& source, int sx, int sy, int sw,
                 int sh, std::optional<uint32_t> key) {
  if (width == 0 || height == 0 || sw == 0 || sh == 0) return true;
  Axis ax = MakeAxis(x, width, sx, sw);
  Axis ay = MakeAxis(y, height, sy, sh);
  // Destination span in surface pixels, cut to the clip.
  int64_t left = std::max<int64_t>(ax.dest + dest.origin.x, dest.clip.left);
  int64_t right = std::min<int64_t>(ax.dest + ax.destLength + dest.origin.x, dest.clip.right);
  int64_t top = std::max<int64_t>(ay.dest + dest.origin.y, dest.clip.top);
  int64_t bottom = std::min<int64_t>(ay.dest + ay.destLength + dest.origin.y, dest.clip.bottom);
  if (left >= right || top >= bottom) return true;

  // A transfer within one surface reads a copy, so that overlapping areas
  // come out as if read before written.
  const Pixels* from = source.pixels;
  Pixels snapshot;
  if (from == dest.pixels) {
    snapshot = *from;
    from = &snapshot;
  }

  // One to one, only the span that the source covers is visited, and without
  // a key every row is a run of source pixels copied whole.
  if (ax.srcLength == ax.destLength && !ax.mirror) {
    const int64_t offset = ax.src + source.origin.x - ax.dest - dest.origin.x;  // source column of px is px + offset
    left = std::max<int64_t>(left, -offset);
    right = std::min<int64_t>(right, from->width - offset);
  }
  const bool rowsOneToOne = ay.srcLength == ay.destLength && !ay.mirror;
  const int64_t rowOffset = ay.src + source.origin.y - ay.dest - dest.origin.y;  // source row of py is py + rowOffset
  if (rowsOneToOne) {
    top = std::max<int64_t>(top, -rowOffset);
    bottom = std::min<int64_t>(bottom, from->height - rowOffset);
  }
  if (left >= right || top >= bottom) return true;
  const bool columnsOneToOne = ax.srcLength == ax.destLength && !ax.mirror;
  const bool contiguous = columnsOneToOne && !key;
  const size_t count = static_cast<size_t>(right - left);
  const int64_t firstColumn = SourceSteps(ax, left - dest.origin.x - ax.dest, source.origin.x).Current();
  // Otherwise: the source column of each destination column, -1 where it lies outside the source.
  std::vector<int32_t> columns(columnsOneToOne ? 0 : count);
  if (!columns.empty()) {
    SourceSteps column(ax, left - dest.origin.x - ax.dest, source.origin.x);
    for (int32_t& entry : columns) {
      const int64_t scol = column.Current();
      entry = scol < 0 || scol >= from->width ? -1 : static_cast<int32_t>(scol);
      column.Next();
    }
  }
  // Whole rows of equally wide surfaces, one after another: one copy; all
  // of one surface onto all of another of its size: the words are shared.
  const bool wholeRows = contiguous && rowsOneToOne && left == 0 && firstColumn == 0 &&
                         count == static_cast<size_t>(from->width) && from->width == dest.pixels->width;
  if (wholeRows && from != &snapshot && top == 0 && rowOffset == 0 && bottom == dest.pixels->height &&
      from->height == dest.pixels->height) {
    dest.pixels->Share(*from);
    return true;
  }
  // Every column of the span has a source column (one to one, the span was cut to the source).
  const bool columnsInside = columnsOneToOne || std::find(columns.begin(), columns.end(), -1) == columns.end();
  // A destination that this copy covers whole, every pixel from the source,
  // need not be cleared first. Source rows only move one way down the span,
  // so its first and last rows tell whether all of them lie inside.
  if (!key && columnsInside && left == 0 && top == 0 && right == dest.pixels->width &&
      bottom == dest.pixels->height) {
    auto inside = [&](int64_t py) {
      const int64_t srow = SourceSteps(ay, py - dest.origin.y - ay.dest, source.origin.y).Current();
      return srow >= 0 && srow < from->height;
    };
    if (rowsOneToOne || (inside(top) && inside(bottom - 1))) {
      from->Words();  // a source never drawn on gets its store first: nothing after this may fail
      dest.pixels->WillOverwriteAll();
    }
  }
  if (wholeRows) {
    std::memcpy(dest.pixels->row(static_cast<int>(top)), from->row(static_cast<int>(top + rowOffset)),
                static_cast<size_t>(bottom - top) * count * sizeof(uint32_t));
    return true;
  }
  // A row stretched taller repeats the row before it when every one of its
  // pixels is written: without a key, and with every column inside the source.
  const bool rowsRepeat = !columnsOneToOne && !key && columnsInside;
  int64_t lastRow = -1;
  const uint32_t* lastOut = nullptr;
  SourceSteps rows(ay, top - dest.origin.y - ay.dest, source.origin.y);
  for (int64_t py = top; py < bottom; ++py, rows.Next()) {
    const int64_t srow = rowsOneToOne ? py + rowOffset : rows.Current();
    if (srow < 0 || srow >= from->height) continue;
    const uint32_t* in = from->row(static_cast<int>(srow));
    uint32_t* out = dest.pixels->row(static_cast<int>(py)) + left;
    if (rowsRepeat) {
      if (srow == lastRow) {
        std::memcpy(out, lastOut, count * sizeof(uint32_t));
        continue;
      }
      lastRow = srow;
      lastOut = out;
    }
    if (contiguous) {
      std::memcpy(out, in + firstColumn, count * sizeof(uint32_t));
      continue;
    }
    if (columnsOneToOne) {  // with a key
      const uint32_t* run = in + firstColumn;
      for (size_t i = 0; i < count; ++i)
        if ((run[i] & 0x00FFFFFF) != *key) out[i] = run[i];
      continue;
    }
    if (rowsRepeat) {  // every column inside, no key
      for (size_t i = 0; i < count; ++i) out[i] = in[columns[i]];
      continue;
    }
    for (size_t i = 0; i < count; ++i) {
      const int32_t scol = columns[i];
      if (scol < 0) continue;
      const uint32_t word = in[scol];
      if (key && (word & 0x00FFFFFF) == *key) continue;
      out[i] = word;
    }
  }
  return true;
}

RECT SpanRect(int x, int y, int width, int height) {
  int64_t l = x, t = y, r = int64_t{x} + width, b = int64_t{y} + height;
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  auto cut = [](int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return RECT{cut(l), cut(t), cut(r), cut(b)};
}

// The raster operations that ignore the source. False for one we do not know.
bool FillOp(HDC dc, Target& dest, RECT rect, DWORD rop, bool& done) {
  done = true;
  switch (rop) {
    case BLACKNESS: Fill(dest, rect, 0x000000); return true;
    case WHITENESS: Fill(dest, rect, 0xFFFFFF); return true;
    case PATCOPY: {
      const BrushObject* brush = Get<BrushObject>(Get<DcObject>(dc)->brush);
      if (brush && brush->style == BS_SOLID) Fill(dest, rect, brush->color);
      return true;
    }
    case SRCCOPY: done = false; return true;
    default: SetLastError(ERROR_NOT_SUPPORTED); return false;
  }
}

// All of one surface onto all of another of its size, one to one.
bool WholeOntoWhole(const Target& dest, int x, int y, int width, int height, const Source& from, int sx, int sy,
                    int sw, int sh) {
  const Pixels& to = *dest.pixels;
  return x == 0 && y == 0 && sx == 0 && sy == 0 && width == sw && height == sh && width == to.width &&
         height == to.height && from.pixels->width == width && from.pixels->height == height &&
         dest.origin.x == 0 && dest.origin.y == 0 && from.origin.x == 0 && from.origin.y == 0 &&
         dest.clip.left == 0 && dest.clip.top == 0 && dest.clip.right == width && dest.clip.bottom == height;
}

BOOL Stretch(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh, DWORD rop) {
  Target target;
  if (!TargetOf(dest, target)) return FALSE;
  if (rop != SRCCOPY) {
    bool done = false;
    return FillOp(dest, target, SpanRect(x, y, width, height), rop, done) ? TRUE : FALSE;
  }
  Source from;
  if (!SourceOfDc(source, from)) return FALSE;
  // The common copy of a whole bitmap shares its words at once.
  if (from.pixels != target.pixels && WholeOntoWhole(target, x, y, width, height, from, sx, sy, sw, sh)) {
    target.pixels->Share(*from.pixels);
    return TRUE;
  }
  return StretchCopy(target, x, y, width, height, from, sx, sy, sw, sh, std::nullopt) ? TRUE : FALSE;
}

// The pixels of the DC and the point in them, or null for a DC that is not
// live and for a point outside its clip.
Pixels* PixelPoint(HDC dc, int x, int y, int& px, int& py) {
  Target target;
  if (!TargetOf(dc, target)) return nullptr;
  int64_t at = int64_t{x} + target.origin.x, row = int64_t{y} + target.origin.y;
  if (at < target.clip.left || at >= target.clip.right || row < target.clip.top || row >= target.clip.bottom)
    return nullptr;
  px = static_cast<int>(at);
  py = static_cast<int>(row);
  return target.pixels;
}

}  // namespace

extern "C" {

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
  return Guarded<BOOL>(FALSE, [&] { return Stretch(dest, x, y, width, height, source, sx, sy, width, height, rop); });
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                DWORD rop) {
  return Guarded<BOOL>(FALSE, [&] { return Stretch(dest, x, y, width, height, source, sx, sy, sw, sh, rop); });
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  return Guarded<BOOL>(FALSE, [&]() -> BOOL {
    Target target;
    if (!TargetOf(dc, target)) return FALSE;
    bool done = false;
    if (rop == SRCCOPY) {  // needs a source
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    return FillOp(dc, target, SpanRect(x, y, width, height), rop, done) ? TRUE : FALSE;
  });
}

BOOL TransparentImage(HDC dest, int x, int y, int width, int height, HANDLE source, int sx, int sy, int sw,
                      int sh, COLORREF transparent) {
  return Guarded<BOOL>(FALSE, [&]() -> BOOL {
    Target target;
    if (!TargetOf(dest, target)) return FALSE;
    // No mirroring here: the device refuses negative extents.
    if (width < 0 || height < 0 || sw < 0 || sh < 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    Source from;
    if (const BitmapObject* bitmap = Get<BitmapObject>(source)) {
      from.pixels = &bitmap->pixels;
    } else if (!SourceOfDc(static_cast<HDC>(source), from)) {
      return FALSE;
    }
    return StretchCopy(target, x, y, width, height, from, sx, sy, sw, sh, transparent & 0x00FFFFFF) ? TRUE : FALSE;
  });
}

// A read leaves a store shared with other bitmaps shared.
COLORREF GetPixel(HDC dc, int x, int y) {
  return Guarded<COLORREF>(CLR_INVALID, [&]() -> COLORREF {
    int px = 0, py = 0;
    const Pixels* pixels = PixelPoint(dc, x, y, px, py);
    return pixels ? pixels->row(py)[px] : CLR_INVALID;
  });
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  return Guarded<COLORREF>(CLR_INVALID, [&]() -> COLORREF {
    int px = 0, py = 0;
    Pixels* pixels = PixelPoint(dc, x, y, px, py);
    if (!pixels) return CLR_INVALID;
    const uint32_t word = color & 0x00FFFFFF;
    pixels->row(py)[px] = word;
    return word;
  });
}

}  // extern "C"
