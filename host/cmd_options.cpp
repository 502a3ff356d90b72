// `vantalo options [--script FILE|-] [--host-record] [--shift] [--fail ...]`:
// the host plug-in opens its options dialog and the script plays the person.
// Without a script the dialog opens and the device is switched off at once.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "command.h"
#include "options_host.h"
#include "options_script.h"

namespace host {
namespace {

// Registers the options subcommand and turns its parsed flags into one run of the dialog script.
// The setup function binds the flags to a single struct; the callback, which runs after parsing,
// registers the requested failures, picks the script stream, attaches the device and hands stream
// and settings to RunOptionsScript. The outcome goes back through the exitCode reference.
struct OptionsCommandOptions {
  std::string script;
  bool hostRecord = false;
  bool shift = false;
  std::vector<std::string> failures;
};

constexpr const char* kScriptHelp =
    "Script lines (# begins a comment): tab NAME|INDEX, click ID, type ID TEXT, select ID N[,N...], "
    "notify ID CODE, scroll CODE [TRACK], answer yes|no|ok|cancel, pick-file PATH|cancel, deactivate, ok, "
    "reopen [--no-register], dump [PAGE|dialog], screenshot FILE.png, wait SECONDS";

void SetupOptions(CLI::App& app, GlobalOptions& global, int& exitCode) {
  // Static because CLI11 writes to these fields, and the callback reads them, after this function
  // has returned.
  static OptionsCommandOptions o;
  auto* cmd = app.add_subcommand("options", "Open the options dialog as the host plug-in does, driven by a script");
  cmd->footer(kScriptHelp);
  cmd->add_option("--script", o.script, "Script file, or - for standard input")->type_name("FILE|-");
  cmd->add_flag("--host-record", o.hostRecord,
                "Pass a host options record holding Flags; store its Flags back after the dialog ends");
  cmd->add_flag("--shift", o.shift, "Set the General page's shift flag");
  cmd->add_option("--fail", o.failures, "Make a host call fail: read-flags, read-flags2, write-flags, write-flags2")
      ->type_name("CALL")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->check([](const std::string& word) {
        // For CLI11 an empty result accepts the word; other text rejects it and becomes the error
        // message.
        return word == "read-flags" || word == "read-flags2" || word == "write-flags" || word == "write-flags2"
                   ? std::string()
                   : "expected read-flags, read-flags2, write-flags or write-flags2";
      });
  cmd->callback([&global, &exitCode] {
    for (const std::string& word : o.failures) AddFailure(word);
    std::ifstream file;
    // Stands in when no script is named, so the first read meets the end of input.
    std::istringstream empty;
    std::istream* script = &empty;
    if (o.script == "-") {
      script = &std::cin;
    } else if (!o.script.empty()) {
      std::error_code ec;
      // Opening a folder for reading can succeed on POSIX systems, so the stream test below would
      // not catch it. A missing path gives false here and is reported by that test.
      if (std::filesystem::is_directory(o.script, ec)) {
        Fail("the script " + o.script + " is a folder; give a script file, or - for standard input");
        exitCode = kExitUsage;
        return;
      }
      file.open(o.script, std::ios::binary);
      if (!file) {
        Fail("cannot read the script " + o.script + "; check the path");
        exitCode = kExitUsage;
        return;
      }
      script = &file;
    }
    // Attached after the script is opened, so a bad path ends with the usage code before the
    // device is involved.
    if (!AttachOrExplain(global)) {
      exitCode = kExitFailed;
      return;
    }
    OptionsRunSettings settings;
    settings.hostRecord = o.hostRecord;
    settings.shift = o.shift;
    exitCode = RunOptionsScript(*script, settings);
  });
}

}  // namespace
}  // namespace host

VT_COMMAND(40, host::SetupOptions);
