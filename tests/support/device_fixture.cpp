#include "device_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace vt::test {

std::string MakeTempDevice(const DeviceProfile& profile, const std::string& under) {
  std::string base = ((under.empty() ? fs::temp_directory_path() : fs::path(under)) / "vantalo-test-XXXXXX").string();
  std::vector<char> buf(base.begin(), base.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return {};
  std::string dir(buf.data());
  fs::create_directories(dir + "/fs/Windows");
  std::string error;
  WriteProfile(dir, profile, error);
  return dir;
}

std::string MemoryTempFolder() {
  std::error_code ec;
  return fs::is_directory("/dev/shm", ec) ? std::string("/dev/shm") : fs::temp_directory_path().string();
}

// An empty name means that there is no device yet, as in the first UseProfile of a test. With the
// error code, remove_all reports a failure there and does not throw it.
void RemoveTree(const std::string& dir) {
  std::error_code ec;
  if (!dir.empty()) fs::remove_all(dir, ec);
}

std::string ReadHostFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteHostFile(const std::string& hostPath, const std::string& bytes) {
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void DeviceTest::SetUp() { UseProfile(DeviceProfile{}); }

void DeviceTest::TearDown() { RemoveTree(dir_); }

void DeviceTest::UseProfile(const DeviceProfile& profile) {
  RemoveTree(dir_);
  dir_ = MakeTempDevice(profile);
  ASSERT_FALSE(dir_.empty());
  std::string error;
  ASSERT_TRUE(AttachDevice(dir_, error)) << error;
}

// Turns "\Windows\a.txt" into dir_ + "/fs/Windows/a.txt"; leading separators are dropped so that
// the join has just one.
std::string DeviceTest::HostPath(const std::string& devicePath) const {
  std::string rel = devicePath;
  for (char& c : rel)
    if (c == '\\') c = '/';
  while (!rel.empty() && rel.front() == '/') rel.erase(rel.begin());
  return dir_ + "/fs/" + rel;
}

void DeviceTest::PutFile(const std::string& devicePath, const std::string& bytes) {
  std::string host = HostPath(devicePath);
  fs::create_directories(fs::path(host).parent_path());
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads from the current offset to the end, so callers rewind first.
static std::string ReadAll(int fd) {
  std::string out;
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  return out;
}

RunResult RunTool(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::string>& env, const std::string& input) {
  RunResult result;
  std::string path = std::string(VT_BIN_DIR) + "/" + program;
  // Output goes through temporary files so that large outputs cannot block.
  char outName[] = "/tmp/vt-run-out-XXXXXX";
  char errName[] = "/tmp/vt-run-err-XXXXXX";
  char inName[] = "/tmp/vt-run-in-XXXXXX";
  int outFd = mkstemp(outName), errFd = mkstemp(errName), inFd = mkstemp(inName);
  if (write(inFd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) return result;
  // The child inherits this offset; without the rewind it would start at the end and read nothing.
  lseek(inFd, 0, SEEK_SET);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(inFd, 0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    // putenv keeps the pointer, not a copy; the strings live until execv. It runs in the child, so
    // the test's own environment stays as it was.
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The child's writes moved this shared offset to the end of the output.
  lseek(outFd, 0, SEEK_SET);
  lseek(errFd, 0, SEEK_SET);
  result.out = ReadAll(outFd);
  result.err = ReadAll(errFd);
  close(outFd);
  close(errFd);
  close(inFd);
  unlink(outName);
  unlink(errName);
  unlink(inName);
  return result;
}

RunResult ToolDeviceTest::Vantalo(std::vector<std::string> args) {
  // The device option goes before the subcommand, which is the first of the caller's arguments.
  args.insert(args.begin(), {"--device", dir_});
  return RunTool("vantalo", args);
}

void ToolDeviceTest::Init(const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"init"};
  args.insert(args.end(), extra.begin(), extra.end());
  RunResult r = Vantalo(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
}

}  // namespace vt::test
