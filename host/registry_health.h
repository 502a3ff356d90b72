// What a command says when the device's registry hive is damaged or cannot
// be opened, and the way out: `vantalo init --reset-registry`.
#pragma once
#include <string>

namespace host {

// The one line for a damaged hive of the device folder dir: what happened,
// the command that mends it and what that loses.
std::string DamagedRegistryMessage(const std::string& dir);

// Whether rc, the result of vt::CheckRegistry on the device folder dir, says
// the hive is sound; false after printing what is wrong and what to do.
bool ExplainRegistryProblem(const std::string& dir, long rc);

}  // namespace host
