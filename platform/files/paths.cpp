// Device paths: the mapping of \-paths onto DIR/fs, confined to it.
#include "files/paths.h"
#include "vt/device.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "vt/device.h"
#include "vt/files.h"
#include "vt/kernel.h"

namespace vt {
namespace {

constexpr size_t kHostNameMax = NAME_MAX;  // bytes of one host name

// Serves as the deleter of the unique_ptr in FindEntry, so that the folder is closed on each way
// out, including an exception while a name is being converted or stored.
struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// Does not yield Missing: that value stays the default of a ResolvedPath whose last component has
// yet to be created.
EntryKind KindOf(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return EntryKind::File;
  if (S_ISDIR(st.st_mode)) return EntryKind::Directory;
  return EntryKind::Other;
}

// Expects an absolute path. "/a/b" gives "/a"; for "/a" the slash is at 0, and cutting there would
// give an empty string, hence the special case.
std::string FolderOf(const std::string& host) {
  size_t slash = host.rfind('/');
  return slash == 0 ? std::string("/") : host.substr(0, slash);
}

// Finds the entry of folder that a component names: the exact name when it
// exists, else the first entry in byte order that matches ignoring case.
DWORD FindEntry(const std::string& folder, const std::string& hostName, std::u16string_view name,
                std::optional<std::string>& found) {
  // Trying the exact name first saves reading the folder and makes an exact match win. lstat does
  // not follow links, so a dangling link counts as found and reaches the link check in
  // ResolveDevicePath instead of passing for a free name.
  struct stat st {};
  std::string exact = folder + "/" + hostName;
  if (lstat(exact.c_str(), &st) == 0) {
    found = hostName;
    return ERROR_SUCCESS;
  }
  // Just a missing name goes on to the scan that ignores case; another failure would not be cured
  // by it.
  if (errno != ENOENT) return ErrorFromErrno(errno);
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) return ErrorFromErrno(errno);
  std::u16string candidate;
  while (const dirent* entry = readdir(dir.get())) {
    std::string_view entryName(entry->d_name);
    if (entryName == "." || entryName == "..") continue;
    // A host name that is no valid UTF-8 cannot be named from the device.
    if (!NameFromHost(entryName, candidate) || !EqualIgnoringCase(candidate, name)) continue;
    // readdir gives no particular order, so the smallest name is kept to make the choice
    // repeatable: for "readme", "README" wins over "Readme" because 'E' sorts before 'e'. This
    // relies on found being empty on entry.
    if (!found || entryName < *found) found = std::string(entryName);
  }
  // Success with found still empty means that nothing matched; the caller decides whether that is
  // an error.
  return ERROR_SUCCESS;
}

}  // namespace

// With a null buffer realpath allocates the result with malloc, so it has to be released with
// free, not delete.
std::string HostRealPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

// Compares text alone, so both paths must already have their links resolved. The test for the
// slash keeps "/d/fs2" out of "/d/fs", which it shares a prefix with. The root "/" needs its own
// case because it already ends in the slash that the last line looks for.
bool IsInsideRoot(const std::string& path, const std::string& root) {
  if (path == root) return true;
  if (root == "/") return true;
  return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

std::string DeviceFsRoot() { return HostRealPath(DeviceDir() + "/fs"); }

// Refusing '/' matters for confinement: ResolveDevicePath splits at backslashes alone, so a slash
// within a component would add further host components that skip its checks.
bool IsNameChar(char16_t ch) {
  if (ch < 0x20) return false;
  switch (ch) {
    case u'<': case u'>': case u':': case u'"': case u'/': case u'\\': case u'|': case u'?': case u'*':
      return false;
    default:
      return true;
  }
}

// Maps one unit to one unit, so folding does not change a length. The ranges differ in how
// capitals and small letters are laid out: a fixed distance, or neighbours where setting the low
// bit gives the small letter (0x100 becomes 0x101).
char16_t FoldCase(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  // Latin Extended-A: pairs of capital and small letter.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return static_cast<char16_t>(c | 1);
  // In these ranges the capital is the odd unit, so the low bit cannot simply be set: 0x139
  // becomes 0x13A, and 0x13A stays.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? static_cast<char16_t>(c + 1) : c;
  if (c == 0x178) return 0xFF;
  // Greek.
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return static_cast<char16_t>(c + 32);
  // The accented Greek capitals lie at irregular distances from their small letters: 0x388 + 37 is
  // 0x3AD, and 0x38E + 63 is 0x3CD.
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return static_cast<char16_t>(c + 37);
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return static_cast<char16_t>(c + 63);
  // Cyrillic.
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 32);
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF)) return static_cast<char16_t>(c | 1);
  return c;
}

// Lengths can be compared first because FoldCase works unit by unit. Surrogates are not folded, so
// characters outside the basic plane match only when identical.
bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

// A lone surrogate, or bytes that are no UTF-8, cannot be a name on either side.
bool NameToHost(std::u16string_view name, std::string& out) {
  return Utf16ToUtf8(name, WC_ERR_INVALID_CHARS, out);
}

bool NameFromHost(std::string_view name, std::u16string& out) {
  return Utf8ToUtf16(name, MB_ERR_INVALID_CHARS, out);
}

DWORD ErrorFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EIO: return ERROR_WRITE_FAULT;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    default: return ERROR_ACCESS_DENIED;  // EACCES, EPERM, EROFS, EISDIR, ELOOP, EXDEV
  }
}

// Works in two passes: the whole path is split and checked first, then walked from the root one
// component at a time. A malformed name is therefore reported before its folders are looked up,
// and out is written only on success.
DWORD ResolveDevicePath(std::u16string_view path, ResolvedPath& out, bool forCreate) {
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  struct Component {
    std::u16string_view name;
    std::string host;
  };
  std::vector<Component> parts;
  // The <= lets a final empty piece end the loop normally. For a backslash followed by "a", start
  // goes 0, 1, 3: an empty piece is skipped, then "a" is stored. A trailing backslash is ignored,
  // and a lone one leaves parts empty, which means the root.
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find(u'\\', start);
    if (end == std::u16string_view::npos) end = path.size();
    if (end > start) {
      std::u16string_view name = path.substr(start, end - start);
      if (name == u"." || name == u"..") return ERROR_INVALID_NAME;
      for (char16_t ch : name)
        if (!IsNameChar(ch)) return ERROR_INVALID_NAME;
      Component part{name, {}};
      if (!NameToHost(name, part.host)) return ERROR_INVALID_NAME;
      // The limit counts UTF-8 bytes, not UTF-16 units: with a NAME_MAX of 255, 86 characters of
      // three bytes each (258) are already too long.
      if (part.host.size() > kHostNameMax) return ERROR_FILENAME_EXCED_RANGE;
      parts.push_back(std::move(part));
    }
    start = end + 1;
  }

  const std::string root = DeviceFsRoot();
  if (root.empty()) return ERROR_PATH_NOT_FOUND;
  ResolvedPath result;
  // These values describe the root and stand as the answer when parts is empty, since the loop
  // below then does not run.
  result.host = root;
  result.folder = root;
  result.isRoot = true;
  result.kind = EntryKind::Directory;

  // Invariant: current is an existing folder inside the root with its links resolved, so only the
  // component being added can lead elsewhere.
  std::string current = root;
  for (size_t k = 0; k < parts.size(); ++k) {
    const bool last = k + 1 == parts.size();
    // Must be new for each component, as FindEntry compares candidates with a value already in it.
    std::optional<std::string> entry;
    if (DWORD error = FindEntry(current, parts[k].host, parts[k].name, entry)) return error;
    if (!entry) {
      if (!last) return ERROR_PATH_NOT_FOUND;
      if (!forCreate) return ERROR_FILE_NOT_FOUND;
      // Drops the root's values set above, so that kind reads Missing and isRoot false for the new
      // name.
      result = ResolvedPath{};
      result.host = current + "/" + parts[k].host;
      result.folder = current;
      result.name = parts[k].host;
      result.givenName = parts[k].host;
      out = std::move(result);
      return ERROR_SUCCESS;
    }
    std::string host = current + "/" + *entry;
    struct stat st {};
    // The entry may have vanished since FindEntry saw it, so this can still fail.
    if (lstat(host.c_str(), &st) != 0) return last ? ErrorFromErrno(errno) : ERROR_PATH_NOT_FOUND;
    if (S_ISLNK(st.st_mode)) {
      // Follow a link only to a place inside the root; a dangling link is
      // refused too, since creating through it would create its target.
      std::string real = HostRealPath(host);
      // The stat replaces the link's own data in st with the target's; the folder test and the
      // kind, size and mode below depend on that.
      if (real.empty() || !IsInsideRoot(real, root) || stat(real.c_str(), &st) != 0) return ERROR_ACCESS_DENIED;
      host = std::move(real);
    }
    if (!last) {
      if (!S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
      current = std::move(host);
      continue;
    }
    // A link may lead back to the root itself. Its folder is then the root, not the parent, which
    // lies outside.
    result.isRoot = host == root;
    result.folder = result.isRoot ? root : FolderOf(host);
    result.name = result.isRoot ? std::string() : host.substr(host.rfind('/') + 1);
    // May differ from name: "readme" that matched "README" keeps "readme" here, and behind a link
    // name is the target's.
    result.givenName = parts[k].host;
    result.host = std::move(host);
    result.kind = KindOf(st);
    result.size = static_cast<uint64_t>(st.st_size);
    result.mode = static_cast<uint32_t>(st.st_mode & 07777);
    result.mtimeSeconds = static_cast<int64_t>(st.st_mtime);
  }
  if (parts.empty()) {
    struct stat st {};
    if (stat(root.c_str(), &st) == 0) {
      result.mode = static_cast<uint32_t>(st.st_mode & 07777);
      result.mtimeSeconds = static_cast<int64_t>(st.st_mtime);
    }
  }
  out = std::move(result);
  return ERROR_SUCCESS;
}

// For paths that must exist. Unlike VtMapDevicePath it reports failure by its result alone and
// sets no last error.
bool HostPathOf(std::u16string_view devicePath, std::string& hostPath) {
  ResolvedPath resolved;
  if (ResolveDevicePath(devicePath, resolved, false) != ERROR_SUCCESS) return false;
  hostPath = std::move(resolved.host);
  return true;
}

}  // namespace vt

bool VtMapDevicePath(LPCWSTR devicePath, std::string& hostPath, bool forCreate) {
  // Must come before the string view is built, since that reads up to the terminator.
  if (!devicePath) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  vt::ResolvedPath resolved;
  if (DWORD error = vt::ResolveDevicePath(std::u16string_view(devicePath), resolved, forCreate)) {
    SetLastError(error);
    return false;
  }
  hostPath = std::move(resolved.host);
  return true;
}
