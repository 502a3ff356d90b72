// Floors measured on SQLite directly: the hive's rows of one key read by one
// statement, and the same rows written with one commit each or all in one.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// The hive's id of a key below HKEY_LOCAL_MACHINE, by its lower-case names.
int64_t HiveKeyId(const std::vector<std::string>& foldedPath);

// Steps through the key's values (name, type, data) in their order, once or
// as many times as the state runs; returns the number of rows seen.
int64_t ReadHiveRowsOnce(int64_t keyId);
int64_t ReadHiveRows(benchmark::State& state, int64_t keyId);

// Upserts `count` rows shaped like the registry's into a table of a database
// of its own with the hive's settings (WAL, synchronous=NORMAL), as many times
// as the state runs: one transaction per row, or all rows in one transaction.
void CommitRowsEach(benchmark::State& state, int64_t count);
void CommitRowsOnce(benchmark::State& state, int64_t count);

}  // namespace bench
