// The XML theme loader and export 265, LoadTheme: the user's theme file, or
// the built-in theme when the file cannot be used.
#pragma once
#include <cstdint>

#include "theme/theme_layout.h"

inline constexpr const WCHAR* kDefaultThemeFolder = u"\\Windows\\Vantalo";
inline constexpr const WCHAR* kDefaultThemeFile = u"\\Windows\\Vantalo\\default.xml";
// ThemeFile is read into a buffer of this many characters with its terminator.
inline constexpr uint32_t kThemeFileChars = 1024;

// Builds a block from the theme file named by ThemeFile (else the default
// theme file); null when the file cannot be read or is not a theme.
ThemeLayout* LoadXmlTheme();

// Export 265: builds a new block (from the file, else built in), frees the
// host's previous one and stores the new one, and stores LayoutBlockSize.
void LoadTheme(ThemeLayout** layoutVar, int32_t* layoutBytes);
