/*
 * Builds a throwaway device folder and gives benchmarks access to its files and registry. The
 * first call to Device creates and attaches it; later calls return the same path. HostPath, and
 * PutFile through it, reach the folder that way, so they may be called first, while ReadHostFile
 * takes a path already translated.
 */
#include "bench_device.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "vantalo/today_item.h"
#include "vt/device.h"
#include "vt/windows.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

std::string& DeviceDir() {
  static std::string dir;
  return dir;
}

void RemoveDevice() {
  std::error_code ec;
  // Only the parent that made the folder removes it.
  if (!DeviceDir().empty()) fs::remove_all(DeviceDir(), ec);
}

std::string MakeDevice() {
  std::string pattern = (fs::temp_directory_path() / "vantalo-bench-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) std::abort();
  // Calling DeviceDir before atexit constructs its static string first, so the string is destroyed
  // only after RemoveDevice has used it.
  DeviceDir() = buf.data();
  std::atexit(RemoveDevice);
  std::string error;
  if (!vt::WriteProfile(DeviceDir(), vt::DeviceProfile{}, error) || !vt::AttachDevice(DeviceDir(), error)) {
    std::fprintf(stderr, "bench: cannot make a device in %s: %s\n", DeviceDir().c_str(), error.c_str());
    // abort skips atexit handlers, so a folder whose setup failed stays on disk.
    std::abort();
  }
  const fs::path images = fs::path(DeviceDir()) / "fs" / "Windows" / "Vantalo" / "default";
  fs::create_directories(images);
  for (const auto& icon : fs::directory_iterator(fs::path(VT_DATA_DIR) / "icons"))
    fs::copy_file(icon.path(), images / icon.path().filename(), fs::copy_options::overwrite_existing);
  return DeviceDir();
}

}  // namespace

const std::string& Device() {
  static const std::string dir = MakeDevice();
  return dir;
}

// Leading separators are dropped after the slashes are turned: \Windows\a.xml becomes
// fs/Windows/a.xml under the device folder.
std::string HostPath(const std::string& devicePath) {
  std::string rel = devicePath;
  for (char& c : rel)
    if (c == '\\') c = '/';
  while (!rel.empty() && rel.front() == '/') rel.erase(rel.begin());
  return Device() + "/fs/" + rel;
}

void PutFile(const std::string& devicePath, const std::string& bytes) {
  const std::string host = HostPath(devicePath);
  fs::create_directories(fs::path(host).parent_path());
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadHostFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void SetThemeFile(const std::u16string& path) {
  // The registry calls take no device path, so the device must be attached before them.
  Device();
  if (path.empty())
    RegistryDeleteValue(HKEY_LOCAL_MACHINE, kTodayItemKey, u"ThemeFile");
  else
    RegistrySetString(HKEY_LOCAL_MACHINE, kTodayItemKey, u"ThemeFile", path.c_str());
}

// Time spent blocked is not counted, and only differences between readings on one thread mean
// anything; 2 s and 500,000,000 ns give 2.5.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace bench
