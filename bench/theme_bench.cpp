// LoadTheme on the built-in theme, the sample themes and generated themes of
// 1x, 4x and 16x a 200-item theme, each beside its floor: Expat alone reading
// the same file with no handlers, the conforming parser the loader checks
// every file with, and SHLoadDIBitmap alone loading each bitmap file the theme
// names once. The generated themes are also measured paired: the total and
// its floors in turn within every iteration, beside a reference that adds to
// the floor what the loader's tree costs, pugixml parsing the file and one
// read of every element's name and every attribute's name and value through
// its interface. What the total spends above that reference is the loader's
// own work: the check's handlers, the block and the icon copies.
#include <benchmark/benchmark.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <expat.h>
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

HBITMAP gSlots[3];

void RegisterSlots() {
  static const bool registered = SetThemeResources(&gSlots[0], &gSlots[1], &gSlots[2]) == 1;
  if (!registered) std::abort();
}

// One load of each kind; false when it did not do what it measures.
bool LoadOnce(const BenchTheme& theme, ThemeLayout*& layout, int32_t& bytes) {
  layout = nullptr;
  bytes = 0;
  LoadTheme(&layout, &bytes);
  const bool builtIn = layout && layout->reserved == 240;
  return layout && builtIn == theme.file.empty();
}

// The file read whole and parsed by Expat with no handlers.
bool ParseOnce(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  XML_Parser parser = XML_ParserCreate("UTF-8");
  if (!parser) return false;
  const bool parsed = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return parsed;
}

// The first letters of every element's name and of every attribute's name and
// value below node, in document order: the fewest calls into pugixml that
// reach every text a loader could need. A theme nests a few levels deep.
size_t ReadEveryNode(pugi::xml_node node) {
  size_t letters = 0;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    letters += static_cast<unsigned char>(child.name()[0]);
    for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
      letters += static_cast<unsigned char>(a.name()[0]) + static_cast<unsigned char>(a.value()[0]);
    letters += ReadEveryNode(child);
  }
  return letters;
}

bool ParseAndReadOnce(const std::string& path) {
  pugi::xml_document document;
  const bool parsed = static_cast<bool>(document.load_file(path.c_str()));
  benchmark::DoNotOptimize(ReadEveryNode(document));
  return parsed;
}

bool LoadBitmapsOnce(const std::vector<std::u16string>& paths) {
  bool loaded = true;
  for (const std::u16string& path : paths) {
    HBITMAP bitmap = SHLoadDIBitmap(path.c_str());
    loaded = loaded && bitmap;
    DeleteObject(bitmap);
  }
  return loaded;
}

std::vector<std::u16string> BitmapPaths(const BenchTheme& theme) {
  std::vector<std::u16string> paths;
  for (const std::string& path : theme.bitmaps) paths.push_back(vt::FromUtf8(path));
  return paths;
}

void LoadThemeTotal(benchmark::State& state, const BenchTheme& theme) {
  Device();
  RegisterSlots();
  UseTheme(theme);
  for (auto _ : state) {
    ThemeLayout* layout;
    int32_t bytes;
    if (!LoadOnce(theme, layout, bytes)) state.SkipWithError("LoadTheme did not build this theme");
    state.PauseTiming();
    FreeBlock(layout, bytes);
    state.ResumeTiming();
  }
  Describe(state, theme.items, theme.input);
}

void ParseFloor(benchmark::State& state, const BenchTheme& theme) {
  UseTheme(theme);
  const std::string path = HostPath(vt::ToUtf8(theme.file));
  for (auto _ : state)
    if (!ParseOnce(path)) state.SkipWithError("Expat refused the theme");
  Describe(state, theme.items, theme.input);
}

void BitmapFloor(benchmark::State& state, const BenchTheme& theme) {
  UseTheme(theme);
  const std::vector<std::u16string> paths = BitmapPaths(theme);
  for (auto _ : state)
    if (!LoadBitmapsOnce(paths)) state.SkipWithError("a bitmap of the theme does not load");
  Describe(state, theme.items, theme.input);
}

// The total, both floors and the tree-read reference in turn within each
// iteration, so that a machine whose speed drifts between benchmarks (a shared
// one) slows them all alike.
// Reported as counters in seconds per iteration; scripts/bench shows them as
// their own row.
void LoadThemePaired(benchmark::State& state, const BenchTheme& theme) {
  Device();
  RegisterSlots();
  UseTheme(theme);
  const std::string path = HostPath(vt::ToUtf8(theme.file));
  const std::vector<std::u16string> paths = BitmapPaths(theme);
  double total = 0, parse = 0, bitmaps = 0, treeRead = 0;
  for (auto _ : state) {
    ThemeLayout* layout;
    int32_t bytes;
    const double start = ThreadSeconds();
    const bool built = LoadOnce(theme, layout, bytes);
    const double loaded = ThreadSeconds();
    state.PauseTiming();
    FreeBlock(layout, bytes);
    state.ResumeTiming();
    const double parseStart = ThreadSeconds();
    const bool parsed = ParseOnce(path);
    const double parseEnd = ThreadSeconds();
    const bool bitmapsLoaded = LoadBitmapsOnce(paths);
    const double bitmapsEnd = ThreadSeconds();
    const bool read = ParseAndReadOnce(path);
    const double readEnd = ThreadSeconds();
    if (!built || !parsed || !bitmapsLoaded || !read) state.SkipWithError("a load of the paired run failed");
    total += loaded - start;
    parse += parseEnd - parseStart;
    bitmaps += bitmapsEnd - parseEnd;
    treeRead += readEnd - bitmapsEnd;
  }
  const auto perIteration = benchmark::Counter::kAvgIterations;
  state.counters["paired_total"] = benchmark::Counter(total, perIteration);
  state.counters["paired_floor_parse"] = benchmark::Counter(parse, perIteration);
  state.counters["paired_floor_bitmaps"] = benchmark::Counter(bitmaps, perIteration);
  state.counters["paired_alt_floor-and-tree-read"] = benchmark::Counter(parse + treeRead + bitmaps, perIteration);
  Describe(state, theme.items, theme.input);
}

void Register(const BenchTheme& theme) {
  auto name = [&](const char* role) { return theme.name + "|" + theme.input + "|" + role; };
  benchmark::RegisterBenchmark(name("total").c_str(), LoadThemeTotal, theme)->Unit(benchmark::kMicrosecond);
  if (!theme.file.empty())
    benchmark::RegisterBenchmark(name("floor:parse").c_str(), ParseFloor, theme)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(name("floor:bitmaps").c_str(), BitmapFloor, theme)->Unit(benchmark::kMicrosecond);
  if (theme.times > 0)
    benchmark::RegisterBenchmark(name("paired").c_str(), LoadThemePaired, theme)->Unit(benchmark::kMicrosecond);
}

const bool registered = [] {
  Register(BuiltinTheme());
  for (const std::string& folder : SampleThemeFolders()) Register(SampleTheme(folder));
  for (int times : {1, 4, 16}) Register(GeneratedTheme(times));
  return true;
}();

}  // namespace
}  // namespace bench
