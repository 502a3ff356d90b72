/*
 * Copies a theme and its bitmaps into a folder of the attached device. InstallTheme reads the
 * theme, creates the device folders, asks ThemeNamedBitmaps which files the theme may load, finds
 * each with FindThemeFile and writes those whose bytes differ, the theme itself last. Names taken
 * from the theme go through Components both for the search on this machine and for the device
 * path, so the two agree on the folders. A failed device write ends the installation, while a
 * bitmap that cannot be found or read is only listed as missing.
 */
#include "theme_install.h"

#include <algorithm>
#include <optional>
#include <set>

#include <pugixml.hpp>

#include "theme/theme_xml_check.h"
#include "theme/theme_keywords.h"
#include "theme_check.h"
#include "vt/device.h"
#include "vt/script_lines.h"
#include "vt/windows.h"

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr const char16_t* kThemesFolder = u"\\Windows\\Vantalo\\Themes";
// A theme's bitmaps are icons of a few kilobytes; a larger file is no icon.
constexpr uint64_t kMaxBitmapBytes = 16u * 1024 * 1024;
// More names than any theme has; the rest are not copied.
constexpr size_t kMostBitmaps = 4096;

// Folds ASCII letters only; the bytes of other UTF-8 characters stay as they are, so names that
// differ in the case of an accented letter do not match.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The components of a relative name, split at either slash; none when one
// would leave the folder or say nothing.
std::optional<std::vector<std::string>> Components(std::string_view relative) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The test is <= so that a trailing slash yields one more, empty part and is refused: in
  // "icons\" the slash is at 5, start becomes 6, which equals the size, and the part there is
  // empty. An empty name and a leading slash fail the same way.
  while (start <= relative.size()) {
    size_t end = relative.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = relative.size();
    std::string_view part = relative.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

// The device file's bytes, when it exists and is no larger than limit.
std::optional<std::vector<uint8_t>> ReadDeviceFile(const std::u16string& path, uint64_t limit) {
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::vector<uint8_t>> bytes;
  DWORD high = 0;
  const DWORD size = GetFileSize(file, &high);
  if (size != INVALID_FILE_SIZE && high == 0 && size <= limit) {
    std::vector<uint8_t> data(size);
    DWORD got = 0;
    // ReadFile is skipped for an empty file, which gives an empty vector; no value at all means
    // that the file is absent, too large or unreadable.
    if (size == 0 || (ReadFile(file, data.data(), size, &got, nullptr) && got == size)) bytes = std::move(data);
  }
  CloseHandle(file);
  return bytes;
}

bool EnsureDeviceFolder(const std::u16string& path, std::string& error) {
  // ERROR_ALREADY_EXISTS is also what a plain file of that name gives, so the attributes must
  // confirm a folder.
  if (CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
  }
  error = "cannot create the device folder " + vt::ToUtf8(path) + " (error " + std::to_string(GetLastError()) +
          "); check that the device folder is writable";
  return false;
}

// Writes bytes to a temporary file beside target and moves it over target.
bool WriteDeviceFile(const std::u16string& target, const std::vector<uint8_t>& bytes, std::string& error) {
  // The temporary file lies in the target's own folder and so on the same volume, where
  // MoveFileExW can rename it; without MOVEFILE_COPY_ALLOWED it does not move files between
  // volumes.
  const std::u16string temporary = target + u".part";
  HANDLE file =
      CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = "cannot create the device file " + vt::ToUtf8(temporary) + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  DWORD written = 0;
  bool ok = bytes.empty() ||
            (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size());
  // CloseHandle stands first so that it runs even after a failed write. The file must be closed
  // before the move, because it was opened without sharing.
  ok = CloseHandle(file) && ok;
  if (ok && MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  // The message takes GetLastError before DeleteFileW runs, which could replace the code.
  error = "cannot write the device file " + vt::ToUtf8(target) + " (error " + std::to_string(GetLastError()) +
          "); check the free space of the device folder";
  DeleteFileW(temporary.c_str());
  return false;
}

// Copies bytes to the device file unless it holds them already; true when written.
bool CopyWhenChanged(const std::u16string& target, const std::vector<uint8_t>& bytes, bool& changed,
                     std::string& error) {
  // The new size is the limit, so a larger old file is not read at all and counts as changed; a
  // smaller one is read and differs by its length.
  std::optional<std::vector<uint8_t>> old = ReadDeviceFile(target, bytes.size());
  changed = !old || *old != bytes;
  return !changed || WriteDeviceFile(target, bytes, error);
}

// The device folders of a relative name's folder part, created below base.
bool EnsureDeviceFolders(std::u16string base, const std::vector<std::string>& parts, std::string& error) {
  // The last part is the file name and gets no folder: for default, icons, a.bmp this creates
  // base\default and then base\default\icons, parents first as CreateDirectoryW needs.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    base += u"\\" + vt::FromUtf8(parts[i]);
    if (!EnsureDeviceFolder(base, error)) return false;
  }
  return true;
}

std::u16string DevicePath(std::u16string base, const std::vector<std::string>& parts) {
  for (const std::string& part : parts) base += u"\\" + vt::FromUtf8(part);
  return base;
}

}  // namespace

NamedBitmaps ThemeNamedBitmaps(std::span<const uint8_t> themeBytes) {
  NamedBitmaps named;
  // With a theme refused here the list stays empty, and InstallTheme then copies the theme file
  // alone.
  if (!CheckThemeXml(themeBytes)) return named;
  pugi::xml_document document;
  if (!document.load_buffer(themeBytes.data(), themeBytes.size(), pugi::parse_default, pugi::encoding_utf8)) return named;
  pugi::xml_node window = document.child("Window");
  if (!window) return named;
  if (const char* source = window.attribute("imagesrc").value(); *source) named.imageFolder = source;
  std::set<std::string> seen;
  auto add = [&](std::string_view file) {
    // "ERROR" in the class table stands for a class without an icon file, so it is no name to
    // copy.
    if (file.empty() || file == "ERROR" || named.files.size() >= kMostBitmaps) return;
    // The lowered name is only the key for duplicates; the list keeps the first spelling. After
    // Icons\A.bmp, icons\a.bmp is dropped.
    if (seen.insert(Lower(file)).second) named.files.emplace_back(file);
  };
  for (pugi::xml_node row : window.children("Row"))
    for (pugi::xml_node view : row.children("View"))
      for (pugi::xml_node item : view.children("Item")) {
        const int32_t itemClass = ClassCode(item.attribute("class").value());
        for (pugi::xml_node image : item.children("image")) add(image.attribute("src").value());
        // The class's default file is added even when the item has images of its own.
        add(vt::ToUtf8(kClassDefaults[itemClass].imageFile));
        if (itemClass == ClassBatteryAcIcons) add(vt::ToUtf8(kClassDefaults[ClassBatteryIcon].imageFile));
      }
  return named;
}

fs::path FindThemeFile(const fs::path& folder, std::string_view relative) {
  std::optional<std::vector<std::string>> parts = Components(relative);
  if (!parts) return {};
  fs::path at = folder;
  std::error_code ec;
  for (const std::string& part : *parts) {
    fs::path exact = at / part;
    // An exact match saves listing the folder, and it wins where the host's file system holds two
    // names that differ only in case.
    if (fs::exists(exact, ec)) {
      at = exact;
      continue;
    }
    fs::path found;
    const std::string wanted = Lower(part);
    // An error while listing ends the loop and is treated like a name that was not found.
    for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec))
      if (Lower(it->path().filename().string()) == wanted) {
        found = it->path();
        break;
      }
    if (found.empty()) return {};
    at = found;
  }
  return at;
}

bool InstallTheme(const fs::path& themeFile, InstalledTheme& installed, std::string& error) {
  std::vector<uint8_t> theme;
  if (!ReadThemeBytes(themeFile, theme, kMaxThemeFileBytes)) {
    error = "cannot read the theme " + themeFile.string() + "; check the path (at most " +
            std::to_string(kMaxThemeFileBytes / (1024 * 1024)) + " MiB)";
    return false;
  }
  const std::string name = themeFile.filename().string();
  const std::string stem = themeFile.stem().string();
  // A backslash can be part of a file name on some hosts but separates folders on the device. The
  // stem must not be empty because it names the theme's folder: Blue.xml goes to
  // Themes\Blue\Blue.xml.
  if (!vt::IsValidUtf8(name) || name.find('\\') != std::string::npos || stem.empty()) {
    error = "the theme's file name " + themeFile.filename().string() + " cannot be a device file name; rename it";
    return false;
  }
  const std::u16string folder = std::u16string(kThemesFolder) + u"\\" + vt::FromUtf8(stem);
  // CreateDirectoryW makes only the last folder of a path, so each level is ensured from the top
  // down.
  if (!EnsureDeviceFolder(u"\\Windows", error) || !EnsureDeviceFolder(u"\\Windows\\Vantalo", error) ||
      !EnsureDeviceFolder(kThemesFolder, error) || !EnsureDeviceFolder(folder, error))
    return false;

  // Collected here and moved to installed only at the end, so a failure leaves the caller's value
  // untouched; files already written stay on the device.
  InstalledTheme result;
  result.deviceFile = folder + u"\\" + vt::FromUtf8(name);
  const NamedBitmaps named = ThemeNamedBitmaps(theme);
  // A bare file name has an empty parent path, which means the current folder.
  const fs::path hostFolder = themeFile.parent_path().empty() ? fs::path(".") : themeFile.parent_path();
  // Bitmaps first, so that the theme that names them finds them.
  const std::optional<std::vector<std::string>> imageParts = Components(named.imageFolder);
  const fs::path imageFolder = imageParts ? FindThemeFile(hostFolder, named.imageFolder) : fs::path();
  for (const std::string& file : named.files) {
    std::optional<std::vector<std::string>> parts = Components(file);
    const fs::path source = imageFolder.empty() || !parts ? fs::path() : FindThemeFile(imageFolder, file);
    std::vector<uint8_t> bytes;
    // A bitmap that is unreadable or larger than kMaxBitmapBytes also lands in missing.
    if (source.empty() || !ReadThemeBytes(source, bytes, kMaxBitmapBytes)) {
      result.missing.push_back(file);
      continue;
    }
    // A source was found, so imageParts and parts both hold values here. The device path uses the
    // theme's spelling, not that of the file on this machine.
    std::vector<std::string> all = *imageParts;
    all.insert(all.end(), parts->begin(), parts->end());
    bool changed = false;
    if (!EnsureDeviceFolders(folder, all, error) || !CopyWhenChanged(DevicePath(folder, all), bytes, changed, error))
      return false;
    if (changed) result.copied.push_back(file);
  }
  bool changed = false;
  if (!CopyWhenChanged(result.deviceFile, theme, changed, error)) return false;
  installed = std::move(result);
  return true;
}

}  // namespace host
