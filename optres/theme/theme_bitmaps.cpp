#include "theme/theme_bitmaps.h"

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

}  // namespace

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
  WCHAR path[kBitmapPathChars];
  // A path that does not fit is not loaded at all: cut short it would name another file.
  bool pathFits = SUCCEEDED(StringCchPrintfW(path, kBitmapPathChars, u"%s\\%s\\%s", ThemeFolder,
                                             ThemeImageSource, fileName));
  *width = 0;
  *height = 0;
  if (!pathFits) return false;
  HBITMAP fitted = LoadFitted(path, isVga);
  if (!fitted) return false;
  BITMAP info{};
  if (!GetObjectW(fitted, sizeof info, &info)) {
    DeleteObject(fitted);
    return false;
  }
  *width = info.bmWidth;
  *height = info.bmHeight;
  ReplaceSlot(slot, fitted);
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
