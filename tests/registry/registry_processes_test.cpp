// Several processes on one hive: concurrent writers lose nothing, and a
// writer killed at any moment leaves a hive that opens with every value it
// had committed. Each process opens the hive itself after fork(), as
// separate programs do; the test process never opens it, so that no
// connection is carried across a fork.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "device_fixture.h"
#include "vt/registry.h"

namespace {

constexpr LPCWSTR kShared = u"Software\\Shared";

std::u16string Name(const std::string& text) { return vt::FromUtf8(text); }

// Runs `body` in a child process and returns its pid; the child's exit code
// is what body returns.
template <class Body>
pid_t Spawn(Body body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  return pid;
}

int ExitCodeOf(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Counts in a fresh process the values of kShared whose data equals their
// number, and checks that each of `expected` is among them.
int CheckInChild(const std::vector<std::string>& expected, size_t& found) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  pid_t pid = Spawn([&] {
    close(pipeFds[0]);
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kShared, 0, KEY_READ, &key);
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return 10;
    std::set<std::string> present;
    for (DWORD i = 0; key; ++i) {
      WCHAR name[64];
      DWORD chars = 64, data = 0, size = 4, type = 0;
      rc = RegEnumValueW(key, i, name, &chars, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
      if (rc == ERROR_NO_MORE_ITEMS) break;
      if (rc != ERROR_SUCCESS || type != REG_DWORD) return 11;
      present.insert(vt::ToUtf8(std::u16string_view(name, chars)) + "=" + std::to_string(data));
    }
    for (const std::string& e : expected)
      if (!present.count(e)) return 12;
    size_t n = present.size();
    if (write(pipeFds[1], &n, sizeof n) != sizeof n) return 13;
    return 0;
  });
  close(pipeFds[1]);
  found = 0;
  if (read(pipeFds[0], &found, sizeof found) != sizeof found) found = 0;
  close(pipeFds[0]);
  return ExitCodeOf(pid);
}

class RegistryProcessesTest : public vt::test::DeviceTest {};

TEST_F(RegistryProcessesTest, TwoWritersAtOnceLoseNoValue) {
  constexpr int kEach = 200;
  int start[2];  // both writers wait until it closes, then go at once
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> writers;
  for (int w = 0; w < 2; ++w) {
    writers.push_back(Spawn([w, &start] {
      close(start[1]);
      char ignored;
      if (read(start[0], &ignored, 1) != 0) return 3;
      for (int i = 0; i < kEach; ++i) {
        std::u16string name = Name("w" + std::to_string(w) + "_" + std::to_string(i));
        if (RegistrySetDWORD(HKEY_LOCAL_MACHINE, kShared, name.c_str(), static_cast<DWORD>(i)) != S_OK) return 1;
      }
      return 0;
    }));
  }
  close(start[0]);
  close(start[1]);
  for (pid_t pid : writers) EXPECT_EQ(ExitCodeOf(pid), 0) << "a writer saw a failure";
  std::vector<std::string> expected;
  for (int w = 0; w < 2; ++w)
    for (int i = 0; i < kEach; ++i) expected.push_back("w" + std::to_string(w) + "_" + std::to_string(i) + "=" + std::to_string(i));
  size_t found = 0;
  EXPECT_EQ(CheckInChild(expected, found), 0);
  EXPECT_EQ(found, 2u * kEach);
}

TEST_F(RegistryProcessesTest, AWriterKilledAtAnyMomentKeepsItsCommits) {
  std::mt19937 random(20071315);
  std::vector<std::string> committed;
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t writer = Spawn([&] {
      close(report[0]);
      for (int i = 0;; ++i) {
        std::u16string name = Name("t" + std::to_string(trial) + "_" + std::to_string(i));
        if (RegistrySetDWORD(HKEY_LOCAL_MACHINE, kShared, name.c_str(), static_cast<DWORD>(i)) != S_OK) return 1;
        if (i % 8 == 0) RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Scratch");  // larger commits too
        else RegistrySetString(HKEY_LOCAL_MACHINE, u"Software\\Scratch", name.c_str(), u"some text to write");
        // Reported only once committed.
        if (write(report[1], &i, sizeof i) != sizeof i) return 2;
      }
    });
    close(report[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
    kill(writer, SIGKILL);
    EXPECT_EQ(ExitCodeOf(writer), 128 + SIGKILL) << "the writer ended before it was killed";
    int i = 0;
    while (read(report[0], &i, sizeof i) == sizeof i)
      committed.push_back("t" + std::to_string(trial) + "_" + std::to_string(i) + "=" + std::to_string(i));
    close(report[0]);
    size_t found = 0;
    ASSERT_EQ(CheckInChild(committed, found), 0) << "the hive failed to open or lost a committed value";
    EXPECT_GE(found, committed.size());
  }
  EXPECT_GT(committed.size(), 20u) << "the writers hardly ran: the trials proved little";
}

}  // namespace
