// The themes the theme and frame benchmarks load: the built-in one, the
// sample themes of data/themes and generated ones, each with the bitmap files
// it names so that their loads can be measured alone.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "theme/theme_layout.h"

namespace bench {

struct BenchTheme {
  std::string name;        // series name in the table
  std::string input;       // what the input is, for the table
  int64_t items = 0;       // items in the theme file (the built-in theme: its records)
  std::u16string file;     // device path set as ThemeFile; empty for the built-in theme
  std::vector<std::string> bitmaps;  // device paths of the bitmap files it names, each once
  int times = 0;           // a generated theme: multiple of the base theme
  std::string sample;      // a sample theme: its folder in data/themes
};

// Items of the generated base theme; its multiples repeat its rows.
inline constexpr int kBaseThemeItems = 200;

BenchTheme BuiltinTheme();
BenchTheme SampleTheme(const std::string& folder);  // a folder of data/themes
std::vector<std::string> SampleThemeFolders();
// A theme of `times` copies of the 200-item base theme's rows.
BenchTheme GeneratedTheme(int times);

// Writes the theme's files into the device (once) and makes it the ThemeFile.
void UseTheme(const BenchTheme& theme);

// Frees a block as the host does: its own bitmaps, then the block.
void FreeBlock(ThemeLayout* layout, int32_t size);

}  // namespace bench
