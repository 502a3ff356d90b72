// Several processes on one hive: concurrent writers lose nothing, and a
// writer killed at any moment leaves a hive that opens with every value it
// had committed. Each process opens the hive itself after fork(), as
// separate programs do; the test process never opens it, so that no
// connection is carried across a fork.
#include <poll.h>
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
    auto keep = [&](int i) {
      committed.push_back("t" + std::to_string(trial) + "_" + std::to_string(i) + "=" + std::to_string(i));
    };
    // The kill comes after the first commit, however slowly the writer starts
    // (under an emulator the delay alone could run out before it).
    int i = 0;
    ASSERT_EQ(read(report[0], &i, sizeof i), static_cast<ssize_t>(sizeof i)) << "the writer never committed";
    keep(i);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
    kill(writer, SIGKILL);
    EXPECT_EQ(ExitCodeOf(writer), 128 + SIGKILL) << "the writer ended before it was killed";
    while (read(report[0], &i, sizeof i) == sizeof i) keep(i);
    close(report[0]);
    size_t found = 0;
    ASSERT_EQ(CheckInChild(committed, found), 0) << "the hive failed to open or lost a committed value";
    EXPECT_GE(found, committed.size());
  }
  EXPECT_GT(committed.size(), 20u) << "the writers hardly ran: the trials proved little";
}

// A report from a child through a pipe, or -1 when the child closed it.
int ReadReport(int fd) {
  int value = -1;
  return read(fd, &value, sizeof value) == sizeof value ? value : -1;
}

TEST_F(RegistryProcessesTest, AWriterKilledWithAKeyOpenKeepsWhatItClosed) {
  std::mt19937 random(20070315);
  std::vector<std::string> closed;
  for (int trial = 0; trial < 10; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t writer = Spawn([&] {
      close(report[0]);
      HKEY key = nullptr;
      if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kShared, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
          ERROR_SUCCESS)
        return 1;
      DWORD data = static_cast<DWORD>(trial);
      std::u16string name = Name("closed" + std::to_string(trial));
      if (RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&data), 4) != ERROR_SUCCESS ||
          RegCloseKey(key) != ERROR_SUCCESS)
        return 2;
      if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kShared, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
          ERROR_SUCCESS)
        return 3;
      for (DWORD i = 0;; ++i) {
        name = Name("open" + std::to_string(trial) + "_" + std::to_string(i));
        if (RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&i), 4) != ERROR_SUCCESS) return 4;
        if (i == 0 && write(report[1], &trial, sizeof trial) != sizeof trial) return 5;
      }
    });
    close(report[1]);
    ASSERT_EQ(ReadReport(report[0]), trial) << "the writer failed before its key was left open";
    closed.push_back("closed" + std::to_string(trial) + "=" + std::to_string(trial));
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
    kill(writer, SIGKILL);
    EXPECT_EQ(ExitCodeOf(writer), 128 + SIGKILL) << "the writer ended before it was killed";
    close(report[0]);
    // The open key's values may be there or not, but each one that is holds
    // its number (CheckInChild reads every value) and the hive opens.
    size_t found = 0;
    ASSERT_EQ(CheckInChild(closed, found), 0) << "the hive failed to open or lost a closed value";
  }
}

TEST_F(RegistryProcessesTest, AnOpenKeysChangesShowElsewhereOnceClosed) {
  int report[2], go[2];
  ASSERT_EQ(pipe(report), 0);
  ASSERT_EQ(pipe(go), 0);
  pid_t writer = Spawn([&] {
    close(report[0]);
    close(go[1]);
    HKEY key = nullptr, other = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kShared, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      return 1;
    DWORD data = 7, read = 0, size = 4;
    if (RegSetValueExW(key, u"pending", 0, REG_DWORD, reinterpret_cast<BYTE*>(&data), 4) != ERROR_SUCCESS) return 2;
    // The process itself reads its open changes through any handle.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kShared, 0, KEY_READ, &other) != ERROR_SUCCESS ||
        RegQueryValueExW(other, u"pending", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size) != ERROR_SUCCESS ||
        read != 7)
      return 3;
    int step = 1;
    if (write(report[1], &step, sizeof step) != sizeof step) return 4;
    char ignored;
    if (::read(go[0], &ignored, 1) != 0) return 5;  // the test closes `go` when it has looked
    if (RegCloseKey(other) != ERROR_SUCCESS) return 6;
    step = 2;
    if (write(report[1], &step, sizeof step) != sizeof step) return 7;
    return RegCloseKey(key) == ERROR_SUCCESS ? 0 : 8;
  });
  close(report[1]);
  close(go[0]);
  ASSERT_EQ(ReadReport(report[0]), 1);
  size_t found = 99;
  EXPECT_EQ(CheckInChild({}, found), 0);
  EXPECT_EQ(found, 0u) << "another process saw a change before any of its keys was closed";
  close(go[1]);
  EXPECT_EQ(ReadReport(report[0]), 2);
  EXPECT_EQ(CheckInChild({"pending=7"}, found), 0) << "closing a handle did not commit";
  close(report[0]);
  EXPECT_EQ(ExitCodeOf(writer), 0);
}

// A writer that keeps one key open and writes without pause still lets
// another process write: its transaction commits at a bound. Without the
// bound the second writer would wait for the whole first run.
TEST_F(RegistryProcessesTest, AWriterThatNeverClosesLetsAnotherWriterIn) {
  constexpr int kOthers = 40;
  int stop[2], started[2];
  ASSERT_EQ(pipe(stop), 0);
  ASSERT_EQ(pipe(started), 0);
  pid_t busy = Spawn([&] {
    close(stop[1]);
    close(started[0]);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Busy", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
      return 1;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (DWORD i = 0; std::chrono::steady_clock::now() < until; ++i) {
      std::u16string name = Name("v" + std::to_string(i % 1000));
      if (RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&i), 4) != ERROR_SUCCESS) return 2;
      if (i == 0 && write(started[1], &i, sizeof i) != sizeof i) return 3;
      pollfd done{stop[0], POLLIN, 0};
      if (i % 64 == 0 && poll(&done, 1, 0) > 0) return RegCloseKey(key) == ERROR_SUCCESS ? 0 : 4;
    }
    return 5;  // never told to stop: the other writer never got through
  });
  close(stop[0]);
  close(started[1]);
  ASSERT_EQ(ReadReport(started[0]), 0);
  pid_t other = Spawn([] {
    for (int i = 0; i < kOthers; ++i) {
      std::u16string name = Name("o" + std::to_string(i));
      if (RegistrySetDWORD(HKEY_LOCAL_MACHINE, kShared, name.c_str(), static_cast<DWORD>(i)) != S_OK) return 1;
    }
    return 0;
  });
  EXPECT_EQ(ExitCodeOf(other), 0) << "the second writer saw a failure";
  close(stop[1]);
  EXPECT_EQ(ExitCodeOf(busy), 0) << "the busy writer failed or kept the other out for its whole run";
  close(started[0]);
  std::vector<std::string> expected;
  for (int i = 0; i < kOthers; ++i) expected.push_back("o" + std::to_string(i) + "=" + std::to_string(i));
  size_t found = 0;
  EXPECT_EQ(CheckInChild(expected, found), 0);
  EXPECT_EQ(found, static_cast<size_t>(kOthers));
}

}  // namespace
