// The registry hive: the SQLite store behind the Reg* functions.
// Every function here expects the caller to hold HiveLock() and returns a
// platform error code; nothing here knows handles or notifications.
#pragma once
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vt/base.h"

namespace vt::reg {

using KeyId = int64_t;

// Root keys have fixed ids in every hive.
inline constexpr KeyId kClassesRootId = 1;
inline constexpr KeyId kCurrentUserId = 2;
inline constexpr KeyId kLocalMachineId = 3;
inline constexpr KeyId kUsersId = 4;

struct ValueRecord {
  int64_t order = 0;  // creation order within the key
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> data;
  int64_t version = 0;  // changes of its data so far (ReadValue only)
};

struct SubkeyRecord {
  KeyId id = 0;
  std::u16string name;
};

// One lock for the process's connection and everything built on it.
std::unique_lock<std::recursive_mutex> HiveLock();

// Opens DIR/registry.db of the attached device, creating it when missing.
// Reopens when the process was attached to another device; `generation`
// changes then, so that handles of the old hive stop working.
LONG OpenHive();
uint64_t HiveGeneration();
// Opens the hive and checks its whole structure: ERROR_BADDB when it is not a
// hive, is truncated or its pages do not hold together, else what kept it
// from being read. Damage that no statement has touched yet shows only here.
LONG CheckHive();
// Closes the connection; the next call opens it again.
void CloseHive();

// The form of a name used for matching; names keep their own case.
std::u16string FoldName(std::u16string_view name);

LONG FindSubkey(KeyId parent, std::u16string_view name, KeyId& id);
// The key at `path` below `base` (base itself for an empty path, which must
// still exist), looked up in one read of the hive.
LONG FindKeyPath(KeyId base, std::span<const std::u16string_view> path, KeyId& id);
bool KeyExists(KeyId id);
// Creates the missing keys of a path below `base` in one transaction.
LONG CreateKeyPath(KeyId base, std::span<const std::u16string_view> path, KeyId& id, bool& created);
// Deletes the key with all its subkeys and values.
LONG DeleteKeyTree(KeyId id);

LONG ReadValue(KeyId key, std::u16string_view name, ValueRecord& value);
// Replacing a value keeps its name's case and its place in the order and
// counts in its version; writing the data it already has changes nothing.
LONG WriteValue(KeyId key, std::u16string_view name, DWORD type, std::span<const BYTE> data);
LONG RemoveValue(KeyId key, std::u16string_view name);

// The folded path of a key from its root ("hkey_local_machine\\system\\state"),
// which names its values in the record of removals.
LONG KeyLogPath(KeyId id, std::u16string& path);
// The sequence number of the latest removal on record of the value `name` of
// the key at `keyPath` (deleted, or deleted with its key), 0 when there is
// none. Every writing process takes a new number for every removal, and a key
// deleted and made again keeps its record.
LONG LastRemoval(std::u16string_view keyPath, std::u16string_view name, int64_t& sequence);

// Enumeration: up to `limit` values in order after `afterOrder`, or from a
// position counted from the start; fewer than `limit` means the key ends.
// `values` is replaced; the records it held lend their storage to the new ones.
LONG ValuesAfter(KeyId key, int64_t afterOrder, size_t limit, std::vector<ValueRecord>& values);
LONG ValuesFrom(KeyId key, DWORD index, size_t limit, std::vector<ValueRecord>& values);
// Subkeys one at a time: the first after `afterId`, or at a position.
LONG NextSubkey(KeyId key, KeyId afterId, SubkeyRecord& subkey);
LONG SubkeyAt(KeyId key, DWORD index, SubkeyRecord& subkey);

// Commits the process's open transaction, if any (see the file comment of
// hive.cpp). A failed commit rolls back the changes it held.
LONG CommitChanges();
// CommitBeforeWait (internal.h) does the same at a wait point.
// The failure kept from a commit nobody could be told of, once; then success.
LONG TakeLostError();

// Commits, then makes every commit so far durable: checkpoints the log into
// the hive file.
LONG FlushHive();

// True when another connection committed since the last call.
bool HiveChangedElsewhere();

}  // namespace vt::reg
