// Icons the platform made: DrawIcon paints them through GDI, DestroyIcon frees
// them. Handles are never reused within a process, so a stale one finds nothing.
#include <map>
#include <mutex>

#include "gdi/icon.h"
#include "vt/gdi.h"
#include "vt/draw_log.h"
#include "vt/kernel.h"
#include "vt/user.h"

namespace vt {
namespace {

struct IconTable {
  std::mutex mutex;
  std::map<uintptr_t, IconImage> icons;
  // A range of its own, so that an icon handle is easy to tell from others.
  uintptr_t next = 0x49430000;
};

IconTable& Icons() {
  static IconTable table;
  return table;
}

}  // namespace

size_t LiveIconCount() {
  IconTable& table = Icons();
  std::lock_guard lock(table.mutex);
  return table.icons.size();
}

HICON CreatePlatformIcon(IconImage image) {
  IconTable& table = Icons();
  std::lock_guard lock(table.mutex);
  uintptr_t handle = table.next;
  table.next += 4;
  table.icons.emplace(handle, std::move(image));
  return reinterpret_cast<HICON>(handle);
}

}  // namespace vt

extern "C" {

// Draws the icon in its own size with its top-left corner at (x, y); the
// transparent pixels leave the DC's content as it was.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  using namespace vt;
  IconImage image;
  {
    IconTable& table = Icons();
    std::lock_guard lock(table.mutex);
    auto found = table.icons.find(reinterpret_cast<uintptr_t>(icon));
    if (found == table.icons.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    image = found->second;
  }
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  for (int row = 0; row < image.height; ++row)
    for (int col = 0; col < image.width; ++col) {
      uint32_t pixel = image.pixels[static_cast<size_t>(row) * image.width + col];
      if (pixel != kIconTransparent) SetPixel(dc, x + col, y + row, pixel);
    }
  return TRUE;
}

// An icon the platform made for the caller is freed. Shared icons (those of
// LoadIconW) belong to nobody and are left alone, as the platform does.
BOOL DestroyIcon(HICON icon) {
  using namespace vt;
  if (!icon) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  IconTable& table = Icons();
  std::lock_guard lock(table.mutex);
  table.icons.erase(reinterpret_cast<uintptr_t>(icon));
  return TRUE;
}

}  // extern "C"
