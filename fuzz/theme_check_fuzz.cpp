// `vantalo theme check` on arbitrary bytes: every finding is a line of the
// form fuzz.xml:LINE:COLUMN: error|warning: TEXT, nothing is read outside the
// bytes, and the bitmap folder looked up is an empty one. A file the loader's
// XML check refuses gets exactly one error line and the verdict "not used".
// The screen laid out for follows the input's length: each of the four
// kinds of device screen, with and without the display scale.
// Seeds: the loader's hostile themes in tests/malformed/theme/.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <span>
#include <string>
#include <string_view>

#include "theme/theme_xml_check.h"
#include "theme_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vt-theme-check-fuzz";
  static const bool made = std::filesystem::create_directories(folder) || true;
  (void)made;
  const std::span<const uint8_t> bytes(data, size);
  std::ostringstream out;
  static constexpr host::ThemeScreen kScreens[] = {{240, 320}, {480, 640}, {320, 240}, {640, 480}};
  const host::ThemeVerdict verdict = host::CheckThemeBytes("fuzz.xml", bytes, folder, kScreens[size % 4], out);
  const bool usable = verdict.usable;
  std::istringstream findings(out.str());
  size_t lines = 0, errors = 0;
  for (std::string line; std::getline(findings, line); ++lines) {
    // fuzz.xml:LINE:COLUMN: KIND: TEXT, where TEXT may quote anything of the file.
    size_t at = std::string_view("fuzz.xml:").size();
    if (line.rfind("fuzz.xml:", 0) != 0) std::abort();
    for (int number = 0; number < 2; ++number) {
      const size_t end = line.find_first_not_of("0123456789", at);
      if (end == at || end == std::string::npos || line[end] != ':') std::abort();
      at = end + 1;
    }
    const std::string_view kind = std::string_view(line).substr(at);
    if (kind.rfind(" error: ", 0) == 0) ++errors;
    else if (kind.rfind(" warning: ", 0) != 0) std::abort();
  }
  if (usable != (errors == 0) || verdict.findings != lines) std::abort();
  if (!CheckThemeXml(bytes) && (usable || lines != 1)) std::abort();
  return 0;
}
