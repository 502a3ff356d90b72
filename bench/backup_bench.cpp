// WriteBackupFile and ReadBackupFile for a Today item key of 10, 1,000 and
// 5,000 values and for a 200,000-byte file. The writer's floor is SQLite
// reading the same rows of the hive in one statement; the reader's (an
// import, which writes) is SQLite writing the same rows in one transaction,
// with the read and a commit per value beside it for comparison.
#include <benchmark/benchmark.h>

#include <string>

#include "backup/backup_file.h"
#include "bench_device.h"
#include "bench_hive.h"
#include "vantalo/today_item.h"
#include "vt/device.h"
#include "vt/windows.h"

namespace bench {
namespace {

const std::vector<std::string> kTodayPath = {"software", "microsoft", "today", "items", "vantalo"};
constexpr int64_t kLargestFile = 200000;

std::u16string Name(int64_t i) { return u"Value" + vt::FromUtf8(std::to_string(i)); }

// The Today item key holding n values, every second one a string of about 30
// characters, the others numbers; rebuilt when another count was asked last.
void FillTodayKey(int64_t n) {
  static int64_t filled = -1;
  Device();
  if (filled == n) return;
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kTodayItemKey);
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTodayItemKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  for (int64_t i = 0; i < n; ++i) {
    const std::u16string name = Name(i);
    if (i % 2) {
      const std::u16string text = u"\\Windows\\Vantalo\\item" + vt::FromUtf8(std::to_string(i)) + u".bmp";
      RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * 2));
    } else {
      const DWORD v = static_cast<DWORD>(i);
      RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    }
  }
  RegFlushKey(key);
  RegCloseKey(key);
  filled = n;
}

std::string Values(int64_t n) { return std::to_string(n) + " values"; }

void Write(benchmark::State& state, int64_t n) {
  FillTodayKey(n);
  for (auto _ : state)
    if (WriteBackupFile(u"\\Bench.reg") != 1) state.SkipWithError("save failed");
  Describe(state, n, Values(n));
}

// The save and its floor in turn within each iteration, so that a machine
// whose speed drifts between benchmarks slows both alike; scripts/bench shows
// the counters as their own row.
void WritePaired(benchmark::State& state, int64_t n) {
  FillTodayKey(n);
  const int64_t keyId = HiveKeyId(kTodayPath);
  double total = 0, floor = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    const bool saved = WriteBackupFile(u"\\Bench.reg") == 1;
    const double written = ThreadSeconds();
    const bool read = ReadHiveRowsOnce(keyId) == n;
    const double end = ThreadSeconds();
    if (!saved || !read) state.SkipWithError("a save or a read of the paired run failed");
    total += written - start;
    floor += end - written;
  }
  const auto perIteration = benchmark::Counter::kAvgIterations;
  state.counters["paired_total"] = benchmark::Counter(total, perIteration);
  state.counters["paired_floor_sqlite-read"] = benchmark::Counter(floor, perIteration);
  Describe(state, n, Values(n));
}

void Read(benchmark::State& state, int64_t n) {
  FillTodayKey(n);
  if (WriteBackupFile(u"\\Bench.reg") != 1) state.SkipWithError("save failed");
  for (auto _ : state)
    if (ReadBackupFile(u"\\Bench.reg") != 1) state.SkipWithError("import failed");
  Describe(state, n, Values(n));
}

void RowsFloor(benchmark::State& state, int64_t n) {
  FillTodayKey(n);
  if (ReadHiveRows(state, HiveKeyId(kTodayPath)) != n) state.SkipWithError("the hive lacks rows");
  Describe(state, n, Values(n));
}

void CommitFloor(benchmark::State& state, int64_t n) {
  CommitRowsEach(state, n);
  Describe(state, n, Values(n));
}

void OneCommitFloor(benchmark::State& state, int64_t n) {
  CommitRowsOnce(state, n);
  Describe(state, n, Values(n));
}

// The largest file the reader takes: 200,000 bytes of value lines into the
// Today item key, which holds only them.
int64_t LargestFileValues() {
  static const int64_t values = [] {
    std::string file = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo]\n";
    int64_t count = 0;
    for (; file.size() < kLargestFile - 64; ++count)
      file += "\"Value" + std::to_string(count) + "\"=" + (count % 2 ? "\"\\Windows\\x.bmp\"\n" : "dword:0000001e\n");
    file.append(static_cast<size_t>(kLargestFile) - 1 - file.size(), '#');  // a last line the reader ignores
    file += '\n';
    PutFile("\\Largest.reg", file);
    return count;
  }();
  return values;
}

void PrepareLargest() {
  const int64_t values = LargestFileValues();
  FillTodayKey(0);
  ReadBackupFile(u"\\Largest.reg");
  if (HiveKeyId(kTodayPath) < 0) std::abort();
  (void)values;
}

void ReadLargest(benchmark::State& state) {
  PrepareLargest();
  for (auto _ : state)
    if (ReadBackupFile(u"\\Largest.reg") != 1) state.SkipWithError("import failed");
  Describe(state, kLargestFile, "200000-byte file");
}

void LargestRowsFloor(benchmark::State& state) {
  PrepareLargest();
  if (ReadHiveRows(state, HiveKeyId(kTodayPath)) != LargestFileValues()) state.SkipWithError("the hive lacks rows");
  Describe(state, kLargestFile, "200000-byte file");
}

void LargestCommitFloor(benchmark::State& state) {
  CommitRowsEach(state, LargestFileValues());
  Describe(state, kLargestFile, "200000-byte file");
}

void LargestOneCommitFloor(benchmark::State& state) {
  CommitRowsOnce(state, LargestFileValues());
  Describe(state, kLargestFile, "200000-byte file");
}

const bool registered = [] {
  for (int64_t n : {10, 1000, 5000}) {
    const std::string input = "|" + Values(n) + "|";
    benchmark::RegisterBenchmark(("WriteBackupFile" + input + "total").c_str(), Write, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("WriteBackupFile" + input + "floor:sqlite-read").c_str(), RowsFloor, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("WriteBackupFile" + input + "paired").c_str(), WritePaired, n)
        ->Unit(benchmark::kMillisecond);
  }
  for (int64_t n : {10, 1000, 5000}) {
    const std::string input = "|" + Values(n) + "|";
    benchmark::RegisterBenchmark(("ReadBackupFile" + input + "total").c_str(), Read, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ReadBackupFile" + input + "floor:sqlite-write").c_str(), OneCommitFloor, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ReadBackupFile" + input + "alt:sqlite-read").c_str(), RowsFloor, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ReadBackupFile" + input + "alt:sqlite-commit-per-value").c_str(), CommitFloor, n)
        ->Unit(benchmark::kMillisecond);
  }
  const std::string input = "ReadBackupFile largest|200000-byte file|";
  benchmark::RegisterBenchmark((input + "total").c_str(), ReadLargest)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark((input + "floor:sqlite-write").c_str(), LargestOneCommitFloor)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark((input + "alt:sqlite-read").c_str(), LargestRowsFloor)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark((input + "alt:sqlite-commit-per-value").c_str(), LargestCommitFloor)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace bench
