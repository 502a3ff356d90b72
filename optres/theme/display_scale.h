// The display scale: fixed once when the library is attached, from the screen
// size. Theme coordinates of a low-resolution theme are multiplied by it.
#pragma once
#include <cstdint>

#include "theme_layout.h"

struct DisplayScaleFactors {
  int32_t scaleX;           // 1 or 2
  int32_t scaleY;           // 1 or 2
  int32_t isLowResolution;  // 1 when neither screen side exceeds 320 pixels
};

// Process-wide; 1, 1, 1 until the library is attached.
extern DisplayScaleFactors DisplayScale;

// Sets DisplayScale for a screen of this size (the attach step, and tests).
void SetDisplayScaleForScreen(int32_t width, int32_t height);
// Reads the screen size from the system metrics and sets DisplayScale.
void ComputeDisplayScale();

// Doubles the coordinates of a just-built low-resolution block for a screen
// that is not low resolution. Icon sizes are the loaded bitmaps' and stay.
void ScaleLayout(ThemeLayout* layout);
