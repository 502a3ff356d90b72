// The GDI handle table, stock objects, and the object functions that do not
// need a DC: GetStockObject, DeleteObject, GetObjectW, GetObjectType and the
// brush, pen and font constructors.
#include <algorithm>
#include <cstring>
#include <memory>

#include "gdi/internal.h"
#include "vt/device.h"
#include "vt/draw_log.h"

namespace vt::gdi {
namespace {

// Handles made on demand by Stock and DefaultBitmap, kept for the life of the process. A null
// entry means not made yet, so an index that names no object simply stays null. Both functions
// read and write it without locking, so callers must already hold Lock().
struct StockObjects {
  HGDIOBJ objects[18] = {};
  HBITMAP defaultBitmap = nullptr;
};

StockObjects& TheStock() {
  static StockObjects stock;
  return stock;
}

// Destroys the object (a bitmap drops its share of the pixels) and puts its
// slot first on the free list, to come back one generation on, never 0.
// Forced inline: DeleteObject is the caller that runs thousands of times.
[[gnu::always_inline]] inline void Free(Slot& slot) {
  // The slot's handle is both the source of the next one and the mark of a live slot, so it is
  // read before it is zeroed. Slot 0 with handle 0x00100001 comes back as 0x00200001; generation
  // 0xFFF wraps to 0, which is replaced by 1, so 0xFFF00001 is followed by 0x00100001.
  Table& table = Handles();
  uint32_t slotBits = slot.handle & kSlotMask;
  uint32_t generation = ((slot.handle >> kSlotBits) + 1) & kGenerationMask;
  std::destroy_at(&slot.object);
  slot.handle = 0;
  slot.nextHandle = ((generation ? generation : 1) << kSlotBits) | slotBits;
  slot.nextFree = table.firstFree;
  table.firstFree = &slot;
}

}  // namespace

std::recursive_mutex& Lock() {
  // The initialisation of a function-local static is thread-safe, so two threads making their
  // first GDI call at once still get the same mutex.
  static auto* const lock = new std::recursive_mutex;
  return *lock;
}
Table& Handles() {
  static auto* const table = new Table;
  return *table;
}

// Emplace calls this only when the free list is empty and the fresh range is used up, so
// table.used is then a multiple of kChunkSize and its upper bits index the first empty chunk
// entry. used itself is not raised here: Emplace does that slot by slot.
bool AddChunk(Table& table) {
  if (table.used >= kMaxSlots) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  std::unique_ptr<Slot[]>& chunk = table.chunks[table.used >> kChunkBits];
  // The new slots' handle fields are left unset. That is sound only because SlotOf and
  // LiveGdiObjectCount look no further than table.used. If the allocation throws, neither the
  // chunk entry nor the fresh range has changed.
  chunk = std::make_unique_for_overwrite<Slot[]>(kChunkSize);
  table.fresh = chunk.get();
  table.freshEnd = table.fresh + kChunkSize;
  return true;
}

// Checks neither stock nor selectedInto; those rules are applied by DeleteObject, so a direct
// caller must know that the object may go.
void Erase(Slot& slot) { Free(slot); }

LOGFONTW SystemFontDescription() {
  // The device's system font: Tahoma, 12 pixels high at 96 dpi, scaled with the dpi.
  LOGFONTW font{};
  int dpi = Profile().dpi > 0 ? Profile().dpi : 96;
  // A negative height asks for the character height rather than the cell height. The division
  // truncates: 96 dpi gives -12, 120 gives -15, 192 gives -24.
  font.lfHeight = -(12 * dpi / 96);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  constexpr std::u16string_view face = u"Tahoma";
  // The terminating zero is not copied; it comes from the zero-initialised font.
  std::copy(face.begin(), face.end(), font.lfFaceName);
  return font;
}

// Makes each stock object once and returns the same handle from then on. Null for an index outside
// the array or one without an object; the last error for those is left to GetStockObject.
HGDIOBJ Stock(int index) {
  StockObjects& stock = TheStock();
  if (index < 0 || index >= static_cast<int>(std::size(stock.objects))) return nullptr;
  if (stock.objects[index]) return stock.objects[index];
  // Stock object colours: the classic white, light grey, grey, dark grey, black.
  constexpr COLORREF kBrushColours[] = {0x00FFFFFF, 0x00C0C0C0, 0x00808080, 0x00404040, 0x00000000};
  HGDIOBJ made = nullptr;
  switch (index) {
    case WHITE_BRUSH: case LTGRAY_BRUSH: case GRAY_BRUSH: case DKGRAY_BRUSH: case BLACK_BRUSH:
      // The five brush constants are 0 to 4 in this order, so the index picks the colour directly.
      // Reordering kBrushColours would change the brushes.
      made = Insert(BrushObject{BS_SOLID, kBrushColours[index]}, true);
      break;
    case NULL_BRUSH: made = Insert(BrushObject{BS_NULL, 0}, true); break;
    case WHITE_PEN: made = Insert(PenObject{PS_SOLID, 1, 0x00FFFFFF}, true); break;
    case BLACK_PEN: made = Insert(PenObject{PS_SOLID, 1, 0x00000000}, true); break;
    case NULL_PEN: made = Insert(PenObject{PS_NULL, 1, 0}, true); break;
    case SYSTEM_FONT: case DEFAULT_GUI_FONT: made = Insert(FontObject{SystemFontDescription(), true}, true); break;
    default: return nullptr;
  }
  // If the table was full, made is null and the entry stays empty, so the next call tries again.
  stock.objects[index] = made;
  return made;
}

HBITMAP DefaultBitmap() {
  StockObjects& stock = TheStock();
  if (!stock.defaultBitmap) {
    BitmapObject bitmap;
    bitmap.pixels.width = 1;
    bitmap.pixels.height = 1;
    // Assign does not look at width and height, so the one word given must match the 1 x 1 size
    // set above.
    bitmap.pixels.Assign(std::vector<uint32_t>(1, 0));
    bitmap.planes = 1;
    bitmap.bitsPerPixel = 1;
    stock.defaultBitmap = static_cast<HBITMAP>(Insert(std::move(bitmap), true));
  }
  return stock.defaultBitmap;
}

}  // namespace vt::gdi

// Counts live objects of every kind, DCs included, but not stock objects, which stay once made.
size_t vt::LiveGdiObjectCount() {
  std::lock_guard guard(gdi::Lock());
  gdi::Table& table = gdi::Handles();
  size_t count = 0;
  for (uint32_t i = 0; i < table.used; ++i) {
    const gdi::Slot& slot = table.at(i);
    count += slot.handle != 0 && !slot.stock ? 1 : 0;
  }
  return count;
}

using namespace vt::gdi;

namespace {

LONG WidthBytes(int width, int bitsPerPixel) {
  // Device-dependent rows are padded to 16 bits.
  return static_cast<LONG>(((static_cast<int64_t>(width) * bitsPerPixel + 15) / 16) * 2);
}

int CopyOut(const void* record, int size, int bytes, void* out) {
  // Tested before bytes, so a caller can ask for the size needed with a null buffer and any count.
  if (!out) return size;
  if (bytes <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A short buffer gets the leading part of the record and the count copied: 60 bytes of a 92-byte
  // LOGFONTW return 60.
  int n = std::min(bytes, size);
  std::memcpy(out, record, static_cast<size_t>(n));
  return n;
}

}  // namespace

extern "C" {

HGDIOBJ GetStockObject(int object) {
  return Guarded<HGDIOBJ>(nullptr, [&]() -> HGDIOBJ {
    HGDIOBJ stock = Stock(object);
    if (!stock) SetLastError(ERROR_INVALID_PARAMETER);
    return stock;
  });
}

BOOL DeleteObject(HGDIOBJ object) {
  return Guarded<BOOL>(FALSE, [&]() -> BOOL {
    Slot* slot = SlotOf(object);
    // DCs are refused here; they are freed through DeleteDC or ReleaseDC.
    if (!slot || std::holds_alternative<DcObject>(slot->object)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // Reports success but keeps the object, since StockObjects goes on handing out its handle.
    // Coming before the selection test, this also covers the default bitmap while a DC holds it.
    if (slot->stock) return TRUE;
    // A DC refers to its bitmap by handle, so freeing a selected one would leave that DC with
    // nothing to draw on.
    if (auto* bitmap = std::get_if<BitmapObject>(&slot->object); bitmap && bitmap->selectedInto) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    Free(*slot);
    return TRUE;
  });
}

DWORD GetObjectType(HGDIOBJ object) {
  return Guarded<DWORD>(0, [&]() -> DWORD {
    Object* found = Find(object);
    if (!found) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    // One overload for each alternative of Object: a kind added to the variant without one here
    // does not compile.
    struct Kind {
      DWORD operator()(const BitmapObject&) const { return OBJ_BITMAP; }
      DWORD operator()(const BrushObject&) const { return OBJ_BRUSH; }
      DWORD operator()(const PenObject&) const { return OBJ_PEN; }
      DWORD operator()(const FontObject&) const { return OBJ_FONT; }
      DWORD operator()(const DcObject& dc) const { return dc.kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC; }
    };
    return std::visit(Kind{}, *found);
  });
}

int GetObjectW(HGDIOBJ object, int bytes, LPVOID out) {
  return Guarded<int>(0, [&]() -> int {
    Object* found = Find(object);
    if (!found) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    if (auto* b = std::get_if<BitmapObject>(found)) {
      // The last field, the address of the bits, is null: callers get the format but no pointer
      // into the pixel store.
      BITMAP record{0, b->pixels.width, b->pixels.height, WidthBytes(b->pixels.width, b->bitsPerPixel),
                    b->planes, b->bitsPerPixel, nullptr};
      return CopyOut(&record, sizeof record, bytes, out);
    }
    if (auto* f = std::get_if<FontObject>(found)) {
      LOGFONTW record = Describe(*f);
      return CopyOut(&record, sizeof record, bytes, out);
    }
    if (auto* p = std::get_if<PenObject>(found)) {
      // LOGPEN holds the width in the x of a POINT. It is the width CreatePen stored, so a pen
      // asked for with width 0 reports 1.
      LOGPEN record{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
      return CopyOut(&record, sizeof record, bytes, out);
    }
    if (auto* br = std::get_if<BrushObject>(found)) {
      LOGBRUSH record{br->style, br->color, 0};
      return CopyOut(&record, sizeof record, bytes, out);
    }
    SetLastError(ERROR_INVALID_HANDLE);  // a DC has no description
    return 0;
  });
}

HBRUSH CreateSolidBrush(COLORREF color) {
  return Guarded<HBRUSH>(nullptr, [&] {
    // The mask clears the top byte, leaving a plain 0x00BBGGRR word as the surfaces hold:
    // 0xFF0000FF is stored as 0x000000FF.
    return static_cast<HBRUSH>(Insert(BrushObject{BS_SOLID, color & 0x00FFFFFF}));
  });
}

HPEN CreatePen(int style, int width, COLORREF color) {
  return Guarded<HPEN>(nullptr, [&]() -> HPEN {
    // DrawLine knows just these three styles, so others are refused instead of being drawn solid.
    if (style != PS_SOLID && style != PS_DASH && style != PS_NULL) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // Width 0 draws one pixel wide, as width 1 does; a dashed pen is always one pixel wide.
    int drawn = std::clamp(width, 1, 64);
    if (style == PS_DASH) drawn = 1;
    return static_cast<HPEN>(Insert(PenObject{style, drawn, color & 0x00FFFFFF}));
  });
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  return Guarded<HFONT>(nullptr, [&]() -> HFONT {
    if (!font) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    FontObject object{*font};
    // The face name is kept terminated whatever the caller left in its last character.
    object.font.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(Insert(std::move(object)));
  });
}

}  // extern "C"
