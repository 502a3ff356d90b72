// `vantalo theme check FILE.xml`: what a theme author needs to find the
// mistakes that the loader silently forgives. One line per finding,
// FILE:LINE:COLUMN: error|warning: TEXT, at the element (or attribute) it is
// about. An error means the device would use the built-in theme instead
// (exit 1); a warning is something the loader forgives, quietly, with a result
// the author probably did not mean. FILE and its image folders are paths of
// this machine; names inside them match without regard to letter case, as on
// the device.
//
// The file's limits and keywords are the loader's own (its XML check of the
// bytes, its keyword tables and per-class defaults), so the verdict is the device's.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "command.h"
#include "theme/theme_xml_check.h"
#include "theme_adapt.h"
#include "theme_check.h"

namespace host {
namespace {

namespace fs = std::filesystem;

int RunCheck(const std::string& file) {
  std::vector<uint8_t> bytes;
  std::error_code ec;
  const fs::path path(file);
  if (!fs::is_regular_file(path, ec)) {
    const fs::file_status status = fs::status(path, ec);
    Fail("cannot read " + file + ": " +
         (status.type() == fs::file_type::directory ? "it is a folder"
          : fs::exists(status)                      ? "it is not a regular file"
                                                    : "no such file") +
         " (give the path of a theme .xml file)");
    return kExitFailed;
  }
  const uint64_t size = fs::file_size(path, ec);
  if (!ec && size > kMaxThemeFileBytes) {
    std::cout << file << ":1:1: error: the file is " << size << " bytes, more than the " << kMaxThemeFileBytes
              << " bytes (" << kMaxThemeFileBytes / (1024 * 1024) << " MiB) a theme may have" << ": the device uses the built-in theme\n";
    return kExitFailed;
  }
  if (ec || !ReadThemeBytes(path, bytes, kMaxThemeFileBytes)) {
    Fail("cannot read " + file + ": " + (ec ? ec.message() : std::string("read error")));
    return kExitFailed;
  }
  const bool usable = CheckThemeBytes(file, bytes, fs::absolute(path, ec).parent_path(), std::cout);
  std::cout.flush();
  return usable ? kExitOk : kExitFailed;
}

void SetupThemeCheck(CLI::App& app, GlobalOptions&, int& exitCode) {
  static std::string file;
  CLI::App* theme = ThemeCommand(app);
  if (!theme) return;
  auto* check = theme->add_subcommand("check", "Report what the loader would forgive or refuse in a theme file");
  check->add_option("FILE", file, "The theme .xml file (a path of this machine)")->required();
  check->callback([&exitCode] { exitCode = RunCheck(file); });
}

}  // namespace
}  // namespace host

VT_COMMAND(32, host::SetupThemeCheck);
