// LoadTheme on themes of growing size, and the host's adaptation of the block
// it gives. The cost of both should grow linearly with the number of items:
// doubling the theme should at most a little more than double the time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "theme/row_layout.h"
#include "theme/theme_state.h"
#include "theme/xml_theme.h"
#include "vt/device.h"
#include "vt/windows.h"

namespace {

namespace fs = std::filesystem;

fs::path& BenchDir() {
  static fs::path dir;
  return dir;
}

void RemoveBenchDevice() {
  std::error_code ec;
  fs::remove_all(BenchDir(), ec);
}

std::string Bmp16() {
  std::string out = "BM";
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  };
  u32(54 + 768), u32(0), u32(54), u32(40), u32(16), u32(16), u32(1 | (24 << 16)), u32(0), u32(768);
  u32(0), u32(0), u32(0), u32(0);
  out.append(768, '\x40');
  return out;
}

HBITMAP g_slots[3];

void AttachBenchDevice() {
  static bool attached = [] {
    BenchDir() = fs::temp_directory_path() / ("vantalo-bench-theme-" + std::to_string(::getpid()));
    const fs::path images = BenchDir() / "fs" / "Windows" / "Vantalo" / "default";
    fs::create_directories(images);
    std::atexit(RemoveBenchDevice);
    for (const char* name : {"MemData.bmp", "cpu.bmp", "Calls_Out.bmp"})
      std::ofstream(images / name, std::ios::binary) << Bmp16();
    std::string error;
    if (!vt::WriteProfile(BenchDir().string(), vt::DeviceProfile{}, error)) return false;
    if (!vt::AttachDevice(BenchDir().string(), error)) return false;
    return SetThemeResources(&g_slots[0], &g_slots[1], &g_slots[2]) == 1;
  }();
  if (!attached) std::abort();
}

// A theme of `items` items: rows of two views of ten items, one in four with an icon.
void WriteTheme(int items) {
  std::string xml = "<Window>";
  const char* classes[] = {"memory_data", "cpuspeed", "powerdrain", "mobile_operator"};
  for (int i = 0; i < items; i += 20) {
    xml += "<Row>";
    for (int v = 0; v < 2; ++v) {
      xml += "<View height='18'>";
      for (int k = 0; k < 10 && i + v * 10 + k < items; ++k)
        xml += std::string("<Item class='") + classes[k % 4] + "'><label width='20' align='center'/></Item>";
      xml += "</View>";
    }
    xml += "</Row>";
  }
  xml += "</Window>";
  std::ofstream(BenchDir() / "fs" / "Windows" / "Vantalo" / "default.xml", std::ios::binary | std::ios::trunc) << xml;
}

void FreeBlock(ThemeLayout* layout, int32_t size) {
  int64_t views = 0;
  for (int32_t r = 0; r < layout->rowCount; ++r) views += LayoutRows(layout)[r].viewCount;
  auto* items = reinterpret_cast<ThemeItem*>(LayoutRows(layout) + layout->rowCount + views);
  const int64_t count = (size - static_cast<int64_t>(LayoutBytesFor(layout->rowCount, views, 0))) / 68;
  for (int64_t i = 0; i < count; ++i)
    if (items[i].bitmap && !(items[i].flags & FlagSharedBitmap)) DeleteObject(items[i].bitmap);
  HeapFree(GetProcessHeap(), 0, layout);
}

void BM_LoadTheme(benchmark::State& state) {
  AttachBenchDevice();
  WriteTheme(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ThemeLayout* layout = nullptr;
    int32_t bytes = 0;
    LoadTheme(&layout, &bytes);
    if (!layout || layout->reserved == 240) state.SkipWithError("the theme file was not used");
    state.PauseTiming();
    if (layout) FreeBlock(layout, bytes);
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadTheme)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_AdaptLayout(benchmark::State& state) {
  AttachBenchDevice();
  WriteTheme(static_cast<int>(state.range(0)));
  ThemeLayout* layout = nullptr;
  int32_t bytes = 0;
  LoadTheme(&layout, &bytes);
  std::vector<uint64_t> storage(static_cast<size_t>(bytes) / 8 + 1);
  auto* copy = reinterpret_cast<ThemeLayout*>(storage.data());
  HostClassEntry table[kItemClassCount] = {};
  for (auto _ : state) {
    std::memcpy(copy, layout, static_cast<size_t>(bytes));
    RebaseLayout(copy, table);
    ApplyRowViews(copy);
    // Hide every third item so that compaction has cells to fill.
    auto* items = reinterpret_cast<ThemeItem*>(LayoutRows(copy)[0].views[0].items);
    for (int64_t i = 0; i < state.range(0); i += 3) items[i].kind = 0;
    CompactLayout(copy);
    StackRows(copy, 2);
    benchmark::DoNotOptimize(copy->rowCount);
  }
  FreeBlock(layout, bytes);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AdaptLayout)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
