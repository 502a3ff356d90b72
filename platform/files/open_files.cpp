// Open files: CreateFileW and the calls on a file handle.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "files/file_events.h"
#include "files/file_share_locks.h"
#include "files/open_files.h"
#include "files/paths.h"
#include "kernel/handles.h"
#include "vt/files.h"
#include "vt/kernel.h"

namespace vt {
namespace {

constexpr DWORD kAccessMask = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareMask = FILE_SHARE_READ | FILE_SHARE_WRITE;

using FileKey = std::pair<uint64_t, uint64_t>;  // host device and inode

struct OpenEntry {
  uint64_t serial;
  DWORD access;
  DWORD share;
};

// Every file open through a handle in this process, for share modes and for
// the calls that refuse an open file.
struct OpenFiles {
  std::mutex lock;
  std::map<FileKey, std::vector<OpenEntry>> entries;
};

OpenFiles& Opened() {
  static OpenFiles* files = new OpenFiles;  // used by handle destructors at exit
  return *files;
}

FileKey KeyOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// The platform's rule: each side's access must be allowed by the other's
// share. An open without read or write access takes part on neither side.
bool SharesWith(const OpenEntry& open, DWORD access, DWORD share) {
  if (access == 0 || open.access == 0) return true;
  if ((access & GENERIC_READ) && !(open.share & FILE_SHARE_READ)) return false;
  if ((access & GENERIC_WRITE) && !(open.share & FILE_SHARE_WRITE)) return false;
  if ((open.access & GENERIC_READ) && !(share & FILE_SHARE_READ)) return false;
  if ((open.access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE)) return false;
  return true;
}

struct FileObject : kernel::Object {
  FileObject(int fd, FileKey key, DWORD access, std::string host)
      : Object(kernel::ObjectKind::File), fd(fd), key(key), serial(nextSerial++), access(access), host(std::move(host)) {}
  ~FileObject() override {
    OpenFiles& files = Opened();
    {
      std::lock_guard<std::mutex> guard(files.lock);
      auto it = files.entries.find(key);
      if (it != files.entries.end()) {
        std::erase_if(it->second, [&](const OpenEntry& e) { return e.serial == serial; });
        if (it->second.empty()) files.entries.erase(it);
      }
    }
    close(fd);
  }
  const int fd;
  const FileKey key;
  const uint64_t serial;
  const DWORD access;
  const std::string host;  // the host path it was opened by, for the file events
  static inline std::atomic<uint64_t> nextSerial{1};
};

std::shared_ptr<FileObject> LookupFile(HANDLE handle) {
  return kernel::LookupAs<FileObject>(handle, kernel::ObjectKind::File);
}

HANDLE Fail(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

BOOL FailBool(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Looks the path up and opens what it names then. When another process
// creates or removes the file between the two, the look-up is repeated. A
// file opened to write is opened to read as well where the host allows, so
// that its share marks can be set (file_share_locks.h); the handle's access
// still decides what it may do.
DWORD OpenDeviceFile(LPCWSTR path, DWORD access, DWORD disposition, DWORD attributes, int& fd, bool& existed,
                     bool& truncate, std::string& host) {
  const bool mayCreate = disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
  for (int attempt = 0;; ++attempt) {
    ResolvedPath target;
    if (DWORD error = ResolveDevicePath(std::u16string_view(path), target, mayCreate)) return error;
    existed = target.kind != EntryKind::Missing;
    if (existed && disposition == CREATE_NEW) return ERROR_FILE_EXISTS;
    if (existed && target.kind != EntryKind::File) return ERROR_ACCESS_DENIED;
    truncate = existed && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING);
    if (existed && ModeIsReadOnly(target.mode) && ((access & GENERIC_WRITE) || truncate)) return ERROR_ACCESS_DENIED;

    int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;  // no FIFO may block the open
    flags |= (access & GENERIC_WRITE) ? O_RDWR : O_RDONLY;
    if (!existed) flags |= O_CREAT | O_EXCL;
    mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    fd = open(target.host.c_str(), flags, mode);
    if (fd < 0 && errno == EACCES && (access & GENERIC_WRITE) && !(access & GENERIC_READ))
      fd = open(target.host.c_str(), (flags & ~O_RDWR) | O_WRONLY, mode);
    if (fd >= 0) {
      host = std::move(target.host);
      return ERROR_SUCCESS;
    }
    int err = errno;
    bool raced = (err == EEXIST && !existed && disposition != CREATE_NEW) || (err == ENOENT && existed && mayCreate);
    if (raced && attempt < 2) continue;
    if (err == EEXIST) return disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED;
    if (err == ENOENT) return existed ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    return ErrorFromErrno(err);
  }
}

}  // namespace

bool HostFileIsOpen(const std::string& hostPath) {
  struct stat st {};
  if (stat(hostPath.c_str(), &st) != 0) return false;
  OpenFiles& files = Opened();
  std::lock_guard<std::mutex> guard(files.lock);
  return files.entries.count(KeyOf(st)) != 0;
}

FILETIME FileTimeFromUnix(int64_t seconds) {
  constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
  int64_t ticks = (seconds + kSecondsFrom1601To1970) * 10000000;
  if (ticks < 0) ticks = 0;
  return FILETIME{static_cast<DWORD>(static_cast<uint64_t>(ticks)),
                  static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32)};
}

}  // namespace vt

extern "C" {

// Checks in this order: disposition, the path, what exists there, read-only,
// share modes; only then is an existing file truncated. The last error is
// ERROR_ALREADY_EXISTS after CREATE_ALWAYS or OPEN_ALWAYS found the file,
// else ERROR_SUCCESS. A read-only attribute asked for at creation applies to
// later opens; this handle may still write.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
  using namespace vt;
  if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING) return Fail(ERROR_INVALID_PARAMETER);
  access &= kAccessMask;
  shareMode &= kShareMask;
  if (creationDisposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE)) return Fail(ERROR_INVALID_PARAMETER);
  if (!path) return Fail(ERROR_PATH_NOT_FOUND);

  std::shared_ptr<FileObject> file;
  bool existed = false, truncate = false;
  for (int attempt = 0;; ++attempt) {
    int fd = -1;
    std::string host;
    if (DWORD error =
            OpenDeviceFile(path, access, creationDisposition, flagsAndAttributes, fd, existed, truncate, host))
      return Fail(error);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      return Fail(ERROR_ACCESS_DENIED);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    // The object owns the descriptor from here on: every failure below closes it.
    file = std::make_shared<FileObject>(fd, KeyOf(st), access, std::move(host));
    {
      OpenFiles& files = Opened();
      std::lock_guard<std::mutex> guard(files.lock);
      auto& opens = files.entries[file->key];
      for (const OpenEntry& open : opens)
        if (!SharesWith(open, access, shareMode)) return Fail(ERROR_SHARING_VIOLATION);
      opens.push_back(OpenEntry{file->serial, access, shareMode});
    }
    // Other processes' writing opens; a file renamed or replaced meanwhile is looked up again.
    ShareResult shared = ShareAcrossProcesses(fd, file->host, access, shareMode);
    if (shared == ShareResult::Moved && attempt < 3) continue;
    if (shared != ShareResult::Shared) return Fail(ERROR_SHARING_VIOLATION);
    break;
  }
  if (!existed) ReportFileEvent(FileEvent::Create, file->host);
  if (truncate) {
    if (ftruncate(file->fd, 0) != 0) return Fail(ErrorFromErrno(errno));  // the object closes the file
    ReportFileEvent(FileEvent::Truncate, file->host);
  }
  HANDLE handle = kernel::Insert(file);
  if (!handle) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  SetLastError(existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS)
                   ? ERROR_ALREADY_EXISTS
                   : ERROR_SUCCESS);
  return handle;
}

// Reads until the count or the end of the file; at the end it succeeds with
// fewer bytes (0 at the very end). The overlapped argument is unused, as on the device.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, OVERLAPPED* overlapped) {
  using namespace vt;
  if (bytesRead) *bytesRead = 0;
  auto object = LookupFile(file);
  if (!object) return FailBool(ERROR_INVALID_HANDLE);
  if (!(object->access & GENERIC_READ)) return FailBool(ERROR_ACCESS_DENIED);
  if (!buffer && bytesToRead) return FailBool(ERROR_INVALID_PARAMETER);
  auto* out = static_cast<char*>(buffer);
  DWORD total = 0;
  while (total < bytesToRead) {
    ssize_t n = read(object->fd, out + total, bytesToRead - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (bytesRead) *bytesRead = total;
      return FailBool(errno == EISDIR ? ERROR_ACCESS_DENIED : ERROR_READ_FAULT);
    }
    if (n == 0) break;
    total += static_cast<DWORD>(n);
  }
  if (bytesRead) *bytesRead = total;
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, OVERLAPPED* overlapped) {
  using namespace vt;
  if (bytesWritten) *bytesWritten = 0;
  auto object = LookupFile(file);
  if (!object) return FailBool(ERROR_INVALID_HANDLE);
  if (!(object->access & GENERIC_WRITE)) return FailBool(ERROR_ACCESS_DENIED);
  if (!buffer && bytesToWrite) return FailBool(ERROR_INVALID_PARAMETER);
  const auto* in = static_cast<const char*>(buffer);
  DWORD total = 0;
  const off_t start = FileEventsHeard() ? lseek(object->fd, 0, SEEK_CUR) : 0;
  while (total < bytesToWrite) {
    ssize_t n = write(object->fd, in + total, bytesToWrite - total);
    if (n < 0 && errno == EINTR) continue;
    if (n > 0)
      ReportFileEvent(FileEvent::Write, object->host, {}, static_cast<uint64_t>(start) + total,
                       std::string_view(in + total, static_cast<size_t>(n)));
    if (n <= 0) {
      if (bytesWritten) *bytesWritten = total;
      return FailBool(n < 0 && (errno == ENOSPC || errno == EDQUOT) ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
    }
    total += static_cast<DWORD>(n);
  }
  if (bytesWritten) *bytesWritten = total;
  return TRUE;
}

// Without distanceHigh the distance is a signed 32-bit move and the new
// position must fit in 32 bits. On success the last error is ERROR_SUCCESS, so
// that a position of 0xFFFFFFFF can be told from a failure.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
  using namespace vt;
  auto object = LookupFile(file);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_SET_FILE_POINTER;
  }
  int64_t move = distanceHigh ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                                     static_cast<uint32_t>(distance))
                              : static_cast<int64_t>(distance);
  int64_t base = 0;
  if (moveMethod == FILE_CURRENT) {
    base = lseek(object->fd, 0, SEEK_CUR);
  } else if (moveMethod == FILE_END) {
    struct stat st {};
    base = fstat(object->fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
  } else if (moveMethod != FILE_BEGIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (base < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_SET_FILE_POINTER;
  }
  int64_t position = 0;
  if (__builtin_add_overflow(base, move, &position) || position < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  if (!distanceHigh && position > 0xFFFFFFFEll) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (lseek(object->fd, static_cast<off_t>(position), SEEK_SET) < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(position) >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(static_cast<uint64_t>(position));
}

// On success the last error is ERROR_SUCCESS (a size whose low word is
// 0xFFFFFFFF is not a failure).
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  using namespace vt;
  auto object = LookupFile(file);
  struct stat st {};
  if (!object || fstat(object->fd, &st) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
  }
  uint64_t size = static_cast<uint64_t>(st.st_size);
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

// Cuts or extends the file to the current position.
BOOL SetEndOfFile(HANDLE file) {
  using namespace vt;
  auto object = LookupFile(file);
  if (!object) return FailBool(ERROR_INVALID_HANDLE);
  if (!(object->access & GENERIC_WRITE)) return FailBool(ERROR_ACCESS_DENIED);
  off_t position = lseek(object->fd, 0, SEEK_CUR);
  if (position < 0 || ftruncate(object->fd, position) != 0) return FailBool(ErrorFromErrno(errno));
  ReportFileEvent(FileEvent::Truncate, object->host, {}, static_cast<uint64_t>(position));
  return TRUE;
}

// Returns once the file's data is on storage; a handle without write access refuses.
BOOL FlushFileBuffers(HANDLE file) {
  using namespace vt;
  auto object = LookupFile(file);
  if (!object) return FailBool(ERROR_INVALID_HANDLE);
  if (!(object->access & GENERIC_WRITE)) return FailBool(ERROR_ACCESS_DENIED);
  if (fsync(object->fd) != 0) return FailBool(ERROR_WRITE_FAULT);
  ReportFileEvent(FileEvent::SyncFile, object->host);
  return TRUE;
}

}  // extern "C"
