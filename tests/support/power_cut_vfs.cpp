/*
 * Wraps SQLite's default VFS in one that forwards each call and then tells a PowerCutDisk about
 * those that change files. InstallPowerCutVfs registers it; RecordHiveFiles sets the disk and
 * folder that the file methods consult at every call. Open pairs each wrapped file with a record
 * of its own, and the file methods use that record to reach the wrapped file and its path. An
 * operation is recorded only after the wrapped layer reports success.
 */
#include "power_cut_vfs.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string_view>

namespace vt::test {
namespace {

// Borrowed, not owned: the disk must outlive the recording, or RecordHiveFiles must be called with
// null first.
PowerCutDisk* g_disk = nullptr;
std::string g_folder;

sqlite3_vfs* Inner(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

// Tells whether a path lies under the recorded folder, by comparing text. With folder "/t/d",
// "/t/d/hive" matches, while "/t/d2/hive" and "/t/d" itself do not. The size test comes first so
// that the slash can be read within bounds. A file without a name is not recorded.
bool Recorded(const char* path) {
  if (!g_disk || !path) return false;
  std::string_view p(path);
  return p.size() > g_folder.size() && p.compare(0, g_folder.size(), g_folder) == 0 && p[g_folder.size()] == '/';
}

// Needs a path with a slash; the callers pass only paths that Recorded has accepted.
std::string FolderOf(const char* path) {
  std::string p(path);
  return p.substr(0, p.rfind('/'));
}

// Our part of an open file; the wrapped layer's file follows it. SQLite gives
// the pair the alignment of a pointer only.
struct RecordingFile {
  // Must stay the first member: SQLite holds a pointer to it, and Of casts that pointer back to
  // the whole record.
  sqlite3_file base;
  sqlite3_file* real;
  const char* path;  // SQLite keeps the name valid until the file is closed
  bool syncsFolder;  // its first sync also syncs its folder, as the wrapped layer does
};

RecordingFile* Of(sqlite3_file* file) { return reinterpret_cast<RecordingFile*>(file); }
sqlite3_file* Real(sqlite3_file* file) { return Of(file)->real; }
const sqlite3_io_methods* RealMethods(sqlite3_file* file) { return Real(file)->pMethods; }

// Only the wrapped file is closed; the memory of both records belongs to SQLite.
int Close(sqlite3_file* file) { return RealMethods(file)->xClose(Real(file)); }

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  return RealMethods(file)->xRead(Real(file), buffer, amount, offset);
}

int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  int rc = RealMethods(file)->xWrite(Real(file), buffer, amount, offset);
  if (rc == SQLITE_OK && Recorded(Of(file)->path))
    g_disk->Write(Of(file)->path, static_cast<uint64_t>(offset),
                  std::string_view(static_cast<const char*>(buffer), static_cast<size_t>(amount)));
  return rc;
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  int rc = RealMethods(file)->xTruncate(Real(file), size);
  if (rc == SQLITE_OK && Recorded(Of(file)->path)) g_disk->Truncate(Of(file)->path, static_cast<uint64_t>(size));
  return rc;
}

int Sync(sqlite3_file* file, int flags) {
  int rc = RealMethods(file)->xSync(Real(file), flags);
  // A failed sync promises nothing, so nothing is recorded and the folder sync stays due for the
  // next try.
  if (rc != SQLITE_OK) return rc;
  RecordingFile* f = Of(file);
  if (Recorded(f->path)) {
    g_disk->SyncFile(f->path);
    if (f->syncsFolder) g_disk->SyncFolder(FolderOf(f->path));
  }
  // Cleared even when the path is not recorded, because the wrapped layer has made its one folder
  // sync by now. A recording that starts later must not claim another.
  f->syncsFolder = false;
  return rc;
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) { return RealMethods(file)->xFileSize(Real(file), size); }
int Lock(sqlite3_file* file, int level) { return RealMethods(file)->xLock(Real(file), level); }
int Unlock(sqlite3_file* file, int level) { return RealMethods(file)->xUnlock(Real(file), level); }
int CheckReservedLock(sqlite3_file* file, int* out) { return RealMethods(file)->xCheckReservedLock(Real(file), out); }
int FileControl(sqlite3_file* file, int op, void* arg) { return RealMethods(file)->xFileControl(Real(file), op, arg); }
int SectorSize(sqlite3_file* file) { return RealMethods(file)->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) { return RealMethods(file)->xDeviceCharacteristics(Real(file)); }
// The shared memory calls are not recorded, so a rebuilt set of files has no WAL index; SQLite
// makes that anew from the log.
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  return RealMethods(file)->xShmMap(Real(file), region, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return RealMethods(file)->xShmLock(Real(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) { RealMethods(file)->xShmBarrier(Real(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) { return RealMethods(file)->xShmUnmap(Real(file), deleteFlag); }
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  return RealMethods(file)->xFetch(Real(file), offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  return RealMethods(file)->xUnfetch(Real(file), offset, page);
}

// The entries follow the member order of sqlite3_io_methods. Version 3 promises xFetch and
// xUnfetch, so Open accepts only wrapped files that have them.
const sqlite3_io_methods kMethods = {3,        Close,      Read,      Write,    Truncate,   Sync,
                                     FileSize, Lock,       Unlock,    CheckReservedLock,    FileControl,
                                     SectorSize, DeviceCharacteristics, ShmMap,  ShmLock,    ShmBarrier,
                                     ShmUnmap, Fetch,      Unfetch};

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  RecordingFile* f = Of(file);
  // The wrapped file lies directly behind this record, in the room that szOsFile asks for in
  // InstallPowerCutVfs.
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  f->path = name;
  // The kinds of log whose folder the wrapped layer syncs along with their first sync. The create
  // flag decides, even if the file is already there.
  const bool log = (flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL)) != 0;
  f->syncsFolder = (flags & SQLITE_OPEN_CREATE) && log;
  struct stat st {};
  // Checked before the open, since the open itself may create the file.
  const bool existed = name && stat(name, &st) == 0;
  int rc = Inner(vfs)->xOpen(Inner(vfs), name, f->real, flags, outFlags);
  if (rc != SQLITE_OK || !f->real->pMethods || f->real->pMethods->iVersion < 3) {
    if (rc == SQLITE_OK) f->real->pMethods->xClose(f->real);
    // A null method table tells SQLite that there is no open file to close.
    f->base.pMethods = nullptr;
    return rc == SQLITE_OK ? SQLITE_CANTOPEN : rc;
  }
  f->base.pMethods = &kMethods;
  // A file that was already there gets no Create, so it must be seeded in the disk; otherwise
  // AfterCut throws at the first recorded write to it.
  if (!existed && Recorded(name)) g_disk->Create(name);
  return SQLITE_OK;
}

int Delete(sqlite3_vfs* vfs, const char* name, int syncFolder) {
  int rc = Inner(vfs)->xDelete(Inner(vfs), name, syncFolder);
  // A failed delete must stay out of the record, since AfterCut throws on the removal of a missing
  // file.
  if (rc == SQLITE_OK && Recorded(name)) {
    g_disk->Remove(name);
    // The wrapped layer syncs the folder within the same call when asked to, so the removal is
    // then final for the disk too.
    if (syncFolder) g_disk->SyncFolder(FolderOf(name));
  }
  return rc;
}

int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return Inner(vfs)->xAccess(Inner(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return Inner(vfs)->xFullPathname(Inner(vfs), name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) { return Inner(vfs)->xDlOpen(Inner(vfs), name); }
void DlError(sqlite3_vfs* vfs, int size, char* out) { Inner(vfs)->xDlError(Inner(vfs), size, out); }
void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
  return Inner(vfs)->xDlSym(Inner(vfs), handle, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* handle) { Inner(vfs)->xDlClose(Inner(vfs), handle); }
int Randomness(sqlite3_vfs* vfs, int size, char* out) { return Inner(vfs)->xRandomness(Inner(vfs), size, out); }
int SleepFor(sqlite3_vfs* vfs, int microseconds) { return Inner(vfs)->xSleep(Inner(vfs), microseconds); }
int CurrentTime(sqlite3_vfs* vfs, double* out) { return Inner(vfs)->xCurrentTime(Inner(vfs), out); }
int GetLastError(sqlite3_vfs* vfs, int size, char* out) { return Inner(vfs)->xGetLastError(Inner(vfs), size, out); }
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) { return Inner(vfs)->xCurrentTimeInt64(Inner(vfs), out); }

}  // namespace

void InstallPowerCutVfs() {
  // The static makes the registration run once; later calls only test its result.
  static const bool installed = [] {
    // Found before the registration below, after which the default would be this layer itself.
    sqlite3_vfs* inner = sqlite3_vfs_find(nullptr);
    // Version 2 brings xCurrentTimeInt64, which is forwarded below.
    if (!inner || inner->iVersion < 2) std::abort();
    // SQLite keeps the pointer rather than a copy, so the structure must live as long as the
    // process.
    static sqlite3_vfs vfs{};
    vfs.iVersion = 2;
    // SQLite allocates this many bytes for each open file, enough for both records in a row.
    vfs.szOsFile = static_cast<int>(sizeof(RecordingFile)) + inner->szOsFile;
    vfs.mxPathname = inner->mxPathname;
    vfs.zName = "powercut";
    vfs.pAppData = inner;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    vfs.xDlOpen = DlOpen;
    vfs.xDlError = DlError;
    vfs.xDlSym = DlSym;
    vfs.xDlClose = DlClose;
    vfs.xRandomness = Randomness;
    vfs.xSleep = SleepFor;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = GetLastError;
    vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    // The 1 makes this the default, used by connections opened from now on without a named VFS.
    return sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
  }();
  if (!installed) std::abort();
}

// Takes effect for files that are already open too, as each call checks its path again. Give the
// folder without a closing slash and in the full form that SQLite uses for its paths.
void RecordHiveFiles(PowerCutDisk* disk, const std::string& folder) {
  g_disk = disk;
  g_folder = folder;
}

}  // namespace vt::test
