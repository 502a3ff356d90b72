// Device paths as host paths, for the platform's own files (file API, modules,
// bitmap loader). Not part of the device API.
//
// A device path is backslash-separated and absolute from \ (a path without a
// leading backslash is taken from \ too; empty components are skipped). Each
// component is matched against the existing entries ignoring letter case; an
// exact match wins, else the first match in byte order. A name that does not
// exist yet keeps the case it was given. Components "." and ".." are refused
// (ERROR_INVALID_NAME): the device has no current folder, and refusing them
// keeps every path inside the root without rewriting what the caller asked for.
// A symbolic link inside DIR/fs is followed only when its target lies inside
// DIR/fs; otherwise the path is refused with ERROR_ACCESS_DENIED.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "vt/base.h"

// Maps a device path to its host path under DIR/fs. Without forCreate the path
// must exist; with forCreate only its folder must (the last component may be
// new). On failure sets the last error (ERROR_PATH_NOT_FOUND,
// ERROR_FILE_NOT_FOUND, ERROR_INVALID_NAME, ERROR_ACCESS_DENIED, ...) and
// leaves hostPath as it was.
bool VtMapDevicePath(LPCWSTR devicePath, std::string& hostPath, bool forCreate);

namespace vt {

enum class EntryKind { Missing, File, Directory, Other };

struct ResolvedPath {
  std::string host;    // absolute host path, free of links at the time of the call
  std::string folder;  // host path of the folder that holds it (the root for the root)
  std::string name;    // host name of the last component, empty for the root
  std::string givenName;  // the last component as the caller spelt it, in host form
  EntryKind kind = EntryKind::Missing;
  bool isRoot = false;
  uint64_t size = 0;
  uint32_t mode = 0;         // host permission bits
  int64_t mtimeSeconds = 0;  // host modification time, seconds since 1970
};

// Resolves a device path (not null-terminated: an embedded NUL is refused with
// ERROR_INVALID_NAME). Returns ERROR_SUCCESS or the error; sets no last error.
DWORD ResolveDevicePath(std::u16string_view devicePath, ResolvedPath& out, bool forCreate);

// The host folder DIR/fs with links resolved, or empty when it does not exist.
std::string DeviceFsRoot();
// The host path with every link resolved, or empty when it does not resolve.
std::string HostRealPath(const std::string& path);
bool IsInsideRoot(const std::string& path, const std::string& root);

// Whether ch may stand in a device file name (wildcards * and ? may not).
bool IsNameChar(char16_t ch);
// Device letter-case folding of one UTF-16 unit (Latin, Greek, Cyrillic).
char16_t FoldCase(char16_t ch);
bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b);

// Strict conversions for names: an unpaired surrogate or invalid UTF-8 fails.
bool NameToHost(std::u16string_view name, std::string& out);
bool NameFromHost(std::string_view name, std::u16string& out);

// The platform error for a failed host call.
DWORD ErrorFromErrno(int err);

}  // namespace vt
