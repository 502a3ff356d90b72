/*
 * Keeps track of one theme file and reports its state. Locate picks the file; Refresh installs it
 * first when it comes from the host, runs the check over its bytes and records in seen_ the size
 * and time of the files involved. Changed takes those sizes and times again and compares them with
 * seen_, without reading any theme bytes. Restore acts only after a Begin that set the device's
 * ThemeFile.
 */
#include "serve/theme.h"

#include <sstream>

#include "options/settings_schema.h"
#include "theme/theme_xml_check.h"
#include "theme/xml_theme.h"
#include "theme_check.h"
#include "theme_install.h"
#include "theme_setting.h"
#include "vt/device.h"
#include "vt/registry.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// ThemeFile when it names a path the loader reads.
std::optional<std::u16string> ReadThemeFileValue() {
  const ThemeFileSetting setting = ReadThemeFileSetting();
  if (setting.state != ThemeFileSetting::State::Path) return std::nullopt;
  return setting.path;
}

// The screen of the device as it is now: a new kind rewrites its profile.
ThemeScreen DeviceScreen() {
  vt::DeviceProfile profile;
  std::string error;
  // A profile that cannot be read gives way to the one vt::Profile returns.
  if (!vt::ReadProfile(vt::DeviceDir(), profile, error)) profile = vt::Profile();
  return ThemeScreen{profile.screenWidth, profile.screenHeight};
}

FilesSeen::File Stat(const fs::path& path) {
  FilesSeen::File file{path};
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // A missing file keeps size and time 0 with its path, so its later appearance compares as a
  // change.
  if (ec || !fs::exists(status)) return file;
  file.exists = true;
  if (fs::is_regular_file(status)) file.size = fs::file_size(path, ec);
  file.time = std::chrono::duration_cast<std::chrono::nanoseconds>(fs::last_write_time(path, ec).time_since_epoch()).count();
  return file;
}

// The findings of the check, LABEL:LINE:COLUMN: KIND: TEXT, without the label.
std::vector<ThemeMessage> ParseFindings(const std::string& label, const std::string& output) {
  std::vector<ThemeMessage> messages;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, label.size() + 1, label + ":") != 0) continue;
    std::istringstream rest(line.substr(label.size() + 1));
    ThemeMessage message;
    char colon = 0;
    if (!(rest >> message.line >> colon >> message.column >> colon)) continue;
    std::string tail;
    std::getline(rest, tail);
    // The first ': ' ends the kind, so the text itself may hold more of them.
    const size_t kindEnd = tail.find(": ");
    if (kindEnd == std::string::npos) continue;
    message.kind = tail.substr(tail.find_first_not_of(' '), kindEnd - tail.find_first_not_of(' '));
    message.text = tail.substr(kindEnd + 2);
    messages.push_back(std::move(message));
  }
  return messages;
}

}  // namespace

Json ThemeCheckJson(const ThemeCheck& check) {
  // An explicit array, so that a check without messages gives [] and not null.
  Json messages = Json::array();
  for (const ThemeMessage& m : check.messages)
    messages.push_back({{"line", m.line}, {"column", m.column}, {"kind", m.kind}, {"text", m.text}});
  return Json{{"file", check.file},       {"exists", check.exists},      {"usable", check.usable},
              {"messages", std::move(messages)}, {"problem", check.problem}};
}

ServedTheme::ServedTheme(std::optional<fs::path> hostTheme) : hostTheme_(std::move(hostTheme)) {}

bool ServedTheme::Begin(std::string& error) {
  if (!hostTheme_) return true;
  InstalledTheme installed;
  if (!InstallTheme(*hostTheme_, installed, error)) return false;
  installed_ = installed.deviceFile;
  // Read before the setting is overwritten below, since Restore writes this value back.
  previous_ = ReadThemeFileValue();
  if (!WriteThemeFileSetting(installed_)) {
    error = "cannot set ThemeFile of the device; check that its registry.db is writable";
    return false;
  }
  begun_ = true;
  return true;
}

void ServedTheme::Restore() {
  if (!begun_) return;
  // Cleared first, so a second Restore does not write the setting again.
  begun_ = false;
  WriteThemeFileSetting(previous_);
}

bool ServedTheme::Locate(fs::path& file, std::string& shown) const {
  if (hostTheme_) {
    file = *hostTheme_;
    shown = hostTheme_->string();
    return true;
  }
  const std::u16string device = ReadThemeFileValue().value_or(kDefaultThemeFile);
  // Set before the path is resolved, so Refresh can name the file even when this returns false.
  shown = vt::ToUtf8(device);
  std::string host;
  if (!vt::HostPathOf(device, host)) return false;
  file = host;
  return true;
}

FilesSeen ServedTheme::Look(const fs::path& file, const std::vector<uint8_t>* bytes) const {
  FilesSeen seen;
  seen.files.push_back(Stat(file));
  if (!bytes) return seen;
  const NamedBitmaps named = ThemeNamedBitmaps(*bytes);
  const fs::path folder = file.parent_path();
  fs::path images = FindThemeFile(folder, named.imageFolder);
  // A folder or bitmap that is not found is noted at the path where it is expected, so creating it
  // there counts as a change.
  seen.files.push_back(Stat(images.empty() ? folder / named.imageFolder : images));
  for (const std::string& name : named.files) {
    fs::path bitmap = images.empty() ? fs::path() : FindThemeFile(images, name);
    seen.files.push_back(Stat(bitmap.empty() ? folder / named.imageFolder / name : bitmap));
  }
  return seen;
}

bool ServedTheme::Changed() const {
  if (!refreshed_) return true;
  fs::path file;
  std::string shown;
  // Without a host path it is a change only if the last Refresh saw a file; the next Refresh
  // clears seen_, so the change is told once.
  if (!Locate(file, shown)) return !seen_.files.empty() && seen_.files.front().exists;
  // The setting may name another file by now.
  if (seen_.files.empty() || seen_.files.front().path != file) return true;
  FilesSeen now;
  for (const FilesSeen::File& f : seen_.files) now.files.push_back(Stat(f.path));
  return !(now == seen_);
}

ThemeCheck ServedTheme::Refresh() {
  refreshed_ = true;
  ThemeCheck check;
  fs::path file;
  if (!Locate(file, check.file)) {
    seen_ = FilesSeen{};
    return check;
  }
  // Seen before it is read: a save while reading is then a change next time.
  const FilesSeen::File before = Stat(file);
  ThemeFileRead read;
  if (!before.exists || !ReadThemeForCheck(file, read)) {
    seen_ = FilesSeen{{before}};
    check.exists = before.exists;
    if (before.exists)
      check.problem = "cannot read " + check.file + ": " + (read.tooLarge ? read.tooLarge->text : read.problem) + ": " +
                      kBuiltInThemeUsed;
    return check;
  }
  const std::vector<uint8_t>& bytes = read.bytes;
  check.exists = true;
  std::string error;
  InstalledTheme installed;
  // A failed copy is told in problem, but the check of the bytes goes on.
  if (hostTheme_ && !InstallTheme(file, installed, error)) check.problem = error;
  std::ostringstream findings;
  std::error_code ec;
  check.usable =
      CheckThemeBytes(check.file, bytes, fs::absolute(file, ec).parent_path(), DeviceScreen(), findings).usable;
  check.messages = ParseFindings(check.file, findings.str());
  seen_ = Look(file, &bytes);
  // Look took the file's state after the reading; the earlier one replaces it, or a save in
  // between would go unseen.
  seen_.files.front() = before;
  return check;
}

}  // namespace host
