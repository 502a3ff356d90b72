// GDI objects inside the platform: the handle table, the pixel stores that DCs
// draw into, the screen surface, and the hooks the window manager uses to give
// windows their DCs.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "vt/gdi.h"
#include "vt/kernel.h"

// ---- For the window manager -------------------------------------------------

// A DC that draws into the screen surface: coordinates are relative to origin
// (screen coordinates of the window's client area), and nothing is drawn
// outside clip (screen coordinates; it is cut to the screen). Free it with
// DeleteDC or ReleaseDC.
HDC VtCreateSurfaceDC(POINT origin, RECT clip);
// Moves a surface DC's origin and clip (a window that moved, a paint update).
BOOL VtSetSurfaceDC(HDC dc, POINT origin, RECT clip);
bool VtIsSurfaceDC(HDC dc);
// What GetDC(nullptr) gives: a surface DC over the whole screen.
HDC VtGetScreenDC();

// ---- Inside GDI ---------------------------------------------------------------

namespace vt::gdi {

// Limits of what one bitmap may hold, so that no request can ask for an
// allocation sized by an unchecked product: each side at most kMaxBitmapSide
// pixels and at most kMaxBitmapPixels pixels in all (64 MiB of words).
inline constexpr int kMaxBitmapSide = 16384;
inline constexpr int64_t kMaxBitmapPixels = int64_t{16} << 20;

// A surface's words, 0x00BBGGRR, rows top to bottom. A bitmap copied whole
// onto another of its size shares its store with it until either is written
// (a theme hands out one bitmap per item, mostly of a few files): every write
// goes through the non-const accessors, which take a store of their own
// first. A surface made without pixels gets its (black) store on first use.
struct Pixels {
  int width = 0;
  int height = 0;
  const uint32_t* row(int y) const { return Words().data() + Offset(y); }
  uint32_t* row(int y) { return Own().data() + Offset(y); }
  const std::vector<uint32_t>& Words() const {
    if (!store_) store_ = std::make_shared<std::vector<uint32_t>>(Count(), 0u);
    return *store_;
  }
  std::vector<uint32_t>& Own() {
    Words();
    if (store_.use_count() > 1) store_ = std::make_shared<std::vector<uint32_t>>(*store_);
    return *store_;
  }
  void Assign(std::vector<uint32_t> words) { store_ = std::make_shared<std::vector<uint32_t>>(std::move(words)); }
  // Takes other's words, which must be of this size.
  void Share(const Pixels& other) {
    other.Words();
    store_ = other.store_;
  }

 private:
  size_t Count() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
  size_t Offset(int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width); }
  mutable std::shared_ptr<std::vector<uint32_t>> store_;
};

struct BitmapObject {
  Pixels pixels;
  WORD planes = 1;
  WORD bitsPerPixel = 1;
  HDC selectedInto = nullptr;  // a bitmap lives in at most one DC
};

struct BrushObject {
  UINT style = BS_SOLID;
  COLORREF color = 0;
};

struct PenObject {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct FontObject {
  LOGFONTW font{};
  bool system = false;  // the stock system font: described from the current profile
};

enum class DcKind : uint8_t { Memory, Surface };

struct DcObject {
  DcKind kind = DcKind::Memory;
  HBITMAP bitmap = nullptr;  // memory DCs
  POINT origin{0, 0};        // surface DCs: where (0, 0) of the DC lies on the screen
  RECT clip{0, 0, 0, 0};     // surface DCs: screen coordinates
  HBRUSH brush = nullptr;
  HPEN pen = nullptr;
  HFONT font = nullptr;
  COLORREF textColor = 0x00000000;
  COLORREF bkColor = 0x00FFFFFF;
  int bkMode = OPAQUE;
  POINT position{0, 0};
};

using Object = std::variant<BitmapObject, BrushObject, PenObject, FontObject, DcObject>;

// Every GDI call runs under this lock; the screen saver's worker thread may
// draw while the UI thread does.
std::recursive_mutex& Lock();

// Handle table. Handles carry a generation, so a handle of a deleted object
// never finds the object that later takes its slot.
HGDIOBJ Insert(Object object, bool stock = false);
Object* Find(const void* handle);
// The same, also telling whether the object is a stock object: one look-up.
Object* Find(const void* handle, bool& stock);
bool IsStock(const void* handle);
void Erase(const void* handle);

template <class T>
T* Get(const void* handle) {
  Object* object = Find(handle);
  return object ? std::get_if<T>(object) : nullptr;
}
// Sets ERROR_INVALID_HANDLE when the handle is not a live object of that kind.
template <class T>
T* GetChecked(const void* handle) {
  T* found = Get<T>(handle);
  if (!found) SetLastError(ERROR_INVALID_HANDLE);
  return found;
}

// A new bitmap of that format holding words (width * height of them, or
// empty for black); null (ERROR_NOT_ENOUGH_MEMORY / ERROR_INVALID_PARAMETER)
// beyond the limits above or for a format the device has no bitmaps of.
HBITMAP NewBitmap(int width, int height, WORD bitsPerPixel, std::vector<uint32_t> words = {});
bool IsBitmapFormat(UINT planes, UINT bitsPerPixel);

// Decodes the bytes of a BMP file (bmp_file.cpp says what it accepts); null
// with ERROR_BAD_FORMAT for anything else.
HBITMAP DecodeBmp(std::span<const uint8_t> file);

// Stock objects (created on first use).
HGDIOBJ Stock(int index);
HBITMAP DefaultBitmap();  // the shared 1 x 1 monochrome bitmap of memory DCs
LOGFONTW SystemFontDescription();

// The screen surface, resized to the attached device's profile on use.
Pixels& Screen();

// Where a DC draws: its pixels, the offset from DC to pixel coordinates, and
// the clip in pixel coordinates (always inside the pixels).
struct Target {
  Pixels* pixels = nullptr;
  POINT origin{0, 0};
  RECT clip{0, 0, 0, 0};
};
// False (ERROR_INVALID_HANDLE) for a handle that is not a live DC.
bool TargetOf(HDC dc, Target& target);

RECT Intersect(const RECT& a, const RECT& b);
inline bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
// Fills a rectangle of DC coordinates, clipped to the target.
void Fill(Target& target, RECT rect, COLORREF color);

// A font's description; the font a DC draws with (the selected one, else the system font).
LOGFONTW Describe(const FontObject& font);
LOGFONTW FontOf(const DcObject& dc);

// The text renderer. Metrics and advances are derived from the font's height
// and weight; glyphs are drawn as outlined boxes until real font rendering
// replaces these three functions.
struct FontMetrics {
  int height, ascent, descent, internalLeading, externalLeading, aveCharWidth, maxCharWidth;
};
FontMetrics MeasureFont(const LOGFONTW& font);
int CharAdvance(const LOGFONTW& font, char16_t c);
// Draws one line with its cell's top-left at (x, y) in DC coordinates, inside clip (DC coordinates).
void RenderTextLine(Target& target, int x, int y, const LOGFONTW& font, std::u16string_view text,
                    COLORREF color, const RECT& clip);

// Runs body and turns an exception (an allocation that failed) into the
// platform's failure: no exception leaves an export.
template <class Result, class Body>
Result Guarded(Result failure, Body&& body) noexcept {
  try {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    return body();
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  } catch (...) {
    SetLastError(ERROR_INVALID_PARAMETER);
  }
  return failure;
}

}  // namespace vt::gdi
