// `vantalo theme check` on arbitrary bytes: every finding is a line, nothing
// is read outside the bytes, and the bitmap folder looked up is an empty one.
// The loader's hostile themes in tests/malformed/theme/ make good seeds.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <span>

#include "theme_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vt-theme-check-fuzz";
  static const bool made = std::filesystem::create_directories(folder) || true;
  (void)made;
  std::ostringstream out;
  host::CheckThemeBytes("fuzz.xml", std::span<const uint8_t>(data, size), folder, out);
  return 0;
}
