// Bitmaps for tools: BMP bytes from outside the device, decoded by the same
// reader that loads the device's bitmap files, so that a tool's verdict on a
// file is the device's.
#include "gdi/internal.h"
#include "vt/draw_log.h"

namespace vt {

HBITMAP DecodeBitmapBytes(std::span<const uint8_t> file) {
  return gdi::Guarded<HBITMAP>(nullptr, [&] { return gdi::DecodeBmp(file); });
}

}  // namespace vt
