// A fresh device folder per test, attached to this process, removed afterwards.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vt/device.h"
#include "vt/module.h"

namespace vt::test {

// A 480 x 640 screen at 192 dpi, its work area ending at 588.
inline DeviceProfile VgaProfile() {
  DeviceProfile profile;
  profile.screenWidth = 480;
  profile.screenHeight = 640;
  profile.dpi = 192;
  profile.workAreaBottom = 588;
  return profile;
}

// Creates an empty device folder (profile and fs/ only) under `under`, by
// default the temp dir.
std::string MakeTempDevice(const DeviceProfile& profile = {}, const std::string& under = {});
// A folder in memory (/dev/shm) where the host has one, else the temp dir:
// for trials that write and sync a great deal.
std::string MemoryTempFolder();
void RemoveTree(const std::string& dir);
// A host file's bytes (empty when it cannot be read), and writing them whole.
std::string ReadHostFile(const std::string& hostPath);
void WriteHostFile(const std::string& hostPath, const std::string& bytes);

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Re-creates the device with another profile and attaches to it.
  void UseProfile(const DeviceProfile& profile);
  // Writes a file into the device's fs/ (device path with backslashes).
  void PutFile(const std::string& devicePath, const std::string& bytes);
  std::string HostPath(const std::string& devicePath) const;
  std::string dir_;
};

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs a built program of build/bin (for example "vantalo") with arguments and
// an optional environment addition; stdin is empty unless given.
RunResult RunTool(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::string>& env = {}, const std::string& input = "");

// A fresh device folder per test that the tools drive (not attached to the
// test process): `vantalo --device DIR ...` and `vantalo init`.
class ToolDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDevice(); }
  void TearDown() override { RemoveTree(dir_); }
  RunResult Vantalo(std::vector<std::string> args);
  // `vantalo init` with extra options; a failure fails the test.
  void Init(const std::vector<std::string>& extra = {});
  std::string dir_;
};

// An export of a loaded library by ordinal, as the function type F (through
// void (*)(): FARPROC stands for every signature).
template <typename F>
F ExportAs(HMODULE module, WORD ordinal) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddressW(module, MAKEINTRESOURCE(ordinal))));
}

}  // namespace vt::test
