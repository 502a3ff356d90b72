// Operations on device files and folders by path: attributes, delete, move,
// copy, folders.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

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
  return ok;
}

bool SyncFile(const std::string& host) {
  int fd = open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

// Renames without replacing: the check and the rename are one step where the
// host file system allows it.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  struct stat st {};
  if (lstat(to.c_str(), &st) == 0) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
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

// A folder, a read-only file (ERROR_ACCESS_DENIED) and a file open in this
// process (ERROR_SHARING_VIOLATION) are left as they are.
BOOL DeleteFileW(LPCWSTR path) {
  using namespace vt;
  ResolvedPath resolved;
  if (!path) return FailBool(ERROR_PATH_NOT_FOUND);
  if (DWORD error = ResolveDevicePath(std::u16string_view(path), resolved, false)) return FailBool(error);
  if (resolved.kind == EntryKind::Directory) return FailBool(ERROR_ACCESS_DENIED);
  if (ModeIsReadOnly(resolved.mode)) return FailBool(ERROR_ACCESS_DENIED);
  if (HostFileIsOpen(resolved.host)) return FailBool(ERROR_SHARING_VIOLATION);
  if (unlink(resolved.host.c_str()) != 0) return FailBool(ErrorFromErrno(errno));
  return TRUE;
}

BOOL MoveFileW(LPCWSTR existing, LPCWSTR target) { return MoveFileExW(existing, target, 0); }

// Moves a file or a folder. Without MOVEFILE_REPLACE_EXISTING an existing
// target refuses with ERROR_ALREADY_EXISTS (a new name that differs from the
// existing one only in letter case renames it). With it, a file at the target
// is replaced by one rename, so that the target always holds either file; a
// folder or a read-only file there refuses with ERROR_ACCESS_DENIED. With
// MOVEFILE_WRITE_THROUGH the moved file and both folders are synced before it
// returns. A file open in this process is neither moved nor replaced.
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
  int err = 0;
  if (to.kind != EntryKind::Missing && to.host == from.host) {
    // The same entry under another spelling: only its letter case changes.
    if (to.givenName == from.name) return TRUE;
    destination = from.folder + "/" + to.givenName;
    err = rename(from.host.c_str(), destination.c_str()) == 0 ? 0 : errno;
  } else if (to.kind != EntryKind::Missing) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return FailBool(ERROR_ALREADY_EXISTS);
    if (to.kind != EntryKind::File || from.kind == EntryKind::Directory) return FailBool(ERROR_ACCESS_DENIED);
    if (ModeIsReadOnly(to.mode)) return FailBool(ERROR_ACCESS_DENIED);
    if (HostFileIsOpen(to.host)) return FailBool(ERROR_SHARING_VIOLATION);
    err = rename(from.host.c_str(), destination.c_str()) == 0 ? 0 : errno;
  } else {
    err = RenameNoReplace(from.host, destination);
  }
  if (err == EEXIST) return FailBool(ERROR_ALREADY_EXISTS);
  if (err == ENOENT) return FailBool(ERROR_PATH_NOT_FOUND);
  if (err) return FailBool(ErrorFromErrno(err));

  if (flags & MOVEFILE_WRITE_THROUGH) {
    bool synced = (from.kind != EntryKind::File || SyncFile(destination)) && SyncFolder(to.folder) &&
                  (from.folder == to.folder || SyncFolder(from.folder));
    if (!synced) return FailBool(ERROR_WRITE_FAULT);
  }
  return TRUE;
}

// Copies through the file API, so that share modes and read-only targets
// refuse as for any open. The copy keeps the read-only attribute; a copy that
// fails part-way leaves no target behind.
BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists) {
  using namespace vt;
  HANDLE source = CreateFileW(existing, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (source == INVALID_HANDLE_VALUE) return FALSE;
  DWORD sourceAttributes = GetFileAttributesW(existing);
  HANDLE copy = CreateFileW(target, GENERIC_WRITE, 0, nullptr, failIfExists ? CREATE_NEW : CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (copy == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    CloseHandle(source);
    return FailBool(error);
  }
  std::vector<char> buffer(64 * 1024);
  DWORD error = ERROR_SUCCESS;
  for (;;) {
    DWORD got = 0, put = 0;
    if (!ReadFile(source, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      error = GetLastError();
      break;
    }
    if (got == 0) break;
    if (!WriteFile(copy, buffer.data(), got, &put, nullptr)) {
      error = GetLastError();
      break;
    }
  }
  CloseHandle(source);
  CloseHandle(copy);
  if (error) {
    DeleteFileW(target);
    return FailBool(error);
  }
  if (sourceAttributes != INVALID_FILE_ATTRIBUTES && (sourceAttributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesW(target, FILE_ATTRIBUTE_READONLY);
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
