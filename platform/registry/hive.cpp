// The registry hive DIR/registry.db.
//
// Transaction model: the hive is SQLite in WAL mode with synchronous=NORMAL.
// A write is durable once its key is closed or flushed, as on the device:
// every change a process makes (values set or deleted, keys created or
// deleted) joins one open transaction of that process, begun IMMEDIATE at its
// first change so that it takes the write lock up front (a deferred
// transaction that upgrades could fail with "busy" without ever waiting). The
// transaction commits at RegCloseKey of any handle, at RegFlushKey, at every
// wait point of the process (message loop, Sleep, the kernel's waits), at
// process exit, and at a change once it holds kMaxPendingWrites changes or is
// older than kMaxPendingAge, so that another process waiting for the lock is
// never held long. Reads of the process go through the same connection and
// see its open transaction. One connection serves all threads of a process
// under HiveLock(), so the open transaction is the process's as a whole.
//
// A commit reaches the log file before it returns, so a process killed at any
// moment leaves the hive as of its last commit; only losing power can take
// back commits since the last sync. RegFlushKey closes that gap with a full
// checkpoint, which syncs the log and copies it into the hive file. A commit
// that fails where no caller can be told (a wait point, exit) is kept and
// returned by the next registry call, so that changes reported as done are
// never silently lost.
//
// Several processes share the hive: every statement waits through SQLite's
// busy timeout and is then retried with a growing pause, so a locked hive
// slows a caller down but never fails it unless it stays locked for a minute.
//
// Names are stored as the caller wrote them beside their letter-case fold
// (the device's one folding, shared with file names and text comparisons)
// that every lookup uses; the hive's text encoding is UTF-16 so that names travel
// without conversion. Keys and values take increasing ids that are never
// reused, which gives the creation order and keeps stale handles from
// reaching a newer key.
//
// Changes seen across processes: a value's row counts the changes of its data
// (`ver`), and every removal of a value, alone or with its key, adds a row with
// the next sequence number to the table `removals`, which names the value by
// its key's folded path, as a key deleted and made again keeps it. A process
// that polls for another's changes compares these, not only data, so a change
// that was undone before it looked is still seen. Only the latest
// kKeptRemovals removals are kept.
#include "registry/hive.h"

#include <sqlite3.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <utility>

#include "files/paths.h"
#include "registry/internal.h"
#include "vt/device.h"

namespace vt::reg {
namespace {

constexpr int kSchemaVersion = 2;
constexpr int kBusyTimeoutMs = 5000;
// A writer waiting for the lock looks again every millisecond, and a process
// that commits because its transaction reached a bound pauses a little longer
// than that before it writes on: the waiting writer gets its turn.
constexpr auto kBusyPoll = std::chrono::milliseconds(1);
constexpr auto kYieldAfterBound = std::chrono::milliseconds(3);
constexpr auto kRetryBudget = std::chrono::seconds(60);
// Bounds of the open transaction, checked at each change.
constexpr size_t kMaxPendingWrites = 4096;
constexpr auto kMaxPendingAge = std::chrono::milliseconds(100);
// Removals kept on record: a poller that falls further behind than this may
// miss a value made and removed again (one whose data differ it sees anyway).
constexpr int64_t kKeptRemovals = 16384;

struct Hive {
  std::recursive_mutex lock;
  sqlite3* db = nullptr;
  pid_t opener = 0;  // a forked child must not close its parent's connection
  std::string dir;  // the device folder whose hive is open
  uint64_t generation = 0;
  int64_t dataVersion = -1;
  std::unordered_map<const char*, sqlite3_stmt*> statements;  // keyed by the SQL literal
  // The process's open transaction: changes since its BEGIN, and when it began.
  bool inTransaction = false;
  size_t pendingWrites = 0;
  bool inSavepoint = false;  // the change under way took one (SeveralStatements)
  std::chrono::steady_clock::time_point begunAt;
  // A commit that failed where nobody could be told, for the next call.
  LONG lostError = ERROR_SUCCESS;
  bool exiting = false;  // past the exit handler: every change commits at once
};

// Never destroyed: handles and notifications may be used from static destructors.
Hive& TheHive() {
  static Hive* hive = new Hive;
  return *hive;
}

sqlite3* Db() { return TheHive().db; }

// SQLite's own busy timeout sleeps up to 100 ms between looks, too seldom to
// find the short gaps between another process's bounded transactions.
int PollWhileBusy(void*, int count) {
  if (count >= kBusyTimeoutMs / kBusyPoll.count()) return 0;
  std::this_thread::sleep_for(kBusyPoll);
  return 1;
}

bool IsBusy(int rc) {
  int primary = rc & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Runs one attempt after another while the hive is locked by someone else.
// The clock is read only once the hive was found busy: most statements are
// never retried, and reading it costs as much as a short step.
template <class Attempt>
int Retry(Attempt&& attempt) {
  int rc = attempt();
  if (!IsBusy(rc)) return rc;
  auto deadline = std::chrono::steady_clock::now() + kRetryBudget;
  unsigned pauseUs = 200;
  for (;;) {
    if (std::chrono::steady_clock::now() > deadline) return rc;
    // A little jitter keeps two waiting processes out of lockstep.
    unsigned jitter = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()) % pauseUs;
    std::this_thread::sleep_for(std::chrono::microseconds(pauseUs + jitter));
    pauseUs = std::min(pauseUs * 2, 50000u);
    rc = attempt();
    if (!IsBusy(rc)) return rc;
  }
}

// A cached prepared statement, reset on scope exit so that no read
// transaction stays open between calls.
class Statement {
 public:
  explicit Statement(const char* sql) {
    Hive& hive = TheHive();
    auto it = hive.statements.find(sql);
    if (it != hive.statements.end()) {
      stmt_ = it->second;
      return;
    }
    rc_ = sqlite3_prepare_v3(hive.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc_ == SQLITE_OK) hive.statements.emplace(sql, stmt_);
    else stmt_ = nullptr;
  }
  ~Statement() {
    if (stmt_) {
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
    }
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  int error() const { return rc_; }
  void Bind(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
  void Bind(int i, std::u16string_view text) {
    static const char16_t empty = 0;
    sqlite3_bind_text16(stmt_, i, text.empty() ? &empty : text.data(), static_cast<int>(text.size() * 2),
                        SQLITE_TRANSIENT);
  }
  void Bind(int i, std::span<const BYTE> data) {
    static const BYTE empty = 0;
    sqlite3_bind_blob(stmt_, i, data.empty() ? &empty : data.data(), static_cast<int>(data.size()),
                      SQLITE_TRANSIENT);
  }
  // Steps once; a busy hive is retried here, where nothing has been read yet.
  int Step() {
    return Retry([&] {
      int rc = sqlite3_step(stmt_);
      if (IsBusy(rc)) sqlite3_reset(stmt_);
      return rc;
    });
  }
  int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
  // Into strings that may hold an earlier row's column: they keep their storage.
  void TextInto(int col, std::u16string& text) const {
    const void* p = sqlite3_column_text16(stmt_, col);
    const size_t chars = p ? static_cast<size_t>(sqlite3_column_bytes16(stmt_, col)) / 2 : 0;
    text.resize(chars);
    if (chars != 0) std::memcpy(text.data(), p, chars * 2);  // no alignment assumed
  }
  void BlobInto(int col, std::vector<BYTE>& data) const {
    auto* p = static_cast<const BYTE*>(sqlite3_column_blob(stmt_, col));
    if (!p) {
      data.clear();
      return;
    }
    data.assign(p, p + sqlite3_column_bytes(stmt_, col));
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

int Exec(const char* sql) { return sqlite3_exec(Db(), sql, nullptr, nullptr, nullptr); }

// Runs a cached statement that yields no rows.
int Run(const char* sql) {
  Statement s(sql);
  if (!s.ok()) return s.error();
  int rc = s.Step();
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A body's own refusal (a missing key, say): the body's changes roll back and
// its error code is returned as it stands.
constexpr int kRefused = -1;

// Runs `body` as one IMMEDIATE transaction of its own, committed at once and
// retried as a whole while the hive is locked; only for the schema, which
// must be in place before anything else. `body` returns an SQLite code.
template <class Body>
int SchemaTransaction(Body&& body) {
  return Retry([&] {
    // A transaction left open by a failed rollback would refuse every later one.
    if (sqlite3_get_autocommit(Db()) == 0) Exec("ROLLBACK");
    int rc = Exec("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    rc = body();
    if (rc == SQLITE_OK || rc == SQLITE_DONE) rc = Exec("COMMIT");
    if (rc != SQLITE_OK && sqlite3_get_autocommit(Db()) == 0) Exec("ROLLBACK");
    return rc;
  });
}

// The platform's code for an SQLite failure; `io` is what an I/O failure means
// for the caller (a failed read or a failed write).
LONG ToError(int rc, LONG io) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return ERROR_SUCCESS;
    case SQLITE_NOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ERROR_TIMEOUT;  // locked for longer than the whole retry budget
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_SCHEMA:
    case SQLITE_FORMAT:
      return ERROR_BADDB;
    case SQLITE_CANTOPEN:
      return ERROR_CANTOPEN;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return ERROR_ACCESS_DENIED;
    default:
      return io;
  }
}

// Commits the process's open transaction, if there is one; returns an SQLite
// code. A commit that fails rolls back what is left, so that the next change
// starts a transaction afresh.
int CommitOpen() {
  Hive& hive = TheHive();
  if (!hive.inTransaction) return SQLITE_OK;
  hive.inTransaction = false;
  hive.pendingWrites = 0;
  int rc = Run("COMMIT");
  if (rc != SQLITE_OK && sqlite3_get_autocommit(Db()) == 0) Exec("ROLLBACK");
  return rc;
}

// Called by a change's body before the first of several statements that
// write: a savepoint, so that a body failing halfway takes back only its own
// part. A change of one statement needs none (SQLite undoes a failed
// statement whole), which spares it the savepoint's journal of every page it
// touches.
int SeveralStatements() {
  Hive& hive = TheHive();
  if (hive.inSavepoint) return SQLITE_OK;
  int rc = Run("SAVEPOINT change");
  hive.inSavepoint = rc == SQLITE_OK;
  return rc;
}

// Runs `body`, one change of the hive, inside the process's open transaction,
// beginning one when none is open. `body` returns an SQLite code, or kRefused.
template <class Body>
int Change(Body&& body) {
  Hive& hive = TheHive();
  if (!hive.inTransaction) {
    // A transaction left open by a failed rollback would refuse the BEGIN.
    if (sqlite3_get_autocommit(Db()) == 0) Exec("ROLLBACK");
    int rc = Run("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    hive.inTransaction = true;
    hive.pendingWrites = 0;
    hive.begunAt = std::chrono::steady_clock::now();
  }
  int rc = body();
  bool done = rc == SQLITE_OK || rc == SQLITE_DONE;
  const bool savepoint = std::exchange(hive.inSavepoint, false);
  if (sqlite3_get_autocommit(Db()) != 0) {
    // SQLite ended the whole transaction on an error (a full disk, say): the
    // changes before this one, already reported as done, are gone.
    hive.inTransaction = false;
    if (hive.pendingWrites > 0) hive.lostError = ToError(rc, ERROR_CANTWRITE);
    hive.pendingWrites = 0;
    return done ? SQLITE_ERROR : rc;
  }
  if (savepoint) {
    if (!done) Exec("ROLLBACK TO change");
    Run("RELEASE change");
  }
  if (!done) {
    // A refusal that leaves the transaction empty lets go of the write lock at once.
    if (hive.pendingWrites == 0) {
      hive.inTransaction = false;
      Exec("ROLLBACK");
    }
    return rc;
  }
  ++hive.pendingWrites;
  if (hive.exiting) return CommitOpen();
  if (hive.pendingWrites >= kMaxPendingWrites || std::chrono::steady_clock::now() - hive.begunAt >= kMaxPendingAge) {
    rc = CommitOpen();
    std::this_thread::sleep_for(kYieldAfterBound);
    return rc;
  }
  return SQLITE_OK;
}

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS keys(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  parent INTEGER,
  name TEXT NOT NULL,
  fold TEXT NOT NULL,
  UNIQUE(parent, fold));
CREATE INDEX IF NOT EXISTS keys_order ON keys(parent, id);
CREATE TABLE IF NOT EXISTS vals(
  ord INTEGER PRIMARY KEY AUTOINCREMENT,
  key INTEGER NOT NULL,
  name TEXT NOT NULL,
  fold TEXT NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  UNIQUE(key, fold));
CREATE INDEX IF NOT EXISTS vals_order ON vals(key, ord);
INSERT OR IGNORE INTO keys(id, parent, name, fold) VALUES
  (1, NULL, 'HKEY_CLASSES_ROOT', 'hkey_classes_root'),
  (2, NULL, 'HKEY_CURRENT_USER', 'hkey_current_user'),
  (3, NULL, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine'),
  (4, NULL, 'HKEY_USERS', 'hkey_users');
)sql";

// Version 2 adds the change counts and the removals to a hive of version 1.
constexpr const char* kChangesSchema = R"sql(
ALTER TABLE vals ADD COLUMN ver INTEGER NOT NULL DEFAULT 0;
CREATE TABLE IF NOT EXISTS removals(
  seq INTEGER PRIMARY KEY,
  path TEXT NOT NULL,
  fold TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS removals_value ON removals(path, fold, seq);
)sql";

int UserVersion(int& version) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(Db(), "PRAGMA user_version", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    version = sqlite3_column_int(stmt, 0);
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc;
}

int PrepareSchema(LONG& refusal) {
  int version = 0;
  int rc = Retry([&] { return UserVersion(version); });
  if (rc != SQLITE_OK) return rc;
  if (version == kSchemaVersion) return SQLITE_OK;
  if (version > kSchemaVersion) {
    refusal = ERROR_BADDB;  // written by a newer build: do not touch it
    return kRefused;
  }
  // Another process may be creating or migrating the schema at the same
  // moment. An older hive is brought up to date in place, in this one
  // transaction, so that no process ever sees it half migrated.
  return SchemaTransaction([&] {
    int inner = UserVersion(version);
    if (inner != SQLITE_OK || version == kSchemaVersion) return inner;
    if (version < 1 && (inner = Exec(kSchema)) != SQLITE_OK) return inner;
    if ((inner = Exec(kChangesSchema)) != SQLITE_OK) return inner;
    return Exec("PRAGMA user_version = 2");
  });
}

// Whether the hive is synced to storage at checkpoints and flushes; only
// tests and fuzz targets turn it off (vt::SetHiveSynced).
bool& HiveSynced() {
  static bool synced = true;
  return synced;
}

// Whether the hive lives in this process's memory rather than in
// DIR/registry.db; only fuzz targets ask for it (vt::KeepHiveInMemory).
bool& HiveInMemory() {
  static bool inMemory = false;
  return inMemory;
}

const char* SynchronousPragma() {
  return HiveSynced() ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = OFF";
}

// Keys found by path, so that opening a key again costs one look at the key
// rather than one for each name of its path. A key's path never changes while
// the key exists (keys are neither moved nor renamed, and ids are never
// reused), so an entry whose key still exists is right; no absence is kept.
// A program opens a handful of keys again and again: the last few found are
// kept, and a hit allocates nothing.
struct KnownKeyPath {
  KeyId base = 0;
  size_t names = 0;
  std::u16string folded;  // the names folded, each followed by a backslash
  KeyId id = 0;
};

struct KnownKeyPaths {
  std::array<KnownKeyPath, 16> entries;
  size_t next = 0;  // the entry the next key found replaces
};

KnownKeyPaths& KnownPaths() {
  static KnownKeyPaths* known = new KnownKeyPaths;
  return *known;
}

bool SamePath(const KnownKeyPath& entry, KeyId base, std::span<const std::u16string_view> path) {
  if (entry.id == 0 || entry.base != base || entry.names != path.size()) return false;
  size_t at = 0;
  for (std::u16string_view name : path) {
    if (entry.folded.size() - at < name.size() + 1) return false;
    for (char16_t c : name)
      if (entry.folded[at++] != FoldCase(c)) return false;
    if (entry.folded[at++] != u'\\') return false;
  }
  return at == entry.folded.size();
}

void RememberKeyPath(KeyId base, std::span<const std::u16string_view> path, KeyId id) {
  KnownKeyPaths& known = KnownPaths();
  KnownKeyPath& entry = known.entries[known.next];
  known.next = (known.next + 1) % known.entries.size();
  entry.base = base;
  entry.names = path.size();
  entry.folded.clear();
  for (std::u16string_view name : path) {
    for (char16_t c : name) entry.folded.push_back(FoldCase(c));
    entry.folded.push_back(u'\\');
  }
  entry.id = id;
}

void ForgetKeyPaths() { KnownPaths() = KnownKeyPaths{}; }

}  // namespace

std::unique_lock<std::recursive_mutex> HiveLock() { return std::unique_lock<std::recursive_mutex>(TheHive().lock); }

std::u16string FoldName(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& c : folded) c = FoldCase(c);
  return folded;
}

void CloseHive() {
  Hive& hive = TheHive();
  if (hive.db && hive.inTransaction) {
    // Closing would roll the open transaction back.
    int rc = CommitOpen();
    if (rc != SQLITE_OK) hive.lostError = ToError(rc, ERROR_CANTWRITE);
  }
  for (auto& [sql, stmt] : hive.statements) sqlite3_finalize(stmt);
  hive.statements.clear();
  ForgetKeyPaths();
  if (hive.db) sqlite3_close_v2(hive.db);
  hive.db = nullptr;
  hive.dir.clear();
  hive.dataVersion = -1;
  ++hive.generation;
}

uint64_t HiveGeneration() { return TheHive().generation; }

LONG OpenHive() {
  Hive& hive = TheHive();
  const std::string& dir = vt::DeviceDir();
  if (hive.db && hive.dir == dir) return ERROR_SUCCESS;
  CloseHive();
  // SQLite's memdb keeps a named database while a connection of the process
  // has it open: the in-memory hive starts empty at every open.
  const bool inMemory = HiveInMemory();
  const std::string path = inMemory ? "file:/registry.db?vfs=memdb" : dir + "/registry.db";
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
                               (inMemory ? SQLITE_OPEN_URI : 0),
                           nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(db);
    return ERROR_CANTOPEN;
  }
  hive.db = db;
  hive.opener = getpid();
  // Closing the last connection folds the log into registry.db, so that a
  // device folder left behind by a tool is one self-contained file.
  // Exit commits what the process left open; a change after it (from a
  // static destructor) commits at once.
  static bool closeAtExit = std::atexit([] {
                              Hive& h = TheHive();
                              std::lock_guard<std::recursive_mutex> guard(h.lock);
                              h.exiting = true;
                              if (h.db && h.opener == getpid()) CloseHive();
                              if (h.lostError != ERROR_SUCCESS)
                                std::fprintf(stderr,
                                             "registry: the last changes could not be saved (error %ld); "
                                             "check that the device folder is writable and has room\n",
                                             static_cast<long>(h.lostError));
                            }) == 0;
  (void)closeAtExit;
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_handler(db, PollWhileBusy, nullptr);
  // The encoding takes effect only when the file is created.
  rc = Exec("PRAGMA encoding = 'UTF-16le'");
  if (rc == SQLITE_OK) rc = Retry([] { return Exec("PRAGMA journal_mode = WAL"); });
  if (rc == SQLITE_OK) rc = Exec(SynchronousPragma());
  if (rc == SQLITE_OK) rc = Exec("PRAGMA temp_store = MEMORY");
  LONG refusal = ERROR_SUCCESS;
  if (rc == SQLITE_OK) rc = PrepareSchema(refusal);
  if (rc != SQLITE_OK) {
    CloseHive();
    return rc == kRefused ? refusal : ToError(rc, ERROR_CANTOPEN);
  }
  hive.dir = dir;
  HiveChangedElsewhere();  // start counting from now
  return ERROR_SUCCESS;
}

LONG CheckHive() {
  if (LONG rc = OpenHive(); rc != ERROR_SUCCESS) return rc;
  std::string verdict;
  int rc = Retry([&] {
    sqlite3_stmt* stmt = nullptr;
    int step = sqlite3_prepare_v2(Db(), "PRAGMA quick_check(1)", -1, &stmt, nullptr);
    if (step == SQLITE_OK) step = sqlite3_step(stmt);
    if (step == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      verdict = text ? reinterpret_cast<const char*>(text) : "";
      step = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return step;
  });
  if (rc != SQLITE_OK) return ToError(rc, ERROR_CANTREAD);
  return verdict == "ok" ? ERROR_SUCCESS : ERROR_BADDB;
}

LONG FindSubkey(KeyId parent, std::u16string_view name, KeyId& id) {
  Statement s("SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
  if (!s.ok()) return ToError(s.error(), ERROR_CANTREAD);
  s.Bind(1, parent);
  s.Bind(2, FoldName(name));
  int rc = s.Step();
  if (rc == SQLITE_ROW) {
    id = s.Int(0);
    return ERROR_SUCCESS;
  }
  return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : ToError(rc, ERROR_CANTREAD);
}

namespace {

// One name after another from the base; every name is a row of the hive.
LONG WalkKeyPath(KeyId base, std::span<const std::u16string_view> path, KeyId& id) {
  auto lookUp = [&]() -> LONG {
    KeyId current = base;
    if (path.empty() && !KeyExists(base)) return ERROR_KEY_DELETED;
    for (std::u16string_view name : path) {
      LONG rc = FindSubkey(current, name, current);
      if (rc != ERROR_SUCCESS) return rc;
    }
    id = current;
    return ERROR_SUCCESS;
  };
  // Outside the process's open transaction each statement would take and
  // give back the hive's read lock; one read transaction takes it once, and
  // its steps see one state of the hive.
  if (TheHive().inTransaction || sqlite3_get_autocommit(Db()) == 0 || path.size() < 2) return lookUp();
  if (Run("BEGIN") != SQLITE_OK) return lookUp();
  const LONG rc = lookUp();
  if (sqlite3_get_autocommit(Db()) == 0 && Run("COMMIT") != SQLITE_OK && sqlite3_get_autocommit(Db()) == 0)
    Exec("ROLLBACK");
  return rc;
}

}  // namespace

LONG FindKeyPath(KeyId base, std::span<const std::u16string_view> path, KeyId& id) {
  if (path.empty()) return WalkKeyPath(base, path, id);
  for (KnownKeyPath& entry : KnownPaths().entries) {
    if (!SamePath(entry, base, path)) continue;
    if (KeyExists(entry.id)) {
      id = entry.id;
      return ERROR_SUCCESS;
    }
    entry.id = 0;  // deleted: its path may lead to a newer key
    break;
  }
  LONG rc = WalkKeyPath(base, path, id);
  if (rc == ERROR_SUCCESS) RememberKeyPath(base, path, id);
  return rc;
}

bool KeyExists(KeyId id) {
  Statement s("SELECT 1 FROM keys WHERE id = ?1");
  if (!s.ok()) return false;
  s.Bind(1, id);
  return s.Step() == SQLITE_ROW;
}

namespace {

// The roots' folded names, by id, as the schema makes them.
constexpr std::u16string_view kRootFolds[] = {u"hkey_classes_root", u"hkey_current_user", u"hkey_local_machine",
                                              u"hkey_users"};
static_assert(std::size(kRootFolds) == static_cast<size_t>(kUsersId));

// Walks from the key up to its root, a row each: cheaper than one recursive
// statement that has to order what it found. The roots are never deleted
// and their names are fixed. SQLITE_NOTFOUND when the key does not exist.
int LookUpKeyPath(KeyId id, std::u16string& path) {
  std::vector<std::u16string> names;
  for (KeyId at = id; at != 0;) {
    if (at >= kClassesRootId && at <= kUsersId) {
      names.emplace_back(kRootFolds[at - kClassesRootId]);
      break;
    }
    Statement s("SELECT parent, fold FROM keys WHERE id = ?1");
    if (!s.ok()) return s.error();
    s.Bind(1, at);
    int rc = s.Step();
    if (rc == SQLITE_DONE) return SQLITE_NOTFOUND;
    if (rc != SQLITE_ROW) return rc;
    at = s.Int(0);  // a root's parent is NULL, which reads as 0
    s.TextInto(1, names.emplace_back());
  }
  path.clear();
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (!path.empty()) path += u'\\';
    path += *name;
  }
  return SQLITE_OK;
}

// The oldest removals go as new ones come: a range at the front of the
// table, so each costs about one row. The newest number is the table's own:
// the connection's last insert may be a key's or a value's.
int TrimRemovals() {
  Statement s("DELETE FROM removals WHERE seq <= (SELECT max(seq) FROM removals) - ?1");
  if (!s.ok()) return s.error();
  s.Bind(1, kKeptRemovals);
  int rc = s.Step();
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Records the removal of one value; part of the change that removes it.
int LogValueRemoval(KeyId key, std::u16string_view fold) {
  std::u16string path;
  if (KeyLogPath(key, path) != ERROR_SUCCESS) return SQLITE_ERROR;
  Statement s("INSERT INTO removals(path, fold) VALUES(?1, ?2)");
  if (!s.ok()) return s.error();
  s.Bind(1, path);
  s.Bind(2, fold);
  int rc = s.Step();
  return rc == SQLITE_DONE ? TrimRemovals() : rc;
}

struct TreeKey {
  KeyId id = 0;
  std::u16string path;  // folded, from its root
};

// A key and all keys below it, each before its subkeys, found through the
// index of keys by parent: a row for each key, and none of the temporary
// tables that a recursive statement builds for its rows. SQLITE_NOTFOUND
// when the key does not exist.
int CollectTree(KeyId id, std::vector<TreeKey>& tree) {
  tree.assign(1, TreeKey{id, {}});
  if (int rc = LookUpKeyPath(id, tree[0].path); rc != SQLITE_OK) return rc;
  for (size_t i = 0; i < tree.size(); ++i) {
    Statement s("SELECT id, fold FROM keys WHERE parent = ?1");
    if (!s.ok()) return s.error();
    s.Bind(1, tree[i].id);
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW) {
      TreeKey child{s.Int(0), tree[i].path + u'\\'};
      std::u16string fold;
      s.TextInto(1, fold);
      child.path += fold;
      tree.push_back(std::move(child));
    }
    if (rc != SQLITE_DONE) return rc;
  }
  return SQLITE_OK;
}

// Deletes one key of a tree with its values, recording their removal;
// `logged` tells whether it had any.
int DeleteTreeKey(const TreeKey& key, bool& logged) {
  Statement log("INSERT INTO removals(path, fold) SELECT ?2, fold FROM vals WHERE key = ?1");
  if (!log.ok()) return log.error();
  log.Bind(1, key.id);
  log.Bind(2, key.path);
  int rc = log.Step();
  if (rc != SQLITE_DONE) return rc;
  logged = logged || sqlite3_changes(Db()) > 0;
  Statement values("DELETE FROM vals WHERE key = ?1");
  if (!values.ok()) return values.error();
  values.Bind(1, key.id);
  if ((rc = values.Step()) != SQLITE_DONE) return rc;
  Statement keys("DELETE FROM keys WHERE id = ?1");
  if (!keys.ok()) return keys.error();
  keys.Bind(1, key.id);
  rc = keys.Step();
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

LONG KeyLogPath(KeyId id, std::u16string& path) {
  int rc = LookUpKeyPath(id, path);
  if (rc == SQLITE_NOTFOUND) return ERROR_KEY_DELETED;
  return rc == SQLITE_OK ? ERROR_SUCCESS : ToError(rc, ERROR_CANTREAD);
}

LONG CreateKeyPath(KeyId base, std::span<const std::u16string_view> path, KeyId& id, bool& created) {
  // A key that exists is only opened: no change, and no wait for the write lock.
  if (FindKeyPath(base, path, id) == ERROR_SUCCESS) {
    created = false;
    return ERROR_SUCCESS;
  }
  LONG refusal = ERROR_SUCCESS;
  KeyId current = base;
  bool made = false;
  int rc = Change([&]() -> int {
    current = base;
    made = false;
    if (!KeyExists(base)) {
      refusal = ERROR_KEY_DELETED;
      return kRefused;
    }
    for (size_t i = 0; i < path.size(); ++i) {
      const std::u16string_view name = path[i];
      KeyId next = 0;
      LONG found = FindSubkey(current, name, next);
      if (found == ERROR_SUCCESS) {
        current = next;
        made = false;
        continue;
      }
      if (found != ERROR_FILE_NOT_FOUND) {
        refusal = found;
        return kRefused;
      }
      // Below a key made here every name is made too: one INSERT each.
      if (i + 1 < path.size()) {
        if (int opened = SeveralStatements(); opened != SQLITE_OK) return opened;
      }
      Statement s("INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)");
      if (!s.ok()) return s.error();
      s.Bind(1, current);
      s.Bind(2, name);
      s.Bind(3, FoldName(name));
      int step = s.Step();
      if (step != SQLITE_DONE) return step;
      current = sqlite3_last_insert_rowid(Db());
      made = true;
    }
    return SQLITE_OK;
  });
  if (rc == kRefused) return refusal;
  if (rc != SQLITE_OK) return ToError(rc, ERROR_CANTWRITE);
  id = current;
  created = made;
  if (!path.empty()) RememberKeyPath(base, path, id);
  return ERROR_SUCCESS;
}

LONG DeleteKeyTree(KeyId id) {
  LONG refusal = ERROR_SUCCESS;
  std::vector<TreeKey> tree;
  int rc = Change([&]() -> int {
    if (int collected = CollectTree(id, tree); collected != SQLITE_OK) {
      if (collected != SQLITE_NOTFOUND) return collected;
      refusal = ERROR_FILE_NOT_FOUND;
      return kRefused;
    }
    if (int opened = SeveralStatements(); opened != SQLITE_OK) return opened;
    bool logged = false;
    for (const TreeKey& key : tree)
      if (int deleted = DeleteTreeKey(key, logged); deleted != SQLITE_OK) return deleted;
    return logged ? TrimRemovals() : SQLITE_OK;
  });
  if (rc == kRefused) return refusal;
  return rc == SQLITE_OK ? ERROR_SUCCESS : ToError(rc, ERROR_CANTWRITE);
}

namespace {

// Columns 0-3 of a value row: ord, name, type, data.
void TakeValue(const Statement& s, ValueRecord& value) {
  value.order = s.Int(0);
  s.TextInto(1, value.name);
  value.type = static_cast<DWORD>(s.Int(2));
  s.BlobInto(3, value.data);
}

LONG StepSubkey(Statement& s, SubkeyRecord& subkey) {
  int rc = s.Step();
  if (rc == SQLITE_ROW) {
    subkey.id = s.Int(0);
    s.TextInto(1, subkey.name);
    return ERROR_SUCCESS;
  }
  return rc == SQLITE_DONE ? ERROR_NO_MORE_ITEMS : ToError(rc, ERROR_CANTREAD);
}

}  // namespace

LONG ReadValue(KeyId key, std::u16string_view name, ValueRecord& value) {
  Statement s("SELECT ord, name, type, data, ver FROM vals WHERE key = ?1 AND fold = ?2");
  if (!s.ok()) return ToError(s.error(), ERROR_CANTREAD);
  s.Bind(1, key);
  s.Bind(2, FoldName(name));
  int rc = s.Step();
  if (rc == SQLITE_ROW) {
    TakeValue(s, value);
    value.version = s.Int(4);
    return ERROR_SUCCESS;
  }
  return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : ToError(rc, ERROR_CANTREAD);
}

LONG WriteValue(KeyId key, std::u16string_view name, DWORD type, std::span<const BYTE> data) {
  LONG refusal = ERROR_SUCCESS;
  int rc = Change([&]() -> int {
    if (!KeyExists(key)) {
      refusal = ERROR_KEY_DELETED;
      return kRefused;
    }
    // A change of the data is counted; the same type and data again is no
    // change, and the row stays as it is.
    Statement s(
        "INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data, ver = ver + 1 "
        "WHERE type IS NOT excluded.type OR data IS NOT excluded.data");
    if (!s.ok()) return s.error();
    s.Bind(1, key);
    s.Bind(2, name);
    s.Bind(3, FoldName(name));
    s.Bind(4, static_cast<int64_t>(type));
    s.Bind(5, data);
    return s.Step();
  });
  if (rc == kRefused) return refusal;
  return rc == SQLITE_OK ? ERROR_SUCCESS : ToError(rc, ERROR_CANTWRITE);
}

LONG RemoveValue(KeyId key, std::u16string_view name) {
  int rc = Change([&]() -> int {
    Statement s("DELETE FROM vals WHERE key = ?1 AND fold = ?2");
    if (!s.ok()) return s.error();
    const std::u16string fold = FoldName(name);
    s.Bind(1, key);
    s.Bind(2, fold);
    int step = s.Step();
    if (step != SQLITE_DONE) return step;
    return sqlite3_changes(Db()) > 0 ? LogValueRemoval(key, fold) : kRefused;
  });
  if (rc == kRefused) return ERROR_FILE_NOT_FOUND;
  return rc == SQLITE_OK ? ERROR_SUCCESS : ToError(rc, ERROR_CANTWRITE);
}

namespace {

// The records that values held before are filled again, so that paging
// through a long key reuses their storage rather than allocating every row.
LONG StepValues(Statement& s, size_t limit, std::vector<ValueRecord>& values) {
  values.reserve(limit);
  size_t count = 0;
  int rc = SQLITE_ROW;
  while (count < limit && (rc = s.Step()) == SQLITE_ROW) {
    if (count == values.size()) values.emplace_back();
    TakeValue(s, values[count++]);
  }
  values.resize(count);
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? ERROR_SUCCESS : ToError(rc, ERROR_CANTREAD);
}

}  // namespace

LONG ValuesAfter(KeyId key, int64_t afterOrder, size_t limit, std::vector<ValueRecord>& values) {
  Statement s("SELECT ord, name, type, data FROM vals WHERE key = ?1 AND ord > ?2 ORDER BY ord LIMIT ?3");
  if (!s.ok()) return ToError(s.error(), ERROR_CANTREAD);
  s.Bind(1, key);
  s.Bind(2, afterOrder);
  s.Bind(3, static_cast<int64_t>(limit));
  return StepValues(s, limit, values);
}

LONG ValuesFrom(KeyId key, DWORD index, size_t limit, std::vector<ValueRecord>& values) {
  Statement s("SELECT ord, name, type, data FROM vals WHERE key = ?1 ORDER BY ord LIMIT ?3 OFFSET ?2");
  if (!s.ok()) return ToError(s.error(), ERROR_CANTREAD);
  s.Bind(1, key);
  s.Bind(2, static_cast<int64_t>(index));
  s.Bind(3, static_cast<int64_t>(limit));
  return StepValues(s, limit, values);
}

LONG LastRemoval(std::u16string_view keyPath, std::u16string_view name, int64_t& sequence) {
  Statement s("SELECT max(seq) FROM removals WHERE path = ?1 AND fold = ?2");
  if (!s.ok()) return ToError(s.error(), ERROR_CANTREAD);
  s.Bind(1, keyPath);
  s.Bind(2, FoldName(name));
  int rc = s.Step();
  if (rc != SQLITE_ROW) return ToError(rc, ERROR_CANTREAD);
  sequence = s.Int(0);  // NULL, none on record, reads as 0
  return ERROR_SUCCESS;
}

LONG NextSubkey(KeyId key, KeyId afterId, SubkeyRecord& subkey) {
  Statement s("SELECT id, name FROM keys WHERE parent = ?1 AND id > ?2 ORDER BY id LIMIT 1");
  if (!s.ok()) return ToError(s.error(), ERROR_CANTREAD);
  s.Bind(1, key);
  s.Bind(2, afterId);
  return StepSubkey(s, subkey);
}

LONG SubkeyAt(KeyId key, DWORD index, SubkeyRecord& subkey) {
  Statement s("SELECT id, name FROM keys WHERE parent = ?1 ORDER BY id LIMIT 1 OFFSET ?2");
  if (!s.ok()) return ToError(s.error(), ERROR_CANTREAD);
  s.Bind(1, key);
  s.Bind(2, static_cast<int64_t>(index));
  return StepSubkey(s, subkey);
}

LONG CommitChanges() {
  int rc = CommitOpen();
  return rc == SQLITE_OK ? ERROR_SUCCESS : ToError(rc, ERROR_CANTWRITE);
}

void CommitBeforeWait() noexcept {
  Hive& hive = TheHive();
  std::lock_guard<std::recursive_mutex> guard(hive.lock);
  if (!hive.inTransaction || !hive.db || hive.opener != getpid()) return;
  LONG rc = CommitChanges();
  if (rc != ERROR_SUCCESS) hive.lostError = rc;
}

LONG TakeLostError() {
  Hive& hive = TheHive();
  LONG rc = hive.lostError;
  hive.lostError = ERROR_SUCCESS;
  return rc;
}

LONG FlushHive() {
  if (LONG rc = CommitChanges(); rc != ERROR_SUCCESS) return rc;
  // A full checkpoint waits (through the busy handler) for readers of older
  // snapshots; it reports busy only when it could not copy the whole log.
  int rc = Retry([] { return sqlite3_wal_checkpoint_v2(Db(), nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr); });
  return rc == SQLITE_OK ? ERROR_SUCCESS : ToError(rc, ERROR_CANTWRITE);
}

bool HiveChangedElsewhere() {
  Hive& hive = TheHive();
  if (!hive.db) return false;
  Statement s("PRAGMA data_version");
  if (!s.ok() || s.Step() != SQLITE_ROW) return false;
  int64_t version = s.Int(0);
  bool changed = hive.dataVersion >= 0 && version != hive.dataVersion;
  hive.dataVersion = version;
  return changed;
}

}  // namespace vt::reg

namespace vt {

void SetHiveSynced(bool synced) {
  auto lock = reg::HiveLock();
  reg::HiveSynced() = synced;
  if (reg::Db()) reg::Exec(reg::SynchronousPragma());
}

void KeepHiveInMemory(bool inMemory) {
  auto lock = reg::HiveLock();
  if (reg::HiveInMemory() == inMemory) return;
  reg::CloseHive();  // the next registry call opens the hive where it now lives
  reg::HiveInMemory() = inMemory;
}

}  // namespace vt
