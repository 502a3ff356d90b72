// GDI objects inside the platform: the handle table, the pixel stores that DCs
// draw into, the screen surface, and the hooks the window manager uses to give
// windows their DCs.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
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

// A pixel store: its words and the surfaces that share it. Made and freed
// through the functions below only (pixel_store.cpp), which keep a few
// large freed stores for the next surface of the same size.
struct PixelStore {
  std::atomic<uint32_t> refs{1};
  std::span<uint32_t> words;
  std::vector<uint32_t> handed;         // the words, when a decoder handed them over
  std::unique_ptr<uint32_t[]> made;     // else the words, allocated here
};

// What a new store's words hold at first.
enum class Clear : uint8_t {
  Black,  // zero: a surface nothing has drawn on is black
  None,   // whatever the memory held: only for a caller that writes every word next
};
// A store of count words; std::bad_alloc when memory is short.
PixelStore* NewPixelStore(size_t count, Clear clear);
// A store of the words given (moved in, never copied).
PixelStore* AdoptPixelStore(std::vector<uint32_t> words);
// The last reference to store is gone.
void FreePixelStore(PixelStore* store) noexcept;

// A surface's words, 0x00BBGGRR, rows top to bottom. A bitmap copied whole
// onto another of its size shares its store with it until either is written
// (a theme hands out one bitmap per item, mostly of a few files): every write
// goes through the non-const accessors, which take a store of their own
// first. A surface made without pixels gets its (black) store on first use,
// unless that use writes every pixel (WillOverwriteAll).
// The store carries its own count: a copy or a release is one atomic step,
// where a shared_ptr also paid for its weak count and the single-thread test.
struct Pixels {
  int width = 0;
  int height = 0;

  Pixels() = default;
  Pixels(const Pixels& other) noexcept : width(other.width), height(other.height), store_(other.store_) {
    Retain(store_);
  }
  Pixels(Pixels&& other) noexcept
      : width(other.width), height(other.height), store_(std::exchange(other.store_, nullptr)) {}
  Pixels& operator=(const Pixels& other) noexcept {
    Retain(other.store_);  // first: other may share this store
    Release(store_);
    width = other.width;
    height = other.height;
    store_ = other.store_;
    return *this;
  }
  Pixels& operator=(Pixels&& other) noexcept {
    if (this != &other) {
      Release(store_);
      width = other.width;
      height = other.height;
      store_ = std::exchange(other.store_, nullptr);
    }
    return *this;
  }
  ~Pixels() { Release(store_); }

  const uint32_t* row(int y) const { return Words().data() + Offset(y); }
  uint32_t* row(int y) { return Own().data() + Offset(y); }
  std::span<const uint32_t> Words() const {
    if (!store_) store_ = NewPixelStore(Count(), Clear::Black);
    return store_->words;
  }
  std::span<uint32_t> Own() {
    Words();
    if (store_->refs.load(std::memory_order_acquire) > 1) {
      PixelStore* own = NewPixelStore(Count(), Clear::None);
      std::copy(store_->words.begin(), store_->words.end(), own->words.begin());
      Release(store_);
      store_ = own;
    }
    return store_->words;
  }
  // The caller is about to write every pixel: a surface that has no store
  // yet takes one that is not cleared first. Call it after the last step
  // that can fail, so that no failure leaves such a store behind.
  void WillOverwriteAll() {
    if (!store_) store_ = NewPixelStore(Count(), Clear::None);
  }
  void Assign(std::vector<uint32_t> words) {
    PixelStore* made = AdoptPixelStore(std::move(words));
    Release(store_);
    store_ = made;
  }
  // Takes other's words, which must be of this size.
  void Share(const Pixels& other) {
    other.Words();
    Retain(other.store_);
    Release(store_);
    store_ = other.store_;
  }

 private:
  static void Retain(PixelStore* store) noexcept {
    if (store) store->refs.fetch_add(1, std::memory_order_relaxed);
  }
  static void Release(PixelStore* store) noexcept {
    if (store && store->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) FreePixelStore(store);
  }
  size_t Count() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
  size_t Offset(int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width); }
  mutable PixelStore* store_ = nullptr;
};

struct BitmapObject {
  BitmapObject() = default;
  // Shares pixels (a copy of a whole bitmap), selected into no DC.
  BitmapObject(const Pixels& pixels, WORD planes, WORD bitsPerPixel) noexcept
      : pixels(pixels), planes(planes), bitsPerPixel(bitsPerPixel) {}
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
// draw while the UI thread does. Recursive: code that holds it calls exports
// that take it again. Never destroyed, like the state it guards.
std::recursive_mutex& Lock();

// ---- The handle table (objects.cpp) ----
// A handle is (generation << 20) | (slot + 1): never null, and a handle of a
// deleted object (an earlier generation of its slot) never finds the object
// that later takes the slot. Slots live in chunks that never move, so an
// Object* stays valid across Insert until its own object is erased, and a
// freed slot keeps its storage for the next object: a theme hands out and
// frees thousands of bitmaps at a time. The look-ups and Insert are inline:
// every GDI call makes one or two.

inline constexpr uint32_t kSlotBits = 20;
inline constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
inline constexpr uint32_t kGenerationMask = 0xFFF;
inline constexpr uint32_t kChunkBits = 8;
inline constexpr uint32_t kChunkSize = 1u << kChunkBits;
inline constexpr uint32_t kChunkMask = kChunkSize - 1;
// Whole chunks, and every handle away from INVALID_HANDLE_VALUE.
inline constexpr uint32_t kMaxSlots = (kSlotMask - 1) & ~kChunkMask;

// A slot's object is constructed while the slot is live and destroyed when it
// is freed; a chunk is made without touching its storage.
struct Slot {
  union {
    Object object;
  };
  uint32_t handle;      // the live object's handle; 0 while free
  uint32_t nextHandle;  // while free: the handle of its next object, one generation on
  Slot* nextFree;       // while free; a pointer, so that taking a slot computes no address
  bool stock;
  Slot() {}
  ~Slot() {}
};

struct Table {
  uint32_t used = 0;  // slots ever taken, live or free
  // The last chunk's slots not yet taken: [fresh, freshEnd).
  Slot* fresh = nullptr;
  Slot* freshEnd = nullptr;
  Slot* firstFree = nullptr;
  std::unique_ptr<Slot[]> chunks[(kMaxSlots >> kChunkBits) + 1];
  Slot& at(uint32_t index) { return chunks[index >> kChunkBits][index & kChunkMask]; }
};

// The process's handle table, never destroyed, so that a GDI call from
// another object's destructor at exit still finds it.
Table& Handles();

// The live slot of a handle, else null.
inline Slot* SlotOf(const void* handle) {
  uint32_t value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
  uint32_t index = (value & kSlotMask) - 1;  // slot bits 0 wrap past every slot
  Table& table = Handles();
  if (index >= table.used) return nullptr;
  Slot& slot = table.at(index);
  return slot.handle == value ? &slot : nullptr;
}

// Adds the chunk that slot table.used starts and makes its slots the fresh
// ones; false (ERROR_NOT_ENOUGH_MEMORY) when the table is full,
// std::bad_alloc when memory is, leaving it as it was.
bool AddChunk(Table& table);

template <class T>
concept ObjectKind = std::is_same_v<T, BitmapObject> || std::is_same_v<T, BrushObject> ||
                     std::is_same_v<T, PenObject> || std::is_same_v<T, FontObject> || std::is_same_v<T, DcObject>;

// A new handle for an object of that kind made from args; null
// (ERROR_NOT_ENOUGH_MEMORY) when the table is full, std::bad_alloc when it
// cannot grow.
template <class Kind, class... Args>
  requires ObjectKind<Kind>
inline HGDIOBJ Emplace(bool stock, Args&&... args) {
  // A throwing construction would leave a live slot without an object.
  static_assert(std::is_nothrow_constructible_v<Kind, Args&&...>);
  Table& table = Handles();
  Slot* slot = table.firstFree;
  uint32_t handle;
  if (slot) {
    table.firstFree = slot->nextFree;
    handle = slot->nextHandle;
  } else {
    if (table.fresh == table.freshEnd && !AddChunk(table)) return nullptr;
    slot = table.fresh++;
    handle = (1u << kSlotBits) | ++table.used;  // slot bits: its index + 1
  }
  std::construct_at(&slot->object, std::in_place_type<Kind>, std::forward<Args>(args)...);
  slot->stock = stock;
  slot->handle = handle;
  return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(handle));
}

template <class T>
  requires ObjectKind<std::remove_cvref_t<T>>
inline HGDIOBJ Insert(T&& object, bool stock = false) {
  return Emplace<std::remove_cvref_t<T>>(stock, std::forward<T>(object));
}

inline Object* Find(const void* handle) {
  Slot* slot = SlotOf(handle);
  return slot ? &slot->object : nullptr;
}
// The same, also telling whether the object is a stock object: one look-up.
inline Object* Find(const void* handle, bool& stock) {
  Slot* slot = SlotOf(handle);
  stock = slot && slot->stock;
  return slot ? &slot->object : nullptr;
}
inline bool IsStock(const void* handle) {
  Slot* slot = SlotOf(handle);
  return slot && slot->stock;
}
// Destroys the object, dropping what it holds (a bitmap's share of its
// pixels), and frees its slot.
void Erase(Slot& slot);
inline void Erase(const void* handle) {
  if (Slot* slot = SlotOf(handle)) Erase(*slot);
}

template <class T>
inline T* Get(const void* handle) {
  Object* object = Find(handle);
  return object ? std::get_if<T>(object) : nullptr;
}
// Sets ERROR_INVALID_HANDLE when the handle is not a live object of that kind.
template <class T>
inline T* GetChecked(const void* handle) {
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
// the clip in pixel coordinates (always inside the pixels; empty over the
// stock bitmap, which is only ever read).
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

// The text renderer (FreeType). Metrics come from the main face; a character
// it lacks is measured and drawn from the fallback face, and without either
// as an outlined box.
struct FontMetrics {
  int height, ascent, descent, internalLeading, externalLeading, aveCharWidth, maxCharWidth;
};
FontMetrics MeasureFont(const LOGFONTW& font);
int CharAdvance(const LOGFONTW& font, char16_t c);
// Draws one line with its cell's top-left at (x, y) in DC coordinates, inside clip (DC coordinates).
void RenderTextLine(Target& target, int x, int y, const LOGFONTW& font, std::u16string_view text,
                    COLORREF color, const RECT& clip);
// The font files: the main face, its bold cut, and the fallback face for the
// characters the main face lacks (Chinese, Japanese, Korean).
struct FontFiles {
  std::string regular, bold, fallback;
};
FontFiles DefaultFontFiles();
// Closes the faces opened so far; the next text opens these (tests name a missing one).
void UseFontFiles(const FontFiles& files);

// Runs body and turns an exception (an allocation that failed) into the
// platform's failure: no exception leaves an export.
template <class Result, class Body>
Result Guarded(Result failure, Body&& body) noexcept {
  try {
    std::lock_guard guard(Lock());
    return body();
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  } catch (...) {
    SetLastError(ERROR_INVALID_PARAMETER);
  }
  return failure;
}

}  // namespace vt::gdi
