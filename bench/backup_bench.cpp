// Backup writer and reader against a Today item key of growing size; the floor
// is SQLite reading the same rows straight from a table.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <string>

#include "backup/backup_file.h"
#include "vt/device.h"
#include "vt/windows.h"

namespace {

constexpr const char16_t* kTodayKey = u"SOFTWARE\\Microsoft\\Today\\Items\\Vantalo";

// One device for the whole run, in a fresh temp folder.
void AttachBenchDevice() {
  static bool attached = [] {
    auto dir = std::filesystem::temp_directory_path() / ("vantalo-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "fs");
    std::string error;
    vt::WriteProfile(dir.string(), vt::DeviceProfile{}, error);
    return vt::AttachDevice(dir.string(), error);
  }();
  if (!attached) std::abort();
}

std::u16string Name(int i) { return u"Value" + vt::FromUtf8(std::to_string(i)); }

// A Today item key of n values, every second one a string of about 30 characters.
void FillTodayKey(int n) {
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kTodayKey);
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTodayKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  for (int i = 0; i < n; ++i) {
    std::u16string name = Name(i);
    if (i % 2) {
      std::u16string text = u"\\Windows\\Vantalo\\item" + vt::FromUtf8(std::to_string(i)) + u".bmp";
      RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * 2));
    } else {
      DWORD v = static_cast<DWORD>(i);
      RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    }
  }
  RegFlushKey(key);
  RegCloseKey(key);
}

void BM_WriteBackupFile(benchmark::State& state) {
  AttachBenchDevice();
  FillTodayKey(static_cast<int>(state.range(0)));
  for (auto _ : state)
    if (WriteBackupFile(u"\\Bench.reg") != 1) state.SkipWithError("save failed");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteBackupFile)->Arg(10)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ReadBackupFile(benchmark::State& state) {
  AttachBenchDevice();
  FillTodayKey(static_cast<int>(state.range(0)));
  if (WriteBackupFile(u"\\Bench.reg") != 1) state.SkipWithError("save failed");
  for (auto _ : state)
    if (ReadBackupFile(u"\\Bench.reg") != 1) state.SkipWithError("import failed");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadBackupFile)->Arg(10)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The largest file the reader takes: 200,000 bytes of value lines.
void BM_ReadBackupFileLargest(benchmark::State& state) {
  AttachBenchDevice();
  std::string file = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo]\n";
  for (int i = 0; file.size() < 199900; ++i)
    file += "\"Value" + std::to_string(i) + "\"=" + (i % 2 ? "\"\\Windows\\x.bmp\"\n" : "dword:0000001e\n");
  file.resize(199999);
  file += '\n';
  HANDLE h = CreateFileW(u"\\Largest.reg", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(h, file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
  CloseHandle(h);
  for (auto _ : state)
    if (ReadBackupFile(u"\\Largest.reg") != 1) state.SkipWithError("import failed");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ReadBackupFileLargest)->Unit(benchmark::kMillisecond);

// Floor: the same rows read from a SQLite table, with nothing formatted or parsed.
void BM_SqliteReadRowsFloor(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db, "CREATE TABLE v(name TEXT, type INTEGER, data BLOB)", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO v VALUES(?,?,?)", -1, &insert, nullptr);
  for (int i = 0; i < state.range(0); ++i) {
    std::string name = "Value" + std::to_string(i), data = "\\Windows\\Vantalo\\item.bmp";
    sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 2, i % 2 ? 1 : 4);
    sqlite3_bind_blob(insert, 3, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT name, type, data FROM v ORDER BY rowid", -1, &select, nullptr);
  for (auto _ : state) {
    size_t bytes = 0;
    while (sqlite3_step(select) == SQLITE_ROW) bytes += static_cast<size_t>(sqlite3_column_bytes(select, 2));
    sqlite3_reset(select);
    benchmark::DoNotOptimize(bytes);
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SqliteReadRowsFloor)->Arg(10)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
