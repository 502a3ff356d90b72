// Icons made by the platform itself (the shell's file icons), for icon.cpp's
// DrawIcon and DestroyIcon. Not part of the device API.
#pragma once
#include <cstdint>
#include <vector>

#include "vt/base.h"

namespace vt {

// Pixels are 0x00BBGGRR words, rows top to bottom; kIconTransparent marks a
// pixel that DrawIcon leaves as it is.
inline constexpr uint32_t kIconTransparent = 0xFF000000;

struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// A new icon handle that owns the image until DestroyIcon.
HICON CreatePlatformIcon(IconImage image);

}  // namespace vt
