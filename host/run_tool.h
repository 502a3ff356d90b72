// Starting programs from the tool: another command of this tool (`vantalo
// init` for a device of another kind, the device process of `vantalo serve`)
// or the user's browser.
#pragma once
#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace host {

// Starts argv[0] (looked up on PATH with searchPath) with the arguments and
// the file actions given; the child's signals are unblocked, whatever this
// process blocks for its own threads. The process id, or -1 with errno set.
pid_t StartProgram(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions, bool searchPath);

// The path of this tool's own program.
std::string ToolProgram();

// Runs the program with the arguments, its standard input empty and its
// output kept; the exit code, or -1 when it could not be started.
int RunTool(const std::string& program, const std::vector<std::string>& arguments, std::string& output);

}  // namespace host
