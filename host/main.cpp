// vantalo: plays the host plug-in and the person at the device.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "command.h"
#include "vt/device.h"

namespace host {

std::vector<std::pair<int, CommandSetup>>& Commands() {
  // Registrars are static objects in other files, and C++ leaves the order of their construction
  // across files open. A local static is built on first use, so the list exists whichever
  // registrar runs first.
  static std::vector<std::pair<int, CommandSetup>> commands;
  return commands;
}

CommandRegistrar::CommandRegistrar(int order, CommandSetup setup) { Commands().emplace_back(order, std::move(setup)); }

std::string ResolveDeviceDir(const GlobalOptions& global) {
  if (!global.device.empty()) return global.device;
  const char* env = std::getenv("VANTALO_DEVICE");
  // A variable that is set but empty counts as unset.
  if (env && *env) return env;
  return "device";
}

void Fail(const std::string& message) { std::cerr << "vantalo: " << message << std::endl; }

bool AttachOrExplain(const GlobalOptions& global) {
  std::string dir = ResolveDeviceDir(global);
  std::string error;
  if (!vt::AttachDevice(dir, error)) {
    Fail(error);
    return false;
  }
  return true;
}

}  // namespace host

int main(int argc, char** argv) {
  CLI::App app{"vantalo: drives the emulated device as its host plug-in and its user would"};
  app.require_subcommand(1);
  app.set_help_all_flag("--help-all", "Show help for every command");
  host::GlobalOptions global;
  app.add_option("--device", global.device, "Device folder (default: $VANTALO_DEVICE, else ./device)");
  int exitCode = host::kExitOk;
  auto& commands = host::Commands();
  // Sorting by order number makes the command list independent of static construction order,
  // except that equal numbers keep the order in which they registered.
  std::stable_sort(commands.begin(), commands.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Setup must come before parsing, which can only match subcommands already added. The commands
  // receive references to these locals, which stay alive until main returns.
  for (auto& [order, setup] : commands) setup(app, global, exitCode);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // A parse exception with code 0 is not an error, so the library handles its output; the others
    // become the usage exit code.
    if (e.get_exit_code() == 0) return app.exit(e);
    std::cerr << "vantalo: " << e.what() << "; see `vantalo --help`" << std::endl;
    return host::kExitUsage;
  }
  return exitCode;
}
