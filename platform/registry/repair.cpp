// The registry hive as a whole, for the tools that look after a device: a
// check of all of it, and a damaged hive set aside for an empty one.
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "files/paths.h"
#include "registry/hive.h"
#include "vt/device.h"

namespace vt {

long CheckRegistry() {
  auto lock = reg::HiveLock();
  return reg::CheckHive();
}

long SetRegistryAside(std::string& keptAs) {
  auto lock = reg::HiveLock();
  reg::CloseHive();
  namespace fs = std::filesystem;
  const std::string hive = DeviceDir() + "/registry.db";
  std::error_code ec;
  // A name no earlier reset took, so that no damaged copy is replaced.
  keptAs = hive + ".damaged";
  for (int n = 2; fs::exists(keptAs, ec) || fs::exists(keptAs + "-wal", ec); ++n)
    keptAs = hive + ".damaged." + std::to_string(n);
  if (std::rename(hive.c_str(), keptAs.c_str()) != 0 && errno != ENOENT) return ErrorFromErrno(errno);
  // The log belongs with the copy it was written for; the shared-memory index
  // is rebuilt from the log and has nothing of its own.
  if (std::rename((hive + "-wal").c_str(), (keptAs + "-wal").c_str()) != 0 && errno != ENOENT)
    return ErrorFromErrno(errno);
  fs::remove(hive + "-shm", ec);
  return reg::OpenHive();
}

}  // namespace vt
