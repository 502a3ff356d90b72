// Putting a theme of this machine onto the device: the theme file and the
// bitmaps it names are copied into the device's file system, where the
// device's loader will find them once ThemeFile names the copy:
//   \Windows\Vantalo\Themes\NAME\FILE.xml        (NAME: FILE without extension)
//   \Windows\Vantalo\Themes\NAME\IMAGESRC\*.bmp
// Needs an attached device.
#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace host {

// What a theme names: its image folder (imagesrc, "default" when it has none)
// and every bitmap file an item may load from it: each image's src and the
// default file of each class used. Names are as the theme writes them
// (backslashes between folders); a theme that does not parse names nothing.
struct NamedBitmaps {
  std::string imageFolder = "default";
  std::vector<std::string> files;
};
NamedBitmaps ThemeNamedBitmaps(std::span<const uint8_t> themeBytes);

// The file of this machine that a name of the theme refers to below folder,
// each component matched without regard to letter case as on the device;
// empty when it does not exist or the name would leave the folder ("..", ".",
// an absolute path).
std::filesystem::path FindThemeFile(const std::filesystem::path& folder, std::string_view relative);

struct InstalledTheme {
  std::u16string deviceFile;           // the device path of the copied theme
  std::vector<std::string> copied;     // bitmaps whose bytes changed on the device
  std::vector<std::string> missing;    // bitmaps the theme names that are not next to it
};
// Copies the theme file and the bitmaps it names that exist. Only files
// whose bytes differ are written, each through a temporary file moved over
// the old one, so that the device never sees half a file. False with a
// message when the theme cannot be read or a copy cannot be written.
bool InstallTheme(const std::filesystem::path& themeFile, InstalledTheme& installed, std::string& error);

}  // namespace host
