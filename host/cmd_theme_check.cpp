// `vantalo theme check FILE.xml [--screen WxH]`: what a theme author needs to
// find the mistakes that the loader silently forgives and what the preview
// would show as wrong. One line per finding, FILE:LINE:COLUMN:
// error|warning: TEXT, at the element (or attribute) it is about; a file
// without findings gets one line that says so. An error means the device
// would use the built-in theme instead (exit 1); a warning is something the
// loader forgives, quietly, with a result the author probably did not mean.
// FILE and its image folders are paths of this machine; names inside them
// match without regard to letter case, as on the device.
//
// The file's limits and keywords are the loader's own (its XML check of the
// bytes, its keyword tables and per-class defaults), so the verdict is the
// device's. Positions are laid out for one screen: --screen, else the
// device's when there is one, else 240x320.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "command.h"
#include "theme_adapt.h"
#include "theme_check.h"
#include "vt/device.h"

namespace host {
namespace {

namespace fs = std::filesystem;

struct CheckOptions {
  std::string file;
  std::string screen;
};

// The screen of the chosen device, when there is one; false after saying why
// a device that is there cannot be read.
bool DeviceScreen(const GlobalOptions& global, ThemeScreen& screen) {
  const std::string dir = ResolveDeviceDir(global);
  std::error_code ec;
  if (!fs::exists(fs::path(dir) / "device.json", ec)) return true;
  vt::DeviceProfile profile;
  std::string error;
  if (!vt::ReadProfile(dir, profile, error)) {
    Fail(error + "; give the screen with --screen WxH");
    return false;
  }
  screen = ThemeScreen{profile.screenWidth, profile.screenHeight};
  return true;
}

int RunCheck(const GlobalOptions& global, const CheckOptions& options) {
  ThemeScreen screen;
  if (options.screen.empty() && !DeviceScreen(global, screen)) return kExitFailed;
  if (!options.screen.empty()) ParseThemeScreen(options.screen, screen);  // the option's check has taken it
  const std::string& file = options.file;
  const fs::path path(file);
  ThemeFileRead read;
  if (!ReadThemeForCheck(path, read)) {
    if (read.tooLarge) {
      std::cout << file << ":1:1: error: " << read.tooLarge->text << ": " << kBuiltInThemeUsed << "\n";
      return kExitFailed;
    }
    Fail("cannot read " + file + ": " + read.problem + " (give the path of a theme .xml file)");
    return kExitFailed;
  }
  std::error_code ec;
  const ThemeVerdict verdict =
      CheckThemeBytes(file, read.bytes, fs::absolute(path, ec).parent_path(), screen, std::cout);
  if (verdict.findings == 0) std::cout << file << ": nothing to report for a " << screen.Text() << " screen\n";
  std::cout.flush();
  return verdict.usable ? kExitOk : kExitFailed;
}

void SetupThemeCheck(CLI::App& app, GlobalOptions& global, int& exitCode) {
  static CheckOptions options;
  CLI::App* theme = ThemeCommand(app);
  if (!theme) return;
  auto* check = theme->add_subcommand(
      "check", "Report what the loader would forgive or refuse in a theme file, and what a screen would cut off");
  check->add_option("FILE", options.file, "The theme .xml file (a path of this machine)")->required();
  check
      ->add_option("--screen", options.screen,
                   "The screen to lay the theme out for, WIDTHxHEIGHT (default: the device's, else 240x320)")
      ->check(CLI::Validator(
          [](const std::string& text) {
            ThemeScreen screen;
            return ParseThemeScreen(text, screen) ? std::string()
                                                  : "expected WIDTHxHEIGHT such as 240x320, each 1 to 4096";
          },
          "WxH"));
  check->callback([&global, &exitCode] { exitCode = RunCheck(global, options); });
}

}  // namespace
}  // namespace host

VT_COMMAND(32, host::SetupThemeCheck);
