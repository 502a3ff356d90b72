/*
 * Runs bare SQLite statements whose times serve as a yardstick for the registry code. Reads go to
 * the device's registry.db over a separate read-only connection, writes to floor.db, so the
 * measured hive is not changed; both connections open on first use and stay open. A caller first
 * resolves a key's path to an id and then passes that id to the row reader. Both write variants
 * share one loop and differ only in where the transaction begins and ends.
 */
#include "bench_hive.h"

#include <sqlite3.h>

#include <cstdlib>

#include "bench_device.h"

namespace bench {
namespace {

sqlite3* Open(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) std::abort();
  // Waits up to 5 seconds for a lock held by another connection before a statement reports busy.
  sqlite3_busy_timeout(db, 5000);
  return db;
}

// Opened without the create flag, so registry.db must already exist when this is first called;
// otherwise Open aborts.
sqlite3* Hive() {
  static sqlite3* db = Open(Device() + "/registry.db", SQLITE_OPEN_READONLY);
  return db;
}

}  // namespace

// Walks down one name at a time, each id found becoming the parent of the next lookup. A path of
// five names runs the statement five times. A last name that is not found gives -1, and an empty
// path gives the root's id, 3.
int64_t HiveKeyId(const std::vector<std::string>& foldedPath) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(Hive(), "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2", -1, &stmt, nullptr);
  int64_t id = 3;  // HKEY_LOCAL_MACHINE
  for (const std::string& name : foldedPath) {
    sqlite3_bind_int64(stmt, 1, id);
    sqlite3_bind_text(stmt, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    id = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    // A statement that has been stepped must be reset before new values can be bound to it.
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  return id;
}

int64_t ReadHiveRowsOnce(int64_t keyId) {
  // Prepared once, as the registry keeps its statements.
  static sqlite3_stmt* const stmt = [] {
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(Hive(), "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY ord", -1, &prepared,
                           nullptr) != SQLITE_OK)
      std::abort();
    return prepared;
  }();
  sqlite3_bind_int64(stmt, 1, keyId);
  int64_t seen = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    // The text is fetched before its length, so the length is that of the UTF-16 form just
    // produced.
    benchmark::DoNotOptimize(sqlite3_column_text16(stmt, 0));
    benchmark::DoNotOptimize(sqlite3_column_bytes16(stmt, 0));
    benchmark::DoNotOptimize(sqlite3_column_int(stmt, 1));
    benchmark::DoNotOptimize(sqlite3_column_blob(stmt, 2));
    benchmark::DoNotOptimize(sqlite3_column_bytes(stmt, 2));
    ++seen;
  }
  // Ends the read this statement holds open and readies it for another key.
  sqlite3_reset(stmt);
  return seen;
}

int64_t ReadHiveRows(benchmark::State& state, int64_t keyId) {
  int64_t seen = 0;
  for (auto _ : state) seen = ReadHiveRowsOnce(keyId);
  return seen;
}

namespace {

sqlite3* FloorDb() {
  static sqlite3* db = [] {
    sqlite3* made = Open(Device() + "/floor.db", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_exec(made,
                 "PRAGMA encoding = 'UTF-16le'; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                 "CREATE TABLE IF NOT EXISTS vals(ord INTEGER PRIMARY KEY AUTOINCREMENT, key INTEGER NOT NULL,"
                 " name TEXT NOT NULL, fold TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL,"
                 " UNIQUE(key, fold));"
                 "CREATE INDEX IF NOT EXISTS vals_order ON vals(key, ord);",
                 nullptr, nullptr, nullptr);
    return made;
  }();
  return db;
}

// The first pass inserts value0, value1 and so on; later passes, and later benchmarks, meet the
// same (key, fold) pairs and update them. The table therefore never holds more rows than the
// largest count asked for.
void CommitRows(benchmark::State& state, int64_t count, bool eachOwn) {
  sqlite3* db = FloorDb();
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO vals(key, name, fold, type, data) VALUES(1, ?1, ?1, ?2, ?3) "
                     "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data",
                     -1, &upsert, nullptr);
  std::vector<std::string> names;
  for (int64_t i = 0; i < count; ++i) names.push_back("value" + std::to_string(i));
  const std::string text = "\\Windows\\Vantalo\\item.bmp";
  for (auto _ : state) {
    if (!eachOwn) sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int64_t i = 0; i < count; ++i) {
      if (eachOwn) sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      // SQLITE_STATIC makes SQLite use the buffers without copying them; names and text stay
      // unchanged until the statement is finalized.
      sqlite3_bind_text(upsert, 1, names[static_cast<size_t>(i)].c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int(upsert, 2, i % 2 ? 1 : 4);
      // Odd rows store the whole 25-byte path as a string value, even rows just its first 4 bytes,
      // the size of a number.
      sqlite3_bind_blob(upsert, 3, text.data(), static_cast<int>(i % 2 ? text.size() : 4), SQLITE_STATIC);
      sqlite3_step(upsert);
      sqlite3_reset(upsert);
      if (eachOwn) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (!eachOwn) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(upsert);
}

}  // namespace

void CommitRowsEach(benchmark::State& state, int64_t count) { CommitRows(state, count, true); }
void CommitRowsOnce(benchmark::State& state, int64_t count) { CommitRows(state, count, false); }

}  // namespace bench
