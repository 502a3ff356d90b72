// Device contexts: memory DCs over a selected bitmap, surface DCs over the
// screen, object selection, text colours and modes, and device capabilities.
#include <algorithm>
#include <utility>

#include "gdi/internal.h"
#include "vt/device.h"
#include "vt/draw_log.h"

namespace vt::gdi {

// Turns a device context handle into something drawable: TargetOf resolves it to pixels, an origin
// and a clip, and Fill paints through that result. Contexts live in the shared object table; NewDc
// inserts them, and the exported functions look them up again by handle on each call. A memory
// context and its bitmap refer to each other by handle, so SelectObject and DeleteDC must update
// both sides. Surface contexts all draw on one process-wide screen, whose size follows the device
// profile.
Pixels& Screen() {
  // The screen surface of this process, white until something draws on it.
  static Pixels screen;
  const DeviceProfile& profile = Profile();
  // A change of the profile's screen size discards what was drawn and starts again in white, at
  // one word per pixel: 480 x 640 gives 307,200 words.
  if (screen.width != profile.screenWidth || screen.height != profile.screenHeight) {
    screen.width = profile.screenWidth;
    screen.height = profile.screenHeight;
    screen.Assign(std::vector<uint32_t>(static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height),
                                        0x00FFFFFF));
  }
  return screen;
}

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // Disjoint inputs give an inverted result: right edge 10 against left edge 20 yields left 20,
  // right 10. Collapsing it to zeros keeps left <= right, which the row writes in Fill need.
  if (IsEmpty(r)) r = RECT{0, 0, 0, 0};
  return r;
}

bool TargetOf(HDC dc, Target& target) {
  DcObject* context = GetChecked<DcObject>(dc);
  if (!context) return false;
  if (context->kind == DcKind::Memory) {
    bool stock = false;
    // The bitmap is looked up by handle each time, so one that has left the table gives an error
    // here and not a stale pointer.
    Object* object = Find(context->bitmap, stock);
    BitmapObject* bitmap = object ? std::get_if<BitmapObject>(object) : nullptr;
    if (!bitmap) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    target.pixels = &bitmap->pixels;
    target.origin = POINT{0, 0};
    // The stock bitmap is shared by every memory DC that holds no bitmap of
    // its own: it can be read, but everything drawn onto it is clipped away.
    target.clip = stock ? RECT{0, 0, 0, 0} : RECT{0, 0, bitmap->pixels.width, bitmap->pixels.height};
    return true;
  }
  Pixels& screen = Screen();
  target.pixels = &screen;
  target.origin = context->origin;
  // The stored clip is whatever the caller passed, in screen coordinates, and may reach past the
  // screen. Cutting it here is what keeps Fill inside the pixel buffer.
  target.clip = Intersect(context->clip, RECT{0, 0, screen.width, screen.height});
  return true;
}

void Fill(Target& target, RECT rect, COLORREF color) {
  // DC coordinates can be anything a caller passes: widen before offsetting.
  auto shift = [](LONG v, LONG by) {
    // Saturates where 32-bit addition would overflow: 2147483647 moved by 10 stays 2147483647, so
    // a huge rectangle still covers the clip.
    return static_cast<LONG>(std::clamp<int64_t>(int64_t{v} + by, INT32_MIN, INT32_MAX));
  };
  RECT r{shift(rect.left, target.origin.x), shift(rect.top, target.origin.y), shift(rect.right, target.origin.x),
         shift(rect.bottom, target.origin.y)};
  // The target's clip is the only bounds check before the rows are written, so a Target must never
  // carry one larger than its pixels.
  r = Intersect(r, target.clip);
  if (r.left == 0 && r.top == 0 && r.right == target.pixels->width && r.bottom == target.pixels->height)
    target.pixels->WillOverwriteAll();
  uint32_t word = color & 0x00FFFFFF;
  // Right and bottom are exclusive; an empty rectangle runs no iterations.
  for (LONG y = r.top; y < r.bottom; ++y) std::fill(target.pixels->row(y) + r.left, target.pixels->row(y) + r.right, word);
}

LOGFONTW Describe(const FontObject& font) { return font.system ? SystemFontDescription() : font.font; }

LOGFONTW FontOf(const DcObject& dc) {
  if (const FontObject* font = Get<FontObject>(dc.font)) return Describe(*font);
  return SystemFontDescription();
}

}  // namespace vt::gdi

using namespace vt::gdi;

namespace {

// Overwrites brush, pen and font with stock objects, so the first SelectObject of each has a
// handle to return. The caller sets kind, bitmap, origin and clip beforehand.
HDC NewDc(DcObject context) {
  context.brush = static_cast<HBRUSH>(Stock(WHITE_BRUSH));
  context.pen = static_cast<HPEN>(Stock(BLACK_PEN));
  context.font = static_cast<HFONT>(Stock(SYSTEM_FONT));
  return static_cast<HDC>(Insert(std::move(context)));
}

// Clears both directions of the link. The stock bitmap is skipped because many contexts share it
// and it records no owner. Afterwards the context has no bitmap, so the caller must assign another
// or erase the context.
void ReleaseBitmapOf(DcObject& context) {
  bool stock = false;
  Object* object = Find(context.bitmap, stock);
  if (BitmapObject* bitmap = object ? std::get_if<BitmapObject>(object) : nullptr; bitmap && !stock)
    bitmap->selectedInto = nullptr;
  context.bitmap = nullptr;
}

// Copies a profile-independent clip; an inverted rectangle clips everything.
RECT NormalClip(RECT clip) { return IsEmpty(clip) ? RECT{0, 0, 0, 0} : clip; }

}  // namespace

HDC VtCreateSurfaceDC(POINT origin, RECT clip) {
  return Guarded<HDC>(nullptr, [&] {
    DcObject context;
    context.kind = DcKind::Surface;
    // Fill adds the origin to its coordinates but leaves the clip unshifted: with origin x 10, a
    // left edge of 5 lands on screen column 15.
    context.origin = origin;
    context.clip = NormalClip(clip);
    return NewDc(std::move(context));
  });
}

BOOL VtSetSurfaceDC(HDC dc, POINT origin, RECT clip) {
  return Guarded<BOOL>(FALSE, [&]() -> BOOL {
    DcObject* context = GetChecked<DcObject>(dc);
    if (!context || context->kind != DcKind::Surface) return FALSE;
    // Changed in place, so the handle, the selected objects and the colours survive a move.
    context->origin = origin;
    context->clip = NormalClip(clip);
    return TRUE;
  });
}

bool VtIsSurfaceDC(HDC dc) {
  std::lock_guard guard(Lock());
  DcObject* context = Get<DcObject>(dc);
  return context && context->kind == DcKind::Surface;
}

HDC VtGetScreenDC() {
  const vt::DeviceProfile& profile = vt::Profile();
  // The clip is fixed at creation; a context made before the profile's screen grows stays limited
  // to the old size.
  return VtCreateSurfaceDC(POINT{0, 0}, RECT{0, 0, profile.screenWidth, profile.screenHeight});
}

extern "C" {

HDC CreateCompatibleDC(HDC dc) {
  return Guarded<HDC>(nullptr, [&]() -> HDC {
    // Null means the screen; any other handle must be a live DC.
    if (dc && !GetChecked<DcObject>(dc)) return nullptr;
    // The reference context is only validated; none of its state is copied.
    DcObject context;
    context.kind = DcKind::Memory;
    context.bitmap = DefaultBitmap();
    return NewDc(std::move(context));
  });
}

BOOL DeleteDC(HDC dc) {
  return Guarded<BOOL>(FALSE, [&]() -> BOOL {
    DcObject* context = GetChecked<DcObject>(dc);
    if (!context) return FALSE;
    // Must precede Erase, which removes the context holding the bitmap handle. Otherwise the
    // bitmap would still name this context as its owner and SelectObject would refuse it
    // elsewhere.
    ReleaseBitmapOf(*context);
    Erase(dc);
    return TRUE;
  });
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  return Guarded<HGDIOBJ>(nullptr, [&]() -> HGDIOBJ {
    DcObject* context = GetChecked<DcObject>(dc);
    if (!context) return nullptr;
    bool stock = false;
    Object* found = Find(object, stock);
    if (!found) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    HGDIOBJ previous = nullptr;
    if (auto* bitmap = std::get_if<BitmapObject>(found)) {
      if (context->kind != DcKind::Memory) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      // Without this early return, selecting the same bitmap twice would fail the next check,
      // since its owner is already this context.
      if (object == context->bitmap) return object;
      if (bitmap->selectedInto && !stock) {  // already in another DC
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      // Saved first, because ReleaseBitmapOf sets the field to null.
      previous = context->bitmap;
      ReleaseBitmapOf(*context);
      context->bitmap = static_cast<HBITMAP>(object);
      if (!stock) bitmap->selectedInto = dc;
    } else if (std::holds_alternative<BrushObject>(*found)) {
      previous = context->brush;
      context->brush = static_cast<HBRUSH>(object);
    } else if (std::holds_alternative<PenObject>(*found)) {
      previous = context->pen;
      context->pen = static_cast<HPEN>(object);
    } else if (std::holds_alternative<FontObject>(*found)) {
      previous = context->font;
      context->font = static_cast<HFONT>(object);
    } else {
      // Reached by handles of other kinds in the table, such as a device context.
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    return previous;
  });
}

HGDIOBJ GetCurrentObject(HDC dc, UINT objectType) {
  return Guarded<HGDIOBJ>(nullptr, [&]() -> HGDIOBJ {
    DcObject* context = GetChecked<DcObject>(dc);
    if (!context) return nullptr;
    switch (objectType) {
      case OBJ_BITMAP: return context->bitmap;
      case OBJ_BRUSH: return context->brush;
      case OBJ_PEN: return context->pen;
      case OBJ_FONT: return context->font;
      default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
  });
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  return Guarded<COLORREF>(CLR_INVALID, [&]() -> COLORREF {
    DcObject* context = GetChecked<DcObject>(dc);
    if (!context) return CLR_INVALID;
    // Dropping the top byte means a stored colour can never equal CLR_INVALID, which is
    // 0xFFFFFFFF.
    return std::exchange(context->textColor, color & 0x00FFFFFF);
  });
}

COLORREF GetTextColor(HDC dc) {
  return Guarded<COLORREF>(CLR_INVALID, [&]() -> COLORREF {
    DcObject* context = GetChecked<DcObject>(dc);
    return context ? context->textColor : CLR_INVALID;
  });
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  return Guarded<COLORREF>(CLR_INVALID, [&]() -> COLORREF {
    DcObject* context = GetChecked<DcObject>(dc);
    if (!context) return CLR_INVALID;
    return std::exchange(context->bkColor, color & 0x00FFFFFF);
  });
}

COLORREF GetBkColor(HDC dc) {
  return Guarded<COLORREF>(CLR_INVALID, [&]() -> COLORREF {
    DcObject* context = GetChecked<DcObject>(dc);
    return context ? context->bkColor : CLR_INVALID;
  });
}

int SetBkMode(HDC dc, int mode) {
  return Guarded<int>(0, [&]() -> int {
    DcObject* context = GetChecked<DcObject>(dc);
    if (!context) return 0;
    if (mode != TRANSPARENT && mode != OPAQUE) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    return std::exchange(context->bkMode, mode);
  });
}

int GetBkMode(HDC dc) {
  return Guarded<int>(0, [&]() -> int {
    DcObject* context = GetChecked<DcObject>(dc);
    return context ? context->bkMode : 0;
  });
}

int GetDeviceCaps(HDC dc, int index) {
  return Guarded<int>(0, [&]() -> int {
    // Every DC reports the display's capabilities, a memory DC too.
    if (!GetChecked<DcObject>(dc)) return 0;
    const vt::DeviceProfile& profile = vt::Profile();
    const int dpi = profile.dpi > 0 ? profile.dpi : 96;  // a profile without a usable dpi reads as 96
    switch (index) {
      case TECHNOLOGY: return DT_RASDISPLAY;
      case HORZRES: return profile.screenWidth;
      case VERTRES: return profile.screenHeight;
      // Millimetres are pixels x 25.4 / dpi, scaled by ten to stay in integers and rounded down:
      // 480 pixels at 96 dpi give 121,920 / 960 = 127.
      case HORZSIZE: return profile.screenWidth * 254 / (dpi * 10);
      case VERTSIZE: return profile.screenHeight * 254 / (dpi * 10);
      // The reported depth is the display's, not that of the 32-bit words in which pixels are
      // stored here.
      case BITSPIXEL: return 16;
      case PLANES: return 1;
      case NUMCOLORS: return -1;
      case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
      case LOGPIXELSX: case LOGPIXELSY: return dpi;
      default: return 0;
    }
  });
}

// The window manager's GetDC/ReleaseDC take over these for windows; these
// alone serve the screen.
__attribute__((weak)) HDC GetDC(HWND window) {
  if (window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Each call inserts a new context, so each needs its own ReleaseDC.
  return VtGetScreenDC();
}

__attribute__((weak)) int ReleaseDC(HWND window, HDC dc) {
  // Keeps memory contexts from being destroyed through this call; those go to DeleteDC. The window
  // argument plays no part.
  if (!VtIsSurfaceDC(dc)) return 0;
  return DeleteDC(dc) ? 1 : 0;
}

}  // extern "C"

namespace vt {

void ReadScreenPixels(int& width, int& height, std::vector<uint32_t>& pixels) {
  // Held across the size and the copy, so both describe the same moment and the span stays valid
  // while it is read.
  std::lock_guard guard(Lock());
  Pixels& screen = Screen();
  width = screen.width;
  height = screen.height;
  const std::span<const uint32_t> words = screen.Words();
  pixels.assign(words.begin(), words.end());
}

}  // namespace vt
