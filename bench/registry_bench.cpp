// Sequential registry enumeration over keys of 1,000 and 10,000 values, and as
// its floor SQLite reading the same rows of the hive in one statement.
#include <benchmark/benchmark.h>

#include <set>
#include <string>

#include "bench_device.h"
#include "bench_hive.h"
#include "vt/device.h"
#include "vt/registry.h"

namespace bench {
namespace {

// Times a full walk over a key's values through RegEnumValueW and, beside it, a read of the same
// rows straight from the hive. Both benchmarks call FillKey before measuring, so the writes stay
// outside the enumeration's timed loop. Registration happens during static initialization, and no
// registry call is made until a benchmark function runs.
std::u16string KeyPath(int64_t count) { return u"Bench\\" + vt::FromUtf8(std::to_string(count)); }

// HKLM\Bench\N with N DWORD values, made once.
void FillKey(int64_t count) {
  // Shared by both benchmarks and by the repeated calls the library makes to each one: insert
  // reports false for a count already present, so the values are written only on the first call.
  static std::set<int64_t> filled;
  Device();
  if (!filled.insert(count).second) return;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, KeyPath(count).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    std::abort();
  for (int64_t i = 0; i < count; ++i) {
    const std::u16string name = u"Value" + vt::FromUtf8(std::to_string(i));
    const DWORD data = static_cast<DWORD>(i);
    RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  }
  RegFlushKey(key);
  RegCloseKey(key);
}

void Enumerate(benchmark::State& state, int64_t count) {
  FillKey(count);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, KeyPath(count).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) std::abort();
  for (auto _ : state) {
    int64_t seen = 0;
    for (DWORD i = 0;; ++i) {
      WCHAR name[32];
      // chars and size are both input and output, so they are reset for each value. After "Value0"
      // chars would be left at 6, too small for "Value1" and its terminator, and the call would
      // fail.
      DWORD chars = 32, type = 0, data = 0, size = sizeof data;
      if (RegEnumValueW(key, i, name, &chars, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
          ERROR_SUCCESS)
        break;
      benchmark::DoNotOptimize(data);
      ++seen;
    }
    // The loop ends on any error, not just at the end of the key, so only the count tells a
    // complete walk from a broken one.
    if (seen != count) state.SkipWithError("enumeration stopped early");
  }
  RegCloseKey(key);
  Describe(state, count, std::to_string(count) + " values");
}

void RowsFloor(benchmark::State& state, int64_t count) {
  FillKey(count);
  if (ReadHiveRows(state, HiveKeyId({"bench", std::to_string(count)})) != count)
    state.SkipWithError("query missed rows");
  Describe(state, count, std::to_string(count) + " values");
}

// The initializer runs before main, so the benchmarks exist when the library looks for them, under
// names such as "RegEnumValueW|1000 values|total".
const bool registered = [] {
  for (int64_t count : {1000, 10000}) {
    const std::string base = "RegEnumValueW|" + std::to_string(count) + " values|";
    benchmark::RegisterBenchmark((base + "total").c_str(), Enumerate, count)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((base + "floor:sqlite-read").c_str(), RowsFloor, count)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
}  // namespace bench
