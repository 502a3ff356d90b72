// Subcommands of `vantalo` register themselves: each file adds its command to
// the application in a function named by VT_COMMAND.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace host {

// Exit codes of every tool: 0 success, 1 the operation reported failure, 2 bad usage.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct GlobalOptions {
  std::string device;  // --device DIR, else $VANTALO_DEVICE, else ./device
};

using CommandSetup = std::function<void(CLI::App& app, GlobalOptions& global, int& exitCode)>;

struct CommandRegistrar {
  CommandRegistrar(int order, CommandSetup setup);
};
std::vector<std::pair<int, CommandSetup>>& Commands();

// The device folder chosen by the options, as the contract orders them.
std::string ResolveDeviceDir(const GlobalOptions& global);
// Attaches to the chosen device; prints an error and returns false when it cannot.
bool AttachOrExplain(const GlobalOptions& global);
// One line on stderr that says what went wrong and what to do.
void Fail(const std::string& message);

}  // namespace host

#define VT_COMMAND_CAT2(a, b) a##b
#define VT_COMMAND_CAT(a, b) VT_COMMAND_CAT2(a, b)
#define VT_COMMAND(order, fn) \
  static ::host::CommandRegistrar VT_COMMAND_CAT(vt_command_, __LINE__)(order, fn)
