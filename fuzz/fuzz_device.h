// Device folders of a fuzz target, removed when it exits. They lie in memory
// (/dev/shm) where the host has that, so that no file operation of a run
// waits for storage; together with an unsynced hive (vt::SetHiveSynced) a
// run's registry writes never wait either.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

inline std::filesystem::path MakeFuzzDeviceFolder(const std::string& name) {
  namespace fs = std::filesystem;
  static std::vector<fs::path> made;
  static const bool removedAtExit = std::atexit([] {
    for (const fs::path& dir : made) {
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    }
  }) == 0;
  (void)removedAtExit;
  std::error_code ec;
  const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  fs::path dir = base / ("vantalo-fuzz-" + name + "-" + std::to_string(::getpid()));
  fs::create_directories(dir / "fs", ec);
  made.push_back(dir);
  return dir;
}
