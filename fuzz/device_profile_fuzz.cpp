// The device profile DIR/device.json as the platform reads it: whatever the
// file holds, ReadProfile gives a profile within its ranges or one line that
// names what is wrong.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "vt/device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    std::filesystem::path made =
        std::filesystem::temp_directory_path() / ("vantalo-fuzz-profile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(made);
    return made.string();
  }();
  {
    std::ofstream out(dir + "/device.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  vt::DeviceProfile profile;
  std::string error;
  if (vt::ReadProfile(dir, profile, error)) {
    if (profile.screenWidth < 1 || profile.screenWidth > 4096 || profile.screenHeight < 1 ||
        profile.screenHeight > 4096 || profile.dpi < 1)
      std::abort();
  } else if (error.empty() || error.find('\n') != std::string::npos) {
    std::abort();
  }
  return 0;
}
