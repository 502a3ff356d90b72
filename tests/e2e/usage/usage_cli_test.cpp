// The command line of `vantalo` as a whole: --device before or after any
// command, every command's --help, and words that name no command.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "device_fixture.h"

namespace vt::test {
namespace {

using Args = std::vector<std::string>;

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class UsageCliTest : public ToolDeviceTest {};

TEST_F(UsageCliTest, DeviceMayStandBeforeOrAfterTheCommand) {
  // A second device folder inside dir_, so that `init` has something to create and --device has to
  // be obeyed for the commands to find it.
  const std::string fresh = dir_ + "/fresh";
  RunResult init = RunTool("vantalo", {"init", "--device", fresh});
  ASSERT_EQ(init.exitCode, 0) << init.err;
  EXPECT_NE(init.out.find("\"created\":true"), std::string::npos) << init.out;

  // Each command runs twice on the same device and must print the same both times, so a command
  // added here has to give repeatable output. The backup writes its file a second time over the
  // first.
  const Args commands[] = {
      // the command, run on the fresh device
      {"reg", "list", "HKLM\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo"},
      {"theme", "--no-slots"},
      {"theme", "adapt", "--steps", "rebase"},
      {"backup", "save", "\\Vantalo.reg"},
  };
  for (const Args& command : commands) {
    SCOPED_TRACE(command[0] + " " + command[1]);
    // Builds both orders from one row: {"--device", fresh, "reg", ...} and {"reg", ...,
    // "--device", fresh}.
    Args before = {"--device", fresh}, after = command;
    before.insert(before.end(), command.begin(), command.end());
    after.insert(after.end(), {"--device", fresh});
    RunResult first = RunTool("vantalo", before), second = RunTool("vantalo", after);
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out, first.out);
  }
}

TEST_F(UsageCliTest, EveryCommandsHelpSaysWhatItDoesAndTakesDevice) {
  // The empty row becomes a plain `vantalo --help`.
  const Args commands[] = {
      {},           {"init"},  {"reg"},   {"reg", "get"},   {"reg", "set"},    {"reg", "delete"},
      {"reg", "list"}, {"theme"}, {"theme", "adapt"}, {"theme", "preview"}, {"theme", "check"}, {"theme", "use"}, {"theme", "reference"},
      {"options"},  {"backup"}, {"backup", "save"}, {"backup", "import"},
  };
  for (const Args& command : commands) {
    Args args = command;
    args.push_back("--help");
    RunResult r = RunTool("vantalo", args);
    // Set after the run, so that a failed check below prints the help text it looked at.
    SCOPED_TRACE(r.out);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_GT(r.out.find('\n'), 10u) << "a first line that says what the command does";
    EXPECT_NE(r.out.find("--device DIR"), std::string::npos);
  }
  RunResult top = RunTool("vantalo", {"--help"});
  // The line break, the two spaces before the name and the space after it tie the match to an
  // entry of the command list, not to a mention in running text.
  for (const char* name : {"init", "reg", "theme", "options", "backup", "serve"})
    EXPECT_NE(top.out.find(std::string("\n  ") + name + " "), std::string::npos) << name << " in " << top.out;
}

TEST_F(UsageCliTest, AWordThatNamesNoCommandListsTheCommands) {
  // The row with d1 shows that the value of --device is not taken for the command: the message
  // names 'frob'. Rows whose text ends in a newline fix the whole line, the others just its start.
  const struct {
    Args args;
    std::string says;  // the start of the error line
  } cases[] = {
      {{"frob"}, "vantalo: no command 'frob'; commands: init, reg, theme, options, backup, serve\n"},
      {{"--device", "d1", "frob"}, "vantalo: no command 'frob'; commands: init, reg, theme, options, backup, serve\n"},
      {{"theme", "frob"}, "vantalo: no command 'frob' in `vantalo theme`; commands: adapt, preview, check, use, reference"},
      {{"reg", "frob"}, "vantalo: no command 'frob' in `vantalo reg`; commands: get, set, delete, list"},
      {{}, "vantalo: `vantalo` needs a command: init, reg, theme, options, backup, serve;"},
      {{"backup"}, "vantalo: `vantalo backup` needs a command: save, import"},
  };
  for (const auto& c : cases) {
    RunResult r = RunTool("vantalo", c.args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
    // Exactly one newline: the error is a single line, without the help text after it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST(ScriptsUsage, BenchTakesHelpForHelp) {
  // popen reads standard output alone, so 2>&1 brings error messages into the text that a failure
  // prints.
  const std::string command = std::string(VT_SOURCE_DIR) + "/scripts/bench --help 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[4096];
  // Reads to the end of the output before pclose, so the script is not cut off while it still
  // writes.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  // pclose returns a wait status, not an exit code. WIFEXITED comes first because the exit code
  // has a meaning only after a normal end.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_NE(out.find("scripts/bench [BUILD_DIR] [-- BENCHMARK_ARGS...]"), std::string::npos) << out;
}

}  // namespace
}  // namespace vt::test
