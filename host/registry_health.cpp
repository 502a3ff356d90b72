/*
 * Turns a registry result code into a yes or no, printing one message on failure that tells the
 * user how to go on.
 */
#include "registry_health.h"

#include "command.h"
#include "vt/device.h"
#include "vt/windows.h"

namespace host {

std::string DamagedRegistryMessage(const std::string& dir) {
  return "the registry of the device " + dir + " is damaged (" + dir +
         "/registry.db cannot be read as a registry hive); `vantalo --device " + dir +
         " init --reset-registry` keeps it as registry.db.damaged and starts an empty registry, losing every setting "
         "stored in it";
}

bool ExplainRegistryProblem(const std::string& dir, long rc) {
  if (rc == ERROR_SUCCESS) return true;
  // Only this code means damaged contents and suggests the reset, which loses settings; other
  // errors point to file access instead.
  if (rc == ERROR_BADDB)
    Fail(DamagedRegistryMessage(dir));
  else
    Fail("cannot open the registry " + dir + "/registry.db (error " + std::to_string(rc) +
         "); check that it is a readable, writable file");
  return false;
}

}  // namespace host
