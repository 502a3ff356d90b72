// The theme that `vantalo serve` shows and watches: either a theme of this
// machine (--theme), installed onto the device on every change, or the
// device's own theme file. Its state is what `vantalo theme check` says of
// it; a change is seen by comparing the files' sizes and times, the theme
// file's and those of the bitmaps it names.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace host {

struct ThemeMessage {
  int line = 0;
  int column = 0;
  std::string kind;  // "error" or "warning"
  std::string text;
};

struct ThemeCheck {
  std::string file;      // as shown: the path of this machine, or the device path
  bool exists = false;
  bool usable = false;   // the device uses it (else the built-in theme)
  std::vector<ThemeMessage> messages;
  std::string problem;   // what went wrong beside the check (a copy that failed), or empty
};
nlohmann::ordered_json ThemeCheckJson(const ThemeCheck& check);

// The files a theme depends on, with their sizes and times when last looked at.
struct FilesSeen {
  struct File {
    std::filesystem::path path;
    bool exists = false;
    uint64_t size = 0;
    int64_t time = 0;  // nanoseconds
    bool operator==(const File&) const = default;
  };
  std::vector<File> files;
  bool operator==(const FilesSeen&) const = default;
};

class ServedTheme {
 public:
  // With hostTheme: that file of this machine; without: the device's own.
  explicit ServedTheme(std::optional<std::filesystem::path> hostTheme);

  // Points the device's ThemeFile at the installed copy (--theme only),
  // remembering the value it had; Restore puts that back. Need an attached device.
  bool Begin(std::string& error);
  void Restore();

  // True when the files differ from the last Refresh (or none was made).
  bool Changed() const;
  // Installs the theme (--theme), checks it and notes the files it depends on.
  ThemeCheck Refresh();

 private:
  // The theme file on this machine and the folder its bitmaps are looked up below.
  bool Locate(std::filesystem::path& file, std::string& shown) const;
  FilesSeen Look(const std::filesystem::path& file, const std::vector<uint8_t>* bytes) const;

  std::optional<std::filesystem::path> hostTheme_;
  std::u16string installed_;  // the device path of the copy
  std::optional<std::u16string> previous_;  // ThemeFile before the session
  bool begun_ = false;
  FilesSeen seen_;
  bool refreshed_ = false;
};

}  // namespace host
