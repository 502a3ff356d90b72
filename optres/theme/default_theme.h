// The built-in theme: three rows for a low-resolution screen, with the icons of
// \Windows\Vantalo\default. Built when no theme file can be used.
#pragma once
#include "theme/theme_layout.h"

inline constexpr int32_t kDefaultThemeBytes = 1412;

// A new block, or null when it cannot be allocated (nothing else changes then).
ThemeLayout* BuildDefaultTheme();
