// Device paths from arbitrary UTF-16 units: whatever resolves lies inside
// DIR/fs, and the path calls never crash. The device holds a link that leads
// out, so that confinement is tried on every input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/paths.h"
#include "vt/device.h"
#include "vt/windows.h"

namespace {

// The static initialiser builds and attaches the folder on the first input only, and later inputs
// reuse it. The process id in its name keeps parallel runs apart.
void AttachFuzzDevice() {
  static bool attached = [] {
    auto dir = std::filesystem::temp_directory_path() / ("vantalo-fuzz-paths-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "fs" / "Windows" / "Vantalo");
    std::ofstream(dir / "fs" / "Windows" / "Vantalo" / "default.xml") << "<Window/>";
    std::ofstream(dir / "secret.txt") << "secret";
    std::error_code ec;
    // The link points at the parent of fs, so \out\secret.txt followed blindly would reach the
    // file planted outside the root.
    std::filesystem::create_directory_symlink(dir, dir / "fs" / "out", ec);
    std::string error;
    vt::WriteProfile(dir.string(), vt::DeviceProfile{}, error);
    return vt::AttachDevice(dir.string(), error);
  }();
  if (!attached) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AttachFuzzDevice();
  std::u16string path(size / 2, u'\0');
  // Low byte first: 5C 00 becomes a backslash. An odd last byte is dropped, so five bytes give two
  // units.
  for (size_t i = 0; i + 1 < size; i += 2) path[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));

  const std::string root = vt::DeviceFsRoot();
  for (bool forCreate : {false, true}) {
    vt::ResolvedPath resolved;
    // A refused path passes; only a successful resolution must keep both host and folder inside
    // the root.
    if (vt::ResolveDevicePath(path, resolved, forCreate) == ERROR_SUCCESS &&
        (!vt::IsInsideRoot(resolved.host, root) || !vt::IsInsideRoot(resolved.folder, root)))
      std::abort();
  }
  // These calls see the text only up to its first zero unit, whereas the resolver was handed the
  // whole string.
  const WCHAR* text = path.c_str();
  GetFileAttributesW(text);
  HANDLE file = CreateFileW(text, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    char buffer[64];
    DWORD got = 0;
    ReadFile(file, buffer, sizeof buffer, &got, nullptr);
    // The buffer has no terminator, so the comparison string is built from the count read.
    if (got == 6 && std::string(buffer, got) == "secret") std::abort();
    CloseHandle(file);
  }
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(text, &found);
  if (find != INVALID_HANDLE_VALUE) {
    while (FindNextFileW(find, &found)) {
    }
    FindClose(find);
  }
  return 0;
}
