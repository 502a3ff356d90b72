// LoadTheme on the built-in theme, the sample themes and generated themes of
// 1x, 4x and 16x a 200-item theme, each beside its floor: pugixml alone
// parsing the same file and SHLoadDIBitmap alone loading each bitmap file the
// theme names once.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include "bench_device.h"
#include "bench_themes.h"
#include "theme/theme_state.h"
#include "theme/xml_theme.h"
#include "vt/device.h"
#include "vt/shell_bitmap.h"
#include "vt/windows.h"

namespace bench {
namespace {

HBITMAP g_slots[3];

void RegisterSlots() {
  static const bool registered = SetThemeResources(&g_slots[0], &g_slots[1], &g_slots[2]) == 1;
  if (!registered) std::abort();
}

void LoadThemeTotal(benchmark::State& state, const BenchTheme& theme) {
  Device();
  RegisterSlots();
  UseTheme(theme);
  for (auto _ : state) {
    ThemeLayout* layout = nullptr;
    int32_t bytes = 0;
    LoadTheme(&layout, &bytes);
    const bool builtIn = layout && layout->reserved == 240;
    if (!layout || builtIn != theme.file.empty()) state.SkipWithError("LoadTheme did not build this theme");
    state.PauseTiming();
    FreeBlock(layout, bytes);
    state.ResumeTiming();
  }
  Describe(state, theme.items, theme.input);
}

void ParseFloor(benchmark::State& state, const BenchTheme& theme) {
  UseTheme(theme);
  const std::string path = HostPath(vt::ToUtf8(theme.file));
  for (auto _ : state) {
    pugi::xml_document document;
    if (!document.load_file(path.c_str())) state.SkipWithError("pugixml refused the theme");
    benchmark::DoNotOptimize(document.first_child());
  }
  Describe(state, theme.items, theme.input);
}

void BitmapFloor(benchmark::State& state, const BenchTheme& theme) {
  UseTheme(theme);
  std::vector<std::u16string> paths;
  for (const std::string& path : theme.bitmaps) paths.push_back(vt::FromUtf8(path));
  for (auto _ : state) {
    for (const std::u16string& path : paths) {
      HBITMAP bitmap = SHLoadDIBitmap(path.c_str());
      if (!bitmap) state.SkipWithError("a bitmap of the theme does not load");
      DeleteObject(bitmap);
    }
  }
  Describe(state, theme.items, theme.input);
}

void Register(const BenchTheme& theme) {
  auto name = [&](const char* role) { return theme.name + "|" + theme.input + "|" + role; };
  benchmark::RegisterBenchmark(name("total").c_str(), LoadThemeTotal, theme)->Unit(benchmark::kMicrosecond);
  if (!theme.file.empty())
    benchmark::RegisterBenchmark(name("floor:parse").c_str(), ParseFloor, theme)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(name("floor:bitmaps").c_str(), BitmapFloor, theme)->Unit(benchmark::kMicrosecond);
}

const bool registered = [] {
  Register(BuiltinTheme());
  for (const std::string& folder : SampleThemeFolders()) Register(SampleTheme(folder));
  for (int times : {1, 4, 16}) Register(GeneratedTheme(times));
  return true;
}();

}  // namespace
}  // namespace bench
