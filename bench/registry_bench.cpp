// Sequential registry enumeration over keys of 1,000 and 10,000 values, and
// as its floor SQLite reading the same rows of the hive in one statement.
// Time per value should not grow with the size of the key.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "vt/device.h"
#include "vt/registry.h"

namespace {

// One device for the whole run, with a key "Bench\N" of N DWORD values.
struct BenchDevice {
  std::string dir;
  BenchDevice() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantalo-bench-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) std::abort();
    dir = buf.data();
    std::string error;
    if (!vt::AttachDevice(dir, error)) std::abort();
  }
  ~BenchDevice() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

BenchDevice& Device() {
  static BenchDevice device;
  return device;
}

std::u16string KeyPath(int64_t count) { return u"Bench\\" + vt::FromUtf8(std::to_string(count)); }

void FillKey(int64_t count) {
  static std::map<int64_t, bool> filled;
  Device();
  if (filled[count]) return;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, KeyPath(count).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    std::abort();
  for (int64_t i = 0; i < count; ++i) {
    std::u16string name = u"Value" + vt::FromUtf8(std::to_string(i));
    DWORD data = static_cast<DWORD>(i);
    RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  }
  RegFlushKey(key);
  RegCloseKey(key);
  filled[count] = true;
}

void BM_RegEnumValueSequential(benchmark::State& state) {
  int64_t count = state.range(0);
  FillKey(count);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, KeyPath(count).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) std::abort();
  for (auto _ : state) {
    int64_t seen = 0;
    for (DWORD i = 0;; ++i) {
      WCHAR name[32];
      DWORD chars = 32, type = 0, data = 0, size = sizeof data;
      LONG rc = RegEnumValueW(key, i, name, &chars, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
      if (rc != ERROR_SUCCESS) break;
      benchmark::DoNotOptimize(data);
      ++seen;
    }
    if (seen != count) state.SkipWithError("enumeration stopped early");
  }
  RegCloseKey(key);
  state.SetItemsProcessed(state.iterations() * count);
}

// The same rows straight from the hive: one prepared statement stepped through.
void BM_SqliteRowsFloor(benchmark::State& state) {
  int64_t count = state.range(0);
  FillKey(count);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((Device().dir + "/registry.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    std::abort();
  sqlite3_stmt* stmt = nullptr;
  const char* sql =
      "SELECT v.name, v.type, v.data FROM vals v JOIN keys k ON v.key = k.id JOIN keys p ON k.parent = p.id "
      "WHERE p.fold = 'bench' AND p.parent = 3 AND k.fold = ?1 ORDER BY v.ord";
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) std::abort();
  std::string keyName = std::to_string(count);
  for (auto _ : state) {
    sqlite3_bind_text(stmt, 1, keyName.c_str(), -1, SQLITE_STATIC);
    int64_t seen = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::u16string name(static_cast<const char16_t*>(sqlite3_column_text16(stmt, 0)),
                          static_cast<size_t>(sqlite3_column_bytes16(stmt, 0)) / 2);
      benchmark::DoNotOptimize(name);
      benchmark::DoNotOptimize(sqlite3_column_int(stmt, 1));
      benchmark::DoNotOptimize(sqlite3_column_blob(stmt, 2));
      ++seen;
    }
    sqlite3_reset(stmt);
    if (seen != count) state.SkipWithError("query missed rows");
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_RegEnumValueSequential)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteRowsFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
