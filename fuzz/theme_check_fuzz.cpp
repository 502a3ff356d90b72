// `vantalo theme check` on arbitrary bytes: every finding is a line of the
// form fuzz.xml:LINE:COLUMN: error|warning: TEXT, nothing is read outside the
// bytes, and the bitmap folder looked up is an empty one. A file the loader's
// XML check refuses gets exactly one error line and the verdict "not used".
// Seeds: the loader's hostile themes in tests/malformed/theme/.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <span>
#include <string>

#include "theme/theme_xml_check.h"
#include "theme_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vt-theme-check-fuzz";
  static const bool made = std::filesystem::create_directories(folder) || true;
  (void)made;
  const std::span<const uint8_t> bytes(data, size);
  std::ostringstream out;
  const bool usable = host::CheckThemeBytes("fuzz.xml", bytes, folder, out);
  std::istringstream findings(out.str());
  size_t lines = 0, errors = 0;
  for (std::string line; std::getline(findings, line); ++lines) {
    if (line.rfind("fuzz.xml:", 0) != 0) std::abort();
    if (line.find(": error: ") != std::string::npos) ++errors;
  }
  if (usable != (errors == 0)) std::abort();
  if (!CheckThemeXml(bytes) && (usable || lines != 1)) std::abort();
  return 0;
}
