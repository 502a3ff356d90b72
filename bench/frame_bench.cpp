// The drawing pipeline a host runs for one frame: a byte copy of the block,
// RebaseLayout, ApplyRowViews, CompactLayout and StackRows, on the built-in
// block and the generated ones. Floors: a plain memcpy of the block, and the
// registry reads of ApplyRowViews measured alone; on the built-in block also
// measured paired, the frame and its floors in turn within each iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "bench_device.h"
#include "bench_themes.h"
#include "theme/row_layout.h"
#include "theme/theme_state.h"
#include "theme/xml_theme.h"
#include "vantalo/today_item.h"
#include "vt/device.h"
#include "vt/windows.h"

namespace bench {
namespace {

// A block as LoadTheme built it, with every seventh item hidden by the host so
// that compaction has cells to fill. Kept for the whole run.
struct Block {
  ThemeLayout* layout = nullptr;
  int32_t bytes = 0;
  std::vector<uint64_t> copy;  // where the host copies it for a frame
};

// RowView values for every row of the largest block: rows visible, showing
// their second view where they have one.
void WriteRowViews(int32_t rows) {
  static int32_t written = 0;
  for (int32_t n = written / 5; n * 5 < rows; ++n) {
    DWORD value = 0;
    for (int i = 0; i < 5; ++i) value |= DWORD{0x3} << (6 * i);
    RegistrySetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, (u"RowView" + vt::FromUtf8(std::to_string(n))).c_str(), value);
    written = (n + 1) * 5;
  }
}

Block& BlockOf(const BenchTheme& theme) {
  static std::map<std::string, std::unique_ptr<Block>> blocks;
  std::unique_ptr<Block>& block = blocks[theme.input];
  if (block) return *block;
  block = std::make_unique<Block>();
  UseTheme(theme);
  LoadTheme(&block->layout, &block->bytes);
  if (!block->layout) std::abort();
  int64_t views = 0;
  for (int32_t r = 0; r < block->layout->rowCount; ++r) views += LayoutRows(block->layout)[r].viewCount;
  auto* items = reinterpret_cast<ThemeItem*>(LayoutRows(block->layout) + block->layout->rowCount + views);
  const int64_t count = (block->bytes - static_cast<int64_t>(LayoutBytesFor(block->layout->rowCount, views, 0))) /
                        static_cast<int64_t>(sizeof(ThemeItem));
  for (int64_t i = 3; i < count; i += 7) items[i].kind = KindEmpty;
  block->copy.resize(static_cast<size_t>(block->bytes) / 8 + 1);
  WriteRowViews(block->layout->rowCount);
  return *block;
}

// The host's class table, whose second words RebaseLayout reads.
struct HostTable {
  HostClassEntry entries[kItemClassCount];
  HostTable() {
    for (int32_t c = 0; c < kItemClassCount; ++c) entries[c] = {c, 256 + c};
  }
};

// The host's frame: copy, RebaseLayout, ApplyRowViews, CompactLayout,
// StackRows; without the row views it shows what the layout steps cost
// beside the copy.
template <bool kWithRowViews>
void RunFrame(Block& block, HostTable& table) {
  auto* copy = reinterpret_cast<ThemeLayout*>(block.copy.data());
  std::memcpy(copy, block.layout, static_cast<size_t>(block.bytes));
  RebaseLayout(copy, table.entries);
  if constexpr (kWithRowViews) ApplyRowViews(copy);
  CompactLayout(copy);
  StackRows(copy, 2);
  benchmark::DoNotOptimize(copy->rowCount);
  benchmark::ClobberMemory();
}

void CopyBlock(Block& block) {
  std::memcpy(block.copy.data(), block.layout, static_cast<size_t>(block.bytes));
  benchmark::ClobberMemory();
}

// The reads ApplyRowViews makes for a block of `rows` rows, and nothing else:
// one value per five rows, and one more when the rows end with a value.
void ReadRowViews(int32_t rows) {
  int32_t r = 0;
  for (int32_t n = 0; r <= rows; ++n, r += 5) {
    WCHAR name[32];
    StringCchPrintfW(name, 32, u"RowView%d", n);
    DWORD value = 0;
    if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, name, &value))) break;
    benchmark::DoNotOptimize(value);
  }
}

template <bool kWithRowViews>
void FrameSteps(benchmark::State& state, const BenchTheme& theme) {
  Block& block = BlockOf(theme);
  HostTable table;
  for (auto _ : state) RunFrame<kWithRowViews>(block, table);
  Describe(state, theme.items, theme.input);
}

void MemcpyFloor(benchmark::State& state, const BenchTheme& theme) {
  Block& block = BlockOf(theme);
  for (auto _ : state) CopyBlock(block);
  Describe(state, theme.items, theme.input);
}

void RowViewReads(benchmark::State& state, const BenchTheme& theme) {
  Block& block = BlockOf(theme);
  for (auto _ : state) ReadRowViews(block.layout->rowCount);
  Describe(state, theme.items, theme.input);
}

// The frame and its floors in turn within each iteration, so that a machine
// whose speed drifts between benchmarks (a shared one) slows them alike. A
// frame without the row views, and the memcpy, take well under a microsecond,
// so they run in batches between two readings of the clock. Reported as
// counters in seconds per frame; scripts/bench shows them as their own row.
template <bool kWithRowViews>
void FramePaired(benchmark::State& state, const BenchTheme& theme) {
  Block& block = BlockOf(theme);
  HostTable table;
  constexpr int kBatch = kWithRowViews ? 1 : 64;  // frames between two readings
  constexpr int kCopies = 64;                     // the memcpy alone is always short
  using Clock = std::chrono::steady_clock;
  Clock::duration total{}, memcpyFloor{}, readsFloor{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kBatch; ++i) RunFrame<kWithRowViews>(block, table);
    const Clock::time_point framed = Clock::now();
    for (int i = 0; i < kCopies; ++i) CopyBlock(block);
    const Clock::time_point copied = Clock::now();
    if constexpr (kWithRowViews) ReadRowViews(block.layout->rowCount);
    const Clock::time_point read = Clock::now();
    total += framed - start;
    memcpyFloor += copied - framed;
    readsFloor += read - copied;
  }
  const auto perRun = [&](Clock::duration d, int runs) {
    return benchmark::Counter(std::chrono::duration<double>(d).count() / runs, benchmark::Counter::kAvgIterations);
  };
  state.counters["paired_total"] = perRun(total, kBatch);
  state.counters["paired_floor_memcpy"] = perRun(memcpyFloor, kCopies);
  if (kWithRowViews) state.counters["paired_floor_rowview-reads"] = perRun(readsFloor, 1);
  Describe(state, theme.items, theme.input);
}

void Register(BenchTheme theme) {
  theme.name = theme.file.empty() ? "frame built-in" : "frame generated";
  auto name = [&](const char* role) { return theme.name + "|" + theme.input + "|" + role; };
  benchmark::RegisterBenchmark(name("total").c_str(), FrameSteps<true>, theme)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(name("floor:memcpy").c_str(), MemcpyFloor, theme)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(name("floor:rowview-reads").c_str(), RowViewReads, theme)
      ->Unit(benchmark::kMicrosecond);
  const std::string steps = theme.name + " without registry|" + theme.input + "|";
  benchmark::RegisterBenchmark((steps + "total").c_str(), FrameSteps<false>, theme)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark((steps + "floor:memcpy").c_str(), MemcpyFloor, theme)->Unit(benchmark::kMicrosecond);
  if (theme.file.empty()) {  // the block the goals are set for
    benchmark::RegisterBenchmark(name("paired").c_str(), FramePaired<true>, theme)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((steps + "paired").c_str(), FramePaired<false>, theme)
        ->Unit(benchmark::kMicrosecond);
  }
}

const bool registered = [] {
  Register(BuiltinTheme());
  for (int times : {1, 4, 16}) Register(GeneratedTheme(times));
  return true;
}();

}  // namespace
}  // namespace bench
