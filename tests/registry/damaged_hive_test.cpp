// A hive file that is damaged (cut short, scrambled, not a database at all) is
// outside input like any other: the Reg* calls on it fail with an error or
// work, and a value they report as written reads back as written. The files
// of tests/malformed/registry_hive also seed the hive fuzz target.
#include <filesystem>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "vt/registry.h"

namespace {

namespace fs = std::filesystem;

class RegistryDamagedHiveTest : public vt::test::DeviceTest {
 protected:
  // Attaches to a device of its own whose hive is a copy of `file`: the
  // hive a process has open stays open, so a file is never swapped under it.
  void UseHive(const fs::path& file) {
    devices_.push_back(vt::test::MakeTempDevice());
    fs::copy_file(file, devices_.back() + "/registry.db");
    std::string error;
    ASSERT_TRUE(vt::AttachDevice(devices_.back(), error)) << error;
  }
  void TearDown() override {
    vt::test::DeviceTest::TearDown();
    for (const std::string& dir : devices_) vt::test::RemoveTree(dir);
  }
  std::vector<std::string> devices_;
};

TEST_F(RegistryDamagedHiveTest, EveryDamagedHiveFailsCleanlyOrWorks) {
  const fs::path folder = fs::path(VT_SOURCE_DIR) / "tests/malformed/registry_hive";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    UseHive(entry.path());
    if (HasFatalFailure()) return;
    DWORD value = 0;
    RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Today\\Items\\Vantalo", u"Enabled", &value);
    if (RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"Software\\Check", u"Written", 0x1234) == S_OK) {
      DWORD back = 0;
      EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"Software\\Check", u"Written", &back), S_OK);
      EXPECT_EQ(back, 0x1234u) << "a write reported as done did not read back";
    }
    RegFlushKey(HKEY_LOCAL_MACHINE);
  }
  EXPECT_GE(files, 5);
}

// The two ends: a fresh device's hive works whole, a file that is no hive
// refuses every read and write and leaves the caller's output alone.
TEST_F(RegistryDamagedHiveTest, AnIntactHiveWorksAndAFileThatIsNoHiveRefusesAll) {
  struct Case {
    const char* file;
    bool works;
  };
  for (const Case& c : {Case{"fresh_device.db", true}, Case{"header_only.db", false}}) {
    SCOPED_TRACE(c.file);
    UseHive(fs::path(VT_SOURCE_DIR) / "tests/malformed/registry_hive" / c.file);
    if (HasFatalFailure()) return;
    DWORD enabled = 7;
    HRESULT read =
        RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Today\\Items\\Vantalo", u"Enabled", &enabled);
    EXPECT_EQ(read == S_OK, c.works);
    EXPECT_EQ(enabled, c.works ? 1u : 7u);
    EXPECT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"Software\\Check", u"Written", 1) == S_OK, c.works);
  }
}

}  // namespace
