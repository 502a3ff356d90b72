// Why the device drew the built-in theme although a theme file was asked
// for: the file ThemeFile names (or the default theme file) and the first
// reason it cannot be used, in the words of `vantalo theme check`. The
// device says nothing; the tools say this on stderr. Needs an attached device.
#pragma once
#include <string>

#include "theme/theme_layout.h"

namespace host {

// Whether the block is the built-in theme, which marks its reserved word.
bool IsBuiltInTheme(const ThemeLayout* layout);

// One line naming the theme file and why it was not used; empty when no
// theme file was asked for (no ThemeFile, and no default theme file).
std::string BuiltInThemeReason();

}  // namespace host
