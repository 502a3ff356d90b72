// Operations on device files and folders by path: attributes, delete, move,
// copy, folders.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "files/file_events.h"
#include "files/file_share_locks.h"
#include "files/open_files.h"
#include "files/paths.h"
#include "vt/files.h"
#include "vt/kernel.h"

namespace vt {
namespace {

BOOL FailBool(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// fsync of a folder, so that a rename or an unlink in it is on storage.
bool SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  close(fd);
  if (ok) ReportFileEvent(FileEvent::SyncFolder, folder);
  return ok;
}

bool SyncFile(const std::string& host) {
  int fd = open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  close(fd);
  if (ok) ReportFileEvent(FileEvent::SyncFile, host);
  return ok;
}

int Rename(const std::string& from, const std::string& to) { return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno; }

// Renames without replacing: the check and the rename are one step where the
// host file system allows it.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  struct stat st {};
  if (lstat(to.c_str(), &st) == 0) return EEXIST;
  return Rename(from, to);
}

// The name of a copy in the making: one no device path can name (':' is no
// name character), unique among the processes and copies of the moment.
std::string CopyInTheMaking(const std::string& folder) {
  static std::atomic<unsigned> next{0};
  return folder + "/~vtcopy:" + std::to_string(getpid()) + "-" + std::to_string(next.fetch_add(1));
}

}  // namespace

DWORD DeviceAttributes(bool isDirectory, uint32_t mode) {
  if (isDirectory) return FILE_ATTRIBUTE_DIRECTORY;
  return ModeIsReadOnly(mode) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
}

}  // namespace vt

extern "C" {

DWORD GetFileAttributesW(LPCWSTR path) {
  using namespace vt;
  ResolvedPath resolved;
  DWORD error = path ? ResolveDevicePath(std::u16string_view(path), resolved, false) : ERROR_PATH_NOT_FOUND;
  if (error) {
    SetLastError(error);
    return INVALID_FILE_ATTRIBUTES;
  }
  return DeviceAttributes(resolved.kind == EntryKind::Directory, resolved.mode);
}

// Only READONLY has an effect: it clears every write bit of a file, and
// clearing it gives the owner write access again. Folders keep their bits.
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
  using namespace vt;
  if (attributes == INVALID_FILE_ATTRIBUTES) return FailBool(ERROR_INVALID_PARAMETER);
  ResolvedPath resolved;
  if (!path) return FailBool(ERROR_PATH_NOT_FOUND);
  if (DWORD error = ResolveDevicePath(std::u16string_view(path), resolved, false)) return FailBool(error);
  if (resolved.kind == EntryKind::Directory) return TRUE;
  mode_t mode = resolved.mode;
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~0222) : (mode | 0200);
  if (mode != resolved.mode && chmod(resolved.host.c_str(), mode) != 0) return FailBool(ErrorFromErrno(errno));
  return TRUE;
}

// A folder, a read-only file (ERROR_ACCESS_DENIED) and a file open in any
// process (ERROR_SHARING_VIOLATION) are left as they are.
BOOL DeleteFileW(LPCWSTR path) {
  using namespace vt;
  ResolvedPath resolved;
  if (!path) return FailBool(ERROR_PATH_NOT_FOUND);
  if (DWORD error = ResolveDevicePath(std::u16string_view(path), resolved, false)) return FailBool(error);
  if (resolved.kind == EntryKind::Directory) return FailBool(ERROR_ACCESS_DENIED);
  if (ModeIsReadOnly(resolved.mode)) return FailBool(ERROR_ACCESS_DENIED);
  if (HostFileIsOpen(resolved.host)) return FailBool(ERROR_SHARING_VIOLATION);
  int err = 0;
  if (!ChangeUnlessOpenElsewhere(
          resolved.host, [&] { return unlink(resolved.host.c_str()) == 0 ? 0 : errno; }, err))
    return FailBool(ERROR_SHARING_VIOLATION);
  if (err) return FailBool(ErrorFromErrno(err));
  ReportFileEvent(FileEvent::Remove, resolved.host);
  return TRUE;
}

BOOL MoveFileW(LPCWSTR existing, LPCWSTR target) { return MoveFileExW(existing, target, 0); }

// Moves a file or a folder. Without MOVEFILE_REPLACE_EXISTING an existing
// target refuses with ERROR_ALREADY_EXISTS (a new name that differs from the
// existing one only in letter case renames it). With it, a file at the target
// is replaced by one rename, so that the target always holds either file; a
// folder or a read-only file there refuses with ERROR_ACCESS_DENIED. With
// MOVEFILE_WRITE_THROUGH the moved file and both folders are synced before it
// returns. A file open in this process is neither moved nor replaced, nor is
// one moved that another process has open.
BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags) {
  using namespace vt;
  if (flags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return FailBool(ERROR_INVALID_PARAMETER);
  if (!existing || !target) return FailBool(ERROR_PATH_NOT_FOUND);
  ResolvedPath from, to;
  if (DWORD error = ResolveDevicePath(std::u16string_view(existing), from, false)) return FailBool(error);
  if (DWORD error = ResolveDevicePath(std::u16string_view(target), to, true)) return FailBool(error);
  if (from.isRoot || to.isRoot) return FailBool(ERROR_ACCESS_DENIED);
  if (from.kind == EntryKind::File && HostFileIsOpen(from.host)) return FailBool(ERROR_SHARING_VIOLATION);

  std::string destination = to.host;
  std::function<int()> move;
  if (to.kind != EntryKind::Missing && to.host == from.host) {
    // The same entry under another spelling: only its letter case changes.
    if (to.givenName == from.name) return TRUE;
    destination = from.folder + "/" + to.givenName;
    move = [&] { return Rename(from.host, destination); };
  } else if (to.kind != EntryKind::Missing) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return FailBool(ERROR_ALREADY_EXISTS);
    if (to.kind != EntryKind::File || from.kind == EntryKind::Directory) return FailBool(ERROR_ACCESS_DENIED);
    if (ModeIsReadOnly(to.mode)) return FailBool(ERROR_ACCESS_DENIED);
    if (HostFileIsOpen(to.host)) return FailBool(ERROR_SHARING_VIOLATION);
    move = [&] { return Rename(from.host, destination); };
  } else {
    move = [&] { return RenameNoReplace(from.host, destination); };
  }
  int err = 0;
  if (from.kind != EntryKind::File) err = move();
  else if (!ChangeUnlessOpenElsewhere(from.host, move, err)) return FailBool(ERROR_SHARING_VIOLATION);
  if (err == EEXIST) return FailBool(ERROR_ALREADY_EXISTS);
  if (err == ENOENT) return FailBool(ERROR_PATH_NOT_FOUND);
  if (err) return FailBool(ErrorFromErrno(err));
  ReportFileEvent(FileEvent::Rename, from.host, destination);

  if (flags & MOVEFILE_WRITE_THROUGH) {
    bool synced = (from.kind != EntryKind::File || SyncFile(destination)) && SyncFolder(to.folder) &&
                  (from.folder == to.folder || SyncFolder(from.folder));
    if (!synced) return FailBool(ERROR_WRITE_FAULT);
  }
  return TRUE;
}

// Reads the source through the file API, so that its share modes hold as for
// any open. The copy is written beside the target under a name of the
// platform's own, synced, and put in the target's place by one rename, with
// the folder synced after: a failure or a power cut leaves the target as it
// was or the whole copy, never a part of it. The copy keeps the read-only
// attribute. A target that is a folder, read-only or open in this process
// (the source itself among them) is refused.
BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists) {
  using namespace vt;
  HANDLE source = CreateFileW(existing, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (source == INVALID_HANDLE_VALUE) return FALSE;
  struct SourceCloser {
    HANDLE file;
    ~SourceCloser() { CloseHandle(file); }
  } closer{source};
  const DWORD sourceAttributes = GetFileAttributesW(existing);
  ResolvedPath to;
  if (!target) return FailBool(ERROR_PATH_NOT_FOUND);
  if (DWORD error = ResolveDevicePath(std::u16string_view(target), to, true)) return FailBool(error);
  if (to.isRoot) return FailBool(ERROR_ACCESS_DENIED);
  if (to.kind != EntryKind::Missing) {
    if (failIfExists) return FailBool(ERROR_FILE_EXISTS);
    if (to.kind != EntryKind::File || ModeIsReadOnly(to.mode)) return FailBool(ERROR_ACCESS_DENIED);
    if (HostFileIsOpen(to.host)) return FailBool(ERROR_SHARING_VIOLATION);
  }

  const bool readOnly = sourceAttributes != INVALID_FILE_ATTRIBUTES && (sourceAttributes & FILE_ATTRIBUTE_READONLY);
  // A name taken by what a killed copy left (its process id has come back) is stepped over.
  std::string copy;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    copy = CopyInTheMaking(to.folder);
    fd = open(copy.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return FailBool(ErrorFromErrno(errno));
  ReportFileEvent(FileEvent::Create, copy);
  auto fail = [&](DWORD error) {
    close(fd);
    unlink(copy.c_str());
    return FailBool(error);
  };
  std::vector<char> buffer(64 * 1024);
  for (uint64_t offset = 0;;) {
    DWORD got = 0;
    if (!ReadFile(source, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) return fail(GetLastError());
    if (got == 0) break;
    for (DWORD put = 0; put < got;) {
      ssize_t n = write(fd, buffer.data() + put, got - put);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return fail(n < 0 && (errno == ENOSPC || errno == EDQUOT) ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
      ReportFileEvent(FileEvent::Write, copy, {}, offset, std::string_view(buffer.data() + put, static_cast<size_t>(n)));
      put += static_cast<DWORD>(n);
      offset += static_cast<uint64_t>(n);
    }
  }
  if (fsync(fd) != 0) return fail(ERROR_WRITE_FAULT);
  ReportFileEvent(FileEvent::SyncFile, copy);
  if (readOnly && fchmod(fd, 0444) != 0) return fail(ErrorFromErrno(errno));
  // A target made meanwhile is not replaced when the caller asked so.
  const int err = failIfExists || to.kind == EntryKind::Missing ? RenameNoReplace(copy, to.host) : Rename(copy, to.host);
  if (err) return fail(err == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(err));
  ReportFileEvent(FileEvent::Rename, copy, to.host);
  close(fd);
  if (!SyncFolder(to.folder)) return FailBool(ERROR_WRITE_FAULT);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR path, SECURITY_ATTRIBUTES* security) {
  using namespace vt;
  ResolvedPath resolved;
  if (!path) return FailBool(ERROR_PATH_NOT_FOUND);
  if (DWORD error = ResolveDevicePath(std::u16string_view(path), resolved, true)) return FailBool(error);
  if (resolved.kind != EntryKind::Missing) return FailBool(ERROR_ALREADY_EXISTS);
  if (mkdir(resolved.host.c_str(), 0777) != 0)
    return FailBool(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path) {
  using namespace vt;
  ResolvedPath resolved;
  if (!path) return FailBool(ERROR_PATH_NOT_FOUND);
  if (DWORD error = ResolveDevicePath(std::u16string_view(path), resolved, false)) return FailBool(error);
  if (resolved.isRoot) return FailBool(ERROR_ACCESS_DENIED);
  if (resolved.kind != EntryKind::Directory) return FailBool(ERROR_DIRECTORY);
  if (rmdir(resolved.host.c_str()) != 0)
    return FailBool(errno == EEXIST || errno == ENOTEMPTY ? ERROR_DIR_NOT_EMPTY : ErrorFromErrno(errno));
  return TRUE;
}

}  // extern "C"
