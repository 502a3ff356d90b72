#define _FILE_OFFSET_BITS 64  // lock offsets past 2 GB on the 32-bit build
#include "files/file_share_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "vt/files.h"

namespace vt {
namespace {

// The marks are read locks on single bytes far past any data a device file
// holds: one for each access an open has, one for each it denies others.
constexpr off_t kMarks = off_t{1} << 62;
enum Mark : off_t { kReads, kWrites, kDeniesRead, kDeniesWrite };

struct flock MarkLock(short type, Mark mark) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kMarks + mark;
  lock.l_len = 1;
  return lock;
}

bool SetMark(int fd, Mark mark) {
  struct flock lock = MarkLock(F_RDLCK, mark);
  while (fcntl(fd, F_OFD_SETLK, &lock) != 0)
    if (errno != EINTR) return false;
  return true;
}

// Whether an open of another process (or another open of this one) holds the mark.
bool MarkedElsewhere(int fd, Mark mark) {
  struct flock lock = MarkLock(F_WRLCK, mark);
  return fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

bool SameFile(int fd, const std::string& hostPath) {
  struct stat opened {}, named {};
  return fstat(fd, &opened) == 0 && lstat(hostPath.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

// Held while an open checks and sets its marks, or a deletion or move checks
// and changes, so that none of them passes another. A whole-file flock, which
// lives beside the byte-range marks without touching them and needs no write
// access. Without it (a host file system that has no such locks) share modes
// hold within a process only.
class Gate {
 public:
  explicit Gate(int fd) : fd_(fd) {
    while (!(held_ = flock(fd_, LOCK_EX) == 0) && errno == EINTR) {
    }
  }
  ~Gate() {
    if (held_) flock(fd_, LOCK_UN);
  }
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;
  bool held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

}  // namespace

ShareResult ShareAcrossProcesses(int fd, const std::string& hostPath, DWORD access, DWORD share) {
  const bool reads = access & GENERIC_READ, writes = access & GENERIC_WRITE;
  if (!writes) return ShareResult::Shared;
  Gate gate(fd);
  if (!gate.held()) return ShareResult::Shared;
  if (!SameFile(fd, hostPath)) return ShareResult::Moved;
  const bool deniesRead = !(share & FILE_SHARE_READ), deniesWrite = !(share & FILE_SHARE_WRITE);
  if ((reads && MarkedElsewhere(fd, kDeniesRead)) || (writes && MarkedElsewhere(fd, kDeniesWrite)) ||
      (deniesRead && MarkedElsewhere(fd, kReads)) || (deniesWrite && MarkedElsewhere(fd, kWrites)))
    return ShareResult::Conflict;
  // A mark that cannot be set (a descriptor without read access) leaves that
  // open to this process's own table.
  if (reads) SetMark(fd, kReads);
  if (writes) SetMark(fd, kWrites);
  if (deniesRead) SetMark(fd, kDeniesRead);
  if (deniesWrite) SetMark(fd, kDeniesWrite);
  return ShareResult::Shared;
}

bool ChangeUnlessOpenElsewhere(const std::string& hostPath, const std::function<int()>& change, int& err) {
  for (int attempt = 0;; ++attempt) {
    int fd = open(hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {  // nothing to look at: the change alone decides
      err = change();
      return true;
    }
    bool changed = false, replaced = false;
    {
      Gate gate(fd);
      // Replaced since it was opened: look at the file it names now.
      replaced = gate.held() && !SameFile(fd, hostPath) && attempt < 3;
      if (!replaced && !(gate.held() && (MarkedElsewhere(fd, kReads) || MarkedElsewhere(fd, kWrites)))) {
        err = change();
        changed = true;
      }
    }
    close(fd);
    if (!replaced) return changed;
  }
}

}  // namespace vt
