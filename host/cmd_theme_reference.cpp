// `vantalo theme reference [--update FILE]`: prints the theme format's
// reference in Markdown, made from the loader's tables (theme_reference.h),
// or renews the copy between the marker lines of FILE (README.md).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "command.h"
#include "theme_adapt.h"
#include "theme_reference.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Rewrites the file through a temporary one beside it, so that a failure
// leaves it as it was.
int Update(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  if (!in && !in.eof()) {
    Fail("cannot read " + file + "; give the path of the README to update");
    return kExitFailed;
  }
  if (!ReplaceReference(text)) {
    Fail(file + " has no line " + std::string(kReferenceBegin) + " followed by a line " + std::string(kReferenceEnd) +
         "; put the two where the reference goes");
    return kExitFailed;
  }
  const std::string temporary = file + ".part";
  std::ofstream(temporary, std::ios::binary) << text;
  std::error_code ec;
  if (fs::file_size(temporary, ec) != text.size() || ec) {
    fs::remove(temporary, ec);
    Fail("cannot write " + temporary + "; check that the folder is writable");
    return kExitFailed;
  }
  fs::rename(temporary, file, ec);
  if (ec) {
    fs::remove(temporary, ec);
    Fail("cannot replace " + file + ": " + ec.message());
    return kExitFailed;
  }
  return kExitOk;
}

void SetupThemeReference(CLI::App& app, GlobalOptions&, int& exitCode) {
  static std::string file;
  CLI::App* theme = ThemeCommand(app);
  if (!theme) return;
  auto* reference = theme->add_subcommand("reference", "Print the theme file format's reference (Markdown)");
  reference->add_option("--update", file, "Renew the reference between the marker lines of this file instead");
  reference->callback([&exitCode] {
    if (!file.empty()) {
      exitCode = Update(file);
      return;
    }
    std::cout << ThemeReferenceMarkdown() << std::flush;
    exitCode = kExitOk;
  });
}

}  // namespace
}  // namespace host

VT_COMMAND(34, host::SetupThemeReference);
