// What `vantalo theme check` finds in a theme file: the mistakes that the
// loader silently forgives and what the preview would show as wrong
// (warnings), and what makes the device fall back to the built-in theme
// (errors), one line each: LABEL:LINE:COLUMN: KIND: TEXT.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The screen a check lays the theme out for: the loader fits bitmaps and
// scales coordinates by it.
struct ThemeScreen {
  int32_t width = 240;
  int32_t height = 320;
  std::string Text() const;  // "240x320"
};
// WIDTHxHEIGHT, each 1 to 4096; false for anything else.
bool ParseThemeScreen(std::string_view text, ThemeScreen& screen);

struct ThemeVerdict {
  bool usable = false;  // the device uses the theme (no error)
  size_t findings = 0;  // lines written
};
// Checks a theme's bytes for a screen; bitmaps are looked up below
// themeFolder, names matched without regard to letter case as on the device.
ThemeVerdict CheckThemeBytes(const std::string& label, std::span<const uint8_t> bytes,
                             const std::filesystem::path& themeFolder, const ThemeScreen& screen, std::ostream& out);

// What ends every error: the device's answer to a theme it cannot use.
inline constexpr const char* kBuiltInThemeUsed = "the device uses the built-in theme";

// The first fault that makes the device refuse a theme's bytes, where it is
// and what it is in an author's words (without kBuiltInThemeUsed); none when
// the device reads the theme.
struct ThemeRefusal {
  size_t line = 1, column = 1;
  std::string text;
};
std::optional<ThemeRefusal> RefusalOf(std::span<const uint8_t> bytes);

// A whole file of at most limit bytes; false for anything else (a folder, a
// device, a larger file, a read error).
bool ReadThemeBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes, uint64_t limit);

// A theme file read for a check. When it cannot be read, problem says why in
// an author's words ("no such file", "it is a folder", ...); a file larger
// than a theme may be is a refusal of its own, with its size.
struct ThemeFileRead {
  std::vector<uint8_t> bytes;
  std::string problem;
  std::optional<ThemeRefusal> tooLarge;
};
bool ReadThemeForCheck(const std::filesystem::path& path, ThemeFileRead& read);

}  // namespace host
