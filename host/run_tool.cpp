/*
 * Starts child programs with posix_spawn and, in RunTool, collects what they print. RunTool joins
 * the child's output and error streams in one pipe, reads it to the end and only then waits for
 * the exit code.
 */
#include "run_tool.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

extern char** environ;

namespace host {

std::string ToolProgram() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("vantalo") : self.string();
}

pid_t StartProgram(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions, bool searchPath) {
  // The spawn calls want mutable char pointers ended by a null; they point into this copy, which
  // must stay unchanged until the spawn.
  std::vector<std::string> copy = argv;
  std::vector<char*> pointers;
  for (std::string& a : copy) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int failed = searchPath ? posix_spawnp(&pid, copy[0].c_str(), actions, &attributes, pointers.data(), environ)
                                : posix_spawn(&pid, copy[0].c_str(), actions, &attributes, pointers.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) {
    // posix_spawn returns its error code instead of setting errno.
    errno = failed;
    return -1;
  }
  return pid;
}

int RunTool(const std::string& program, const std::vector<std::string>& arguments, std::string& output) {
  int pipeFds[2];
  // Close-on-exec drops the child's original pipe ends, while the copies made by dup2 stay open.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const pid_t pid = StartProgram(argv, &actions, false);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (pid < 0) {
    ::close(pipeFds[0]);
    return -1;
  }
  char buffer[4096];
  // End of file comes only when no write end is left open, hence the parent closed its own above.
  for (;;) {
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Reading goes on past the limit, or a talkative child would block on a full pipe. The last
    // append may overshoot 65536 by up to 4095 bytes.
    if (output.size() < 64 * 1024) output.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal has no exit code and also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace host
