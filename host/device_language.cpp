/*
 * Picks a language text file of this machine, checks it and copies its bytes unchanged onto the
 * attached device. Reading and installing are joined only by the byte string, so a file can be
 * rejected before the device is touched. The reading half works on host paths, while the
 * installing half uses the Win32 file calls and needs an attached device. Both report failure as
 * false with one line in error.
 */
#include "device_language.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "language_file.h"
#include "options_host.h"
#include "vt/device.h"
#include "vt/windows.h"

namespace fs = std::filesystem;

namespace host {

// A folder that cannot be opened yields an empty string, not an exception. Sorting is needed
// because directory order is unspecified.
std::string LanguageNames(const fs::path& languagesFolder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(languagesFolder, ec))
    if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

bool ReadLanguageFile(const std::string& given, const fs::path& languagesFolder, std::string& bytes,
                      std::string& error) {
  std::error_code ec;
  fs::path file = given;
  // An existing path wins over a name: "german" means the folder's german.txt only if nothing
  // called "german" exists here. Anything with a slash is taken as a path.
  if (!fs::exists(file, ec) && given.find('/') == std::string::npos) file = languagesFolder / (given + ".txt");
  if (!fs::is_regular_file(file, ec)) {
    error = "--language " + given + ": " + (fs::is_directory(given, ec) ? "is a folder" : "no such file") +
            "; give a language file (lines ID<TAB>TEXT) or one of: " + LanguageNames(languagesFolder);
    return false;
  }
  const uintmax_t size = fs::file_size(file, ec);
  // Checked before reading, so an oversized file is not pulled into memory.
  if (ec || size > kMaxLanguageFileBytes) {
    error = "--language " + given + ": " +
            (ec ? "cannot read it (" + ec.message() + ")"
                : "larger than the " + std::to_string(kMaxLanguageFileBytes) + " bytes a language module may have");
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    error = "--language " + given + ": cannot read " + file.string();
    return false;
  }
  bytes = text.str();
  // Parsed only as a test; the caller gets the raw bytes.
  if (ParseLanguageFile(bytes).empty()) {
    error = "--language " + given + ": " + file.string() + " holds no line ID<TAB>TEXT; see data/languages";
    return false;
  }
  return true;
}

// Writes a ".new" file beside the module and then renames it, so a failed write leaves the old
// module in place.
bool InstallLanguageModule(const std::string& bytes, std::string& error) {
  const std::u16string module = kLanguageFile;
  const std::u16string fresh = module + u".new";
  HANDLE file = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = file != INVALID_HANDLE_VALUE;
  DWORD written = 0;
  if (ok) {
    ok = bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                           written == bytes.size());
    CloseHandle(file);
  }
  if (ok) ok = MoveFileExW(fresh.c_str(), module.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
  if (!ok) {
    // Fetched before DeleteFileW, which can overwrite the last error.
    const DWORD cause = GetLastError();
    DeleteFileW(fresh.c_str());
    error = "cannot install the language module " + vt::ToUtf8(module) + " (error " + std::to_string(cause) +
            "); check that the device folder is writable";
  }
  return ok;
}

}  // namespace host
