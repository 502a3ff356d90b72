// Finding files: FindFirstFileW, FindNextFileW, FindClose.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "files/open_files.h"
#include "kernel/handles.h"
#include "files/paths.h"
#include "vt/files.h"
#include "vt/kernel.h"

namespace vt {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

struct FoundEntry {
  std::u16string name;
  std::u16string folded;
  DWORD attributes = 0;
  uint64_t size = 0;
  int64_t mtimeSeconds = 0;
};

// The matches are taken when the search begins, so each step costs the same
// and a folder changed meanwhile does not disturb the walk.
struct FindObject : kernel::Object {
  explicit FindObject(std::vector<FoundEntry> found) : Object(kernel::ObjectKind::Find), entries(std::move(found)) {}
  std::mutex lock;
  std::vector<FoundEntry> entries;
  size_t next = 1;  // the first entry goes out with FindFirstFileW
};

bool GlobMatch(std::u16string_view pattern, std::u16string_view name) {
  size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

// Patterns match as on the device: * any run, ? any one character, letter
// case ignored, and a final ".*" also matches a name without an ending, so
// that *.* finds every name.
bool NameMatches(std::u16string_view pattern, std::u16string_view name) {
  if (GlobMatch(pattern, name)) return true;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*" &&
      name.find(u'.') == std::u16string_view::npos)
    return GlobMatch(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

void Fill(const FoundEntry& entry, WIN32_FIND_DATAW& data) {
  data = WIN32_FIND_DATAW{};
  data.dwFileAttributes = entry.attributes;
  data.ftCreationTime = data.ftLastAccessTime = data.ftLastWriteTime = FileTimeFromUnix(entry.mtimeSeconds);
  data.nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(entry.size);
  // Host names hold at most 255 bytes, so they always fit; the copy is bounded anyway.
  size_t count = std::min(entry.name.size(), static_cast<size_t>(MAX_PATH - 1));
  std::copy_n(entry.name.data(), count, data.cFileName);
  data.cFileName[count] = 0;
}

DWORD Search(const std::string& folder, std::u16string_view pattern, std::vector<FoundEntry>& found) {
  const std::string root = DeviceFsRoot();
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) return ERROR_PATH_NOT_FOUND;
  std::u16string name;
  while (const dirent* entry = readdir(dir.get())) {
    std::string_view hostName(entry->d_name);
    if (hostName == "." || hostName == ".." || !NameFromHost(hostName, name) || !NameMatches(pattern, name)) continue;
    // A name no device path can spell (the platform's own copies in the
    // making among them) is not the device's to see.
    if (!std::all_of(name.begin(), name.end(), IsNameChar)) continue;
    std::string host = folder + "/" + std::string(hostName);
    struct stat st {};
    if (lstat(host.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      // A link shows only when it leads to a place inside the device.
      std::string real = HostRealPath(host);
      if (real.empty() || !IsInsideRoot(real, root) || stat(real.c_str(), &st) != 0) continue;
    }
    FoundEntry found1;
    found1.name = name;
    found1.folded = name;
    for (char16_t& c : found1.folded) c = FoldCase(c);
    found1.attributes = DeviceAttributes(S_ISDIR(st.st_mode), static_cast<uint32_t>(st.st_mode));
    found1.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    found1.mtimeSeconds = static_cast<int64_t>(st.st_mtime);
    found.push_back(std::move(found1));
  }
  // Host folders list in no useful order; names in order keep runs reproducible.
  std::sort(found.begin(), found.end(), [](const FoundEntry& a, const FoundEntry& b) {
    return a.folded != b.folded ? a.folded < b.folded : a.name < b.name;
  });
  return ERROR_SUCCESS;
}

HANDLE FailHandle(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

}  // namespace
}  // namespace vt

extern "C" {

// The pattern's last component may hold * and ?; the folder before it may
// not. No match gives ERROR_FILE_NOT_FOUND, a missing folder
// ERROR_PATH_NOT_FOUND. "." and ".." are never listed.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
  using namespace vt;
  if (!pattern || !data) return FailHandle(ERROR_INVALID_PARAMETER);
  std::u16string_view text(pattern);
  size_t slash = text.rfind(u'\\');
  std::u16string_view folderPart = slash == std::u16string_view::npos ? std::u16string_view(u"\\") : text.substr(0, slash + 1);
  std::u16string_view namePart = slash == std::u16string_view::npos ? text : text.substr(slash + 1);
  if (namePart.empty()) return FailHandle(ERROR_FILE_NOT_FOUND);
  for (char16_t ch : namePart)
    if (!IsNameChar(ch) && ch != u'*' && ch != u'?') return FailHandle(ERROR_INVALID_NAME);

  ResolvedPath folder;
  if (DWORD error = ResolveDevicePath(folderPart, folder, false))
    return FailHandle(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
  if (folder.kind != EntryKind::Directory) return FailHandle(ERROR_PATH_NOT_FOUND);

  std::vector<FoundEntry> found;
  if (DWORD error = Search(folder.host, namePart, found)) return FailHandle(error);
  if (found.empty()) return FailHandle(ERROR_FILE_NOT_FOUND);
  Fill(found.front(), *data);
  HANDLE handle = kernel::Insert(std::make_shared<FindObject>(std::move(found)));
  if (!handle) return FailHandle(ERROR_NOT_ENOUGH_MEMORY);
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) {
  using namespace vt;
  auto object = kernel::LookupAs<FindObject>(find, kernel::ObjectKind::Find);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(object->lock);
  if (object->next >= object->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  Fill(object->entries[object->next++], *data);
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  using namespace vt;
  if (!kernel::Lookup(find, kernel::ObjectKind::Find) || !kernel::Remove(find)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

}  // extern "C"
