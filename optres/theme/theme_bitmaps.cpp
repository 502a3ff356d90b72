#include "theme/theme_bitmaps.h"

#include <new>
#include <string>
#include <unordered_map>

#include "theme/display_scale.h"
#include "theme/theme_state.h"
#include "vt/shell_bitmap.h"
#include "vt/windows.h"

namespace {

// Draws source onto target (whole onto whole) with a plain source copy.
bool DrawOnto(HBITMAP target, int targetWidth, int targetHeight, HBITMAP source, int sourceWidth,
              int sourceHeight, bool stretch) {
  HDC sourceDc = CreateCompatibleDC(nullptr);
  HDC targetDc = CreateCompatibleDC(nullptr);
  bool ok = false;
  if (sourceDc && targetDc) {
    HGDIOBJ oldSource = SelectObject(sourceDc, source);
    HGDIOBJ oldTarget = SelectObject(targetDc, target);
    if (oldSource && oldTarget) {
      ok = stretch ? StretchBlt(targetDc, 0, 0, targetWidth, targetHeight, sourceDc, 0, 0, sourceWidth,
                                sourceHeight, SRCCOPY) != 0
                   : BitBlt(targetDc, 0, 0, targetWidth, targetHeight, sourceDc, 0, 0, SRCCOPY) != 0;
    }
    if (oldSource) SelectObject(sourceDc, oldSource);
    if (oldTarget) SelectObject(targetDc, oldTarget);
  }
  if (sourceDc) DeleteDC(sourceDc);
  if (targetDc) DeleteDC(targetDc);
  return ok;
}

// Loads a file and fits it; null when either step fails.
HBITMAP LoadFitted(const WCHAR* path, int32_t isVga) {
  HBITMAP loaded = SHLoadDIBitmap(path);
  if (!loaded) return nullptr;
  HBITMAP fitted = PrepareBitmapForScreen(loaded, isVga);
  DeleteObject(loaded);
  return fitted;
}

void ReplaceSlot(HBITMAP* slot, HBITMAP bitmap) {
  if (*slot) DeleteObject(*slot);
  *slot = bitmap;
}

// A fitted bitmap kept for one theme, or null for a file that did not load.
struct CachedBitmap {
  HBITMAP fitted = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

// Looks file names up without making a string of each.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::u16string_view name) const { return std::hash<std::u16string_view>{}(name); }
};

using BitmapsByFile = std::unordered_map<std::u16string, CachedBitmap, NameHash, std::equal_to<>>;

struct BitmapCacheState {
  // By file name, for isVga 0 and nonzero; ThemeFolder and ThemeImageSource
  // stay as they are while a theme is built. Entries never move or go.
  BitmapsByFile byFile[2];
  BitmapCacheState* outer = nullptr;
};

// The innermost live ThemeBitmapCache; none at start.
BitmapCacheState* gActiveBitmapCache = nullptr;

// A new bitmap with the cached one's size, format and pixels (sharing them
// until either is drawn on); null when it cannot be made.
HBITMAP CopyCached(const CachedBitmap& entry) {
  return static_cast<HBITMAP>(CopyImage(entry.fitted, IMAGE_BITMAP, 0, 0, 0));
}

// Loads and fits the file at path and reads its size; false when any step fails.
bool LoadMeasured(const WCHAR* path, int32_t isVga, CachedBitmap& out) {
  HBITMAP fitted = LoadFitted(path, isVga);
  if (!fitted) return false;
  BITMAP info{};
  if (!GetObjectW(fitted, sizeof info, &info)) {
    DeleteObject(fitted);
    return false;
  }
  out = CachedBitmap{fitted, info.bmWidth, info.bmHeight};
  return true;
}

// ThemeFolder\ThemeImageSource\fileName loaded and fitted, new and the
// caller's; false when the path does not fit or the file does not load.
bool LoadFromThemeFolder(const WCHAR* fileName, int32_t isVga, CachedBitmap& out) {
  WCHAR path[kBitmapPathChars];
  // A path that does not fit is not loaded at all: cut short it would name another file.
  if (FAILED(StringCchPrintfW(path, kBitmapPathChars, u"%s\\%s\\%s", ThemeFolder, ThemeImageSource, fileName)))
    return false;
  return LoadMeasured(path, isVga, out);
}

// The cache's entry for a name, loading the file on first use.
const CachedBitmap& FindOrLoad(BitmapCacheState& cache, const WCHAR* fileName, int32_t isVga) {
  auto& byFile = cache.byFile[isVga ? 1 : 0];
  auto found = byFile.find(std::u16string_view(fileName));
  if (found == byFile.end()) {
    CachedBitmap loaded;
    LoadFromThemeFolder(fileName, isVga, loaded);
    found = byFile.emplace(fileName, loaded).first;
  }
  return found->second;
}

// As LoadFromThemeFolder, through the live cache when there is one.
bool LoadForSlot(const WCHAR* fileName, int32_t isVga, CachedBitmap& out) {
  BitmapCacheState* cache = gActiveBitmapCache;
  if (!cache) return LoadFromThemeFolder(fileName, isVga, out);
  try {
    const CachedBitmap& entry = FindOrLoad(*cache, fileName, isVga);
    if (!entry.fitted) return false;
    out = entry;
    out.fitted = CopyCached(entry);
    return out.fitted != nullptr;
  } catch (const std::bad_alloc&) {
    return LoadFromThemeFolder(fileName, isVga, out);  // no room to keep it: loaded as without a cache
  }
}

}  // namespace

ThemeBitmapCache::ThemeBitmapCache() {
  auto* state = new (std::nothrow) BitmapCacheState;
  if (!state) return;  // no memory: every load reads its file
  state->outer = gActiveBitmapCache;
  gActiveBitmapCache = state;
  active = true;
}

ThemeBitmapCache::~ThemeBitmapCache() {
  if (!active) return;
  BitmapCacheState* state = gActiveBitmapCache;
  gActiveBitmapCache = state->outer;
  for (auto& byFile : state->byFile)
    for (auto& [name, entry] : byFile)
      if (entry.fitted) DeleteObject(entry.fitted);
  delete state;
}

HBITMAP PrepareBitmapForScreen(HBITMAP source, int32_t isVga) {
  BITMAP info{};
  if (!GetObjectW(source, sizeof info, &info)) return nullptr;
  int width = info.bmWidth, height = info.bmHeight;
  bool stretch = false;
  if (DisplayScale.isLowResolution) {
    if (isVga) {
      width /= 2;
      height /= 2;
      stretch = true;
    }
  } else if (!isVga) {
    width *= DisplayScale.scaleX;
    height *= DisplayScale.scaleY;
    stretch = true;
  }
  // A bitmap halved to a side of 0 is none: CreateBitmap would hand out the
  // 1 x 1 stock bitmap that every memory DC shares.
  if (width == 0 || height == 0) return nullptr;
  HBITMAP target = CreateBitmap(width, height, info.bmPlanes, info.bmBitsPixel, nullptr);
  if (!target) return nullptr;
  if (!DrawOnto(target, width, height, source, info.bmWidth, info.bmHeight, stretch)) {
    DeleteObject(target);
    return nullptr;
  }
  return target;
}

bool LoadThemeFolderBitmap(HBITMAP* slot, const WCHAR* fileName, int32_t isVga, int32_t* width, int32_t* height) {
  if (!slot) return false;
  *width = 0;
  *height = 0;
  CachedBitmap fitted;
  if (!LoadForSlot(fileName, isVga, fitted)) return false;
  *width = fitted.width;
  *height = fitted.height;
  ReplaceSlot(slot, fitted.fitted);
  return true;
}

void LoadThemeBitmap(HBITMAP* slot, const WCHAR* fileName, const WCHAR* imageSet, int32_t isVga) {
  if (!slot) return;
  WCHAR path[kBitmapPathChars];
  if (FAILED(StringCchPrintfW(path, kBitmapPathChars, u"\\Windows\\Vantalo\\%s\\%s",
                              imageSet ? imageSet : u"default", fileName)))
    return;
  if (HBITMAP fitted = LoadFitted(path, isVga)) ReplaceSlot(slot, fitted);
}

HBITMAP ComposeOnBackground(HBITMAP source, COLORREF background, int32_t nearBlackKey) {
  BITMAP info{};
  if (!GetObjectW(source, sizeof info, &info)) return nullptr;
  HBITMAP result = CreateBitmap(info.bmWidth, info.bmHeight, info.bmPlanes, info.bmBitsPixel, nullptr);
  if (!result) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBRUSH brush = CreateSolidBrush(background);
  bool ok = false;
  if (dc && brush) {
    HGDIOBJ old = SelectObject(dc, result);
    if (old) {
      RECT all{0, 0, info.bmWidth, info.bmHeight};
      FillRect(dc, &all, brush);
      const COLORREF key = nearBlackKey ? RGB(2, 2, 2) : RGB(255, 255, 255);
      ok = TransparentImage(dc, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, info.bmWidth, info.bmHeight,
                            key) != 0;
      SelectObject(dc, old);
    }
  }
  if (brush) DeleteObject(brush);
  if (dc) DeleteDC(dc);
  if (!ok) {
    DeleteObject(result);
    return nullptr;
  }
  return result;
}
