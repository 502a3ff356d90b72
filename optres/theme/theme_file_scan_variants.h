// The theme file scan's two implementations, reachable on their own so that
// tests can hold them to each other. ScanThemeDocument picks one per machine.
#pragma once
#include <cstdint>
#include <span>

#include "theme/theme_file_scan.h"

enum class ThemeScanVariant {
  Portable,  // byte-pair tables; any processor
  Sse2,      // sixteen bytes at a time; x86 processors with SSE2 only
};

bool ThemeScanVariantAvailable(ThemeScanVariant variant);
// The scan as `variant` does it; the variant must be available.
ThemeScanResult ScanThemeDocumentWith(ThemeScanVariant variant, std::span<const uint8_t> bytes);
