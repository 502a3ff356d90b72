// The device's ThemeFile, the registry value that names the theme the
// loader reads: read exactly as the loader reads it, and set for a theme put
// onto the device. Needs an attached device.
#pragma once
#include <optional>
#include <string>

namespace host {

struct ThemeFileSetting {
  enum class State {
    Missing,    // no value: the loader reads the default theme file
    Path,       // a path the loader reads
    NotString,  // of another type: the loader reads the default theme file
    TooLong,    // longer than the loader's buffer: the loader reads the default theme file
  };
  State state = State::Missing;
  std::u16string path;  // for Path
};
ThemeFileSetting ReadThemeFileSetting();

// Sets ThemeFile, or deletes it for none, and makes the change durable;
// false when the registry refuses.
bool WriteThemeFileSetting(const std::optional<std::u16string>& value);

}  // namespace host
