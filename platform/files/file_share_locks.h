// Share modes across processes, as the device keeps them for the whole
// system, for the opens that matter to files being replaced: those that
// write. Such an open marks its access and share mode on the host file with
// byte-range locks that belong to the open file (OFD locks), so that other
// processes' writing opens, deletions and moves see them, and the marks go
// when the file's last descriptor closes or its process dies. An open that
// only reads takes no part across processes, which spares every read (icons,
// theme files) the locks. Within a process the open-file table of open_files.cpp
// decides first, for every open.
#pragma once
#include <functional>
#include <string>

#include "vt/base.h"

namespace vt {

enum class ShareResult { Shared, Conflict, Moved };

// Marks an open descriptor with its access and share mode unless another
// process's open conflicts. Moved: the path no longer names the descriptor's
// file (it was renamed or replaced meanwhile), so the caller opens it again.
// An open without write access takes no part.
ShareResult ShareAcrossProcesses(int fd, const std::string& hostPath, DWORD access, DWORD share);

// Runs `change` (the unlink or rename of hostPath, returning 0 or an errno,
// kept in `err`) unless another process has the file open: false then, and
// nothing changed. No open of any process passes between the check and the
// change.
bool ChangeUnlessOpenElsewhere(const std::string& hostPath, const std::function<int()>& change, int& err);

}  // namespace vt
