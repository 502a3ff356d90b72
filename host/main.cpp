// vantalo: plays the host plug-in and the person at the device.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "command.h"
#include "registry_health.h"
#include "vt/device.h"

namespace host {

// The list is built on the first call, so a CommandRegistrar constructed during static
// initialization finds it ready, in whatever order the source files are initialized.
std::vector<std::pair<int, CommandSetup>>& Commands() {
  static std::vector<std::pair<int, CommandSetup>> commands;
  return commands;
}

CommandRegistrar::CommandRegistrar(int order, CommandSetup setup) { Commands().emplace_back(order, std::move(setup)); }

// The option wins over the environment, and a VANTALO_DEVICE that is set but empty counts as
// unset. The last fallback is relative to the working directory.
std::string ResolveDeviceDir(const GlobalOptions& global) {
  if (!global.device.empty()) return global.device;
  const char* env = std::getenv("VANTALO_DEVICE");
  if (env && *env) return env;
  return "device";
}

void Fail(const std::string& message) { std::cerr << "vantalo: " << message << std::endl; }

bool AttachOrExplain(const GlobalOptions& global) {
  std::string dir = ResolveDeviceDir(global);
  // With an error_code the check cannot throw, so a path that cannot be examined gets the same
  // message as a missing one.
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    Fail("there is no device folder " + dir + "; create it with `vantalo --device " + dir +
         " init` or pass --device DIR");
    return false;
  }
  std::string error;
  if (!vt::AttachDevice(dir, error)) {
    Fail(error);
    return false;
  }
  // The registry is checked only after attaching has succeeded, and the outcome of that check
  // decides the result.
  return ExplainRegistryProblem(dir, vt::CheckRegistry());
}

namespace {

constexpr const char* kDeviceHelp = "Device folder (default: $VANTALO_DEVICE, else ./device)";

// Without a filter CLI11 returns only the subcommands already parsed; the filter that accepts
// everything gives all declared ones, which is needed before parsing.
std::vector<CLI::App*> SubcommandsOf(CLI::App& command) {
  return command.get_subcommands([](CLI::App*) { return true; });
}

// --device is taken before or after any command and shows in every --help;
// a command that declares its own keeps it.
void AddDeviceOption(CLI::App& command, GlobalOptions& global) {
  if (!command.get_option_no_throw("--device"))
    command.add_option("--device", global.device, kDeviceHelp)->type_name("DIR");
  for (CLI::App* sub : SubcommandsOf(command)) AddDeviceOption(*sub, global);
}

// Climbs from the command to the root, putting each parent's name in front: "options" first, then
// "vantalo options".
std::string CommandPath(const CLI::App* command) {
  std::string path;
  for (; command; command = command->get_parent()) path = command->get_name() + (path.empty() ? "" : " " + path);
  return path;
}

std::string NamesOf(CLI::App& command) {
  std::string names;
  for (CLI::App* sub : SubcommandsOf(command))
    if (!sub->get_group().empty()) names += (names.empty() ? "" : ", ") + sub->get_name();  // hidden ones unnamed
  return names;
}

bool TakesPositionals(CLI::App& command) {
  return !command.get_options([](const CLI::Option* o) { return o->get_positional(); }).empty();
}

// The first word that names no command where only a command can stand (a
// command with subcommands and no arguments of its own), with the command it
// follows; the words are walked as far as it is sure which is which.
std::pair<CLI::App*, std::string> UnknownCommand(CLI::App& app, int argc, char** argv) {
  CLI::App* level = &app;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // The folder is a word of its own here, so both are skipped; otherwise `--device d` would
    // report "d" as an unknown command.
    if (word == "--device") {
      ++i;
      continue;
    }
    if (word.rfind("--device=", 0) == 0) continue;
    // Another option may or may not take the next word, and a positional may be any word, so from
    // here on only the real parser can tell.
    if (word.empty() || word[0] == '-' || SubcommandsOf(*level).empty() || TakesPositionals(*level)) break;
    CLI::App* next = nullptr;
    for (CLI::App* sub : SubcommandsOf(*level))
      if (sub->check_name(word)) next = sub;
    if (!next) return {level, word};
    level = next;
  }
  return {nullptr, {}};
}

// The innermost command the parse reached.
CLI::App* ParsedCommand(CLI::App& app) {
  // Here get_subcommands has no filter and so gives the parsed ones; following the first at each
  // level ends at the innermost.
  CLI::App* command = &app;
  for (std::vector<CLI::App*> parsed = command->get_subcommands(); !parsed.empty(); parsed = command->get_subcommands())
    command = parsed.front();
  return command;
}

}  // namespace
}  // namespace host

int main(int argc, char** argv) {
  CLI::App app{"vantalo: drives the emulated device as its host plug-in and its user would", "vantalo"};
  app.require_subcommand(1);
  app.set_help_all_flag("--help-all", "Show help for every command");
  host::GlobalOptions global;
  int exitCode = host::kExitOk;
  auto& commands = host::Commands();
  // The sort is stable, so commands of equal order stay in the order they were registered.
  std::stable_sort(commands.begin(), commands.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [order, setup] : commands) setup(app, global, exitCode);
  // Must follow the setups, since it walks only the subcommands that exist by now.
  host::AddDeviceOption(app, global);

  // Done before parsing, so that a mistyped command is answered with the names valid at its level.
  if (auto [command, word] = host::UnknownCommand(app, argc, argv); command) {
    const bool top = command == &app;
    host::Fail("no command '" + word + "'" + (top ? "" : " in `" + host::CommandPath(command) + "`") +
               "; commands: " + host::NamesOf(*command));
    return host::kExitUsage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // A ParseError with code 0 is a request that was fulfilled, not a usage error, so CLI11
    // finishes it.
    if (e.get_exit_code() == 0) return app.exit(e);
    CLI::App* command = host::ParsedCommand(app);
    const std::string path = host::CommandPath(command);
    // RequiredError is also thrown for a missing option or argument, so the list of commands is
    // given only if this command has subcommands, none was parsed and the text speaks of one.
    // Plain `vantalo` comes here with the path "vantalo".
    if (dynamic_cast<const CLI::RequiredError*>(&e) && !host::SubcommandsOf(*command).empty() &&
        command->get_subcommands().empty() && std::string(e.what()).find("subcommand") != std::string::npos) {
      host::Fail("`" + path + "` needs a command: " + host::NamesOf(*command) + "; see `" + path + " --help`");
    } else {
      host::Fail(std::string(e.what()) + "; see `" + path + " --help`");
    }
    return host::kExitUsage;
  }
  return exitCode;
}
