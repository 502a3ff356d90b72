// What a command says when the device's registry hive is damaged or cannot
// be opened, and the way out: `vantalo init --reset-registry`.
#pragma once
#include <string>

namespace host {

// The one line for a damaged hive of the device folder dir: what happened,
// the command that mends it and what that loses.
std::string DamagedRegistryMessage(const std::string& dir);

// Checks the attached device's hive as a whole; false after printing what is
// wrong with it and what to do.
bool ExplainRegistryProblem(const std::string& dir);

}  // namespace host
