// Running another command of this tool (`vantalo init` for a device of
// another kind) and waiting for it.
#pragma once
#include <string>
#include <vector>

namespace host {

// The path of this tool's own program.
std::string ToolProgram();

// Runs the program with the arguments, its standard input empty and its
// output kept; the exit code, or -1 when it could not be started.
int RunTool(const std::string& program, const std::vector<std::string>& arguments, std::string& output);

}  // namespace host
