// What `vantalo theme check` finds in a theme file: the mistakes that the
// loader silently forgives (warnings) and what makes the device fall back to
// the built-in theme (errors), one line each: LABEL:LINE:COLUMN: KIND: TEXT.
#pragma once
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace host {

// Checks a theme's bytes; bitmaps are looked up below themeFolder, names
// matched without regard to letter case as on the device. False when the
// device would not use the theme.
bool CheckThemeBytes(const std::string& label, std::span<const uint8_t> bytes, const std::filesystem::path& themeFolder,
                     std::ostream& out);

// A whole file of at most limit bytes; false for anything else (a folder, a
// device, a larger file, a read error).
bool ReadThemeBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes, uint64_t limit);

}  // namespace host
