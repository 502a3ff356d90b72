// `vantalo theme use FILE.xml`: puts a theme of this machine onto the device
// and points ThemeFile at it, as choosing it in the options would. The file
// and the bitmaps it names go to \Windows\Vantalo\Themes\NAME\ (theme_install.h);
// prints {"themeFile": DEVICE PATH, "copied": [...], "missing": [...]}, the
// bitmaps written and those the theme names that are not beside it. A theme
// the device would not use is refused with its first error, and nothing of
// the device changes.
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "command.h"
#include "theme_adapt.h"
#include "theme_check.h"
#include "theme_install.h"
#include "theme_setting.h"
#include "vt/device.h"

namespace host {
namespace {

namespace fs = std::filesystem;

int RunUse(const GlobalOptions& global, const std::string& file) {
  const fs::path path(file);
  ThemeFileRead read;
  std::optional<ThemeRefusal> refusal;
  if (!ReadThemeForCheck(path, read)) {
    if (!read.tooLarge) {
      Fail("cannot read " + file + ": " + read.problem + " (give the path of a theme .xml file)");
      return kExitFailed;
    }
    refusal = read.tooLarge;
  } else {
    refusal = RefusalOf(read.bytes);
  }
  if (refusal) {
    Fail(file + ":" + std::to_string(refusal->line) + ":" + std::to_string(refusal->column) +
         ": error: " + refusal->text + ": the device would use the built-in theme, so nothing was changed");
    return kExitFailed;
  }
  if (!AttachOrExplain(global)) return kExitFailed;
  InstalledTheme installed;
  std::string error;
  if (!InstallTheme(path, installed, error)) {
    Fail(error);
    return kExitFailed;
  }
  if (!WriteThemeFileSetting(installed.deviceFile)) {
    Fail("cannot set ThemeFile of the device; check that its registry.db is writable");
    return kExitFailed;
  }
  std::cout << nlohmann::ordered_json{{"themeFile", vt::ToUtf8(installed.deviceFile)},
                                      {"copied", installed.copied},
                                      {"missing", installed.missing}}
                   .dump()
            << std::endl;
  return kExitOk;
}

void SetupThemeUse(CLI::App& app, GlobalOptions& global, int& exitCode) {
  static std::string file;
  CLI::App* theme = ThemeCommand(app);
  if (!theme) return;
  auto* use = theme->add_subcommand(
      "use", "Copy a theme and the bitmaps it names into the device and point ThemeFile at the copy");
  use->add_option("FILE", file, "The theme .xml file (a path of this machine)")->required();
  use->callback([&global, &exitCode] { exitCode = RunUse(global, file); });
}

}  // namespace
}  // namespace host

VT_COMMAND(33, host::SetupThemeUse);
