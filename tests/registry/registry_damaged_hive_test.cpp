// A hive file that is damaged (cut short, scrambled, not a database at all) is
// outside input like any other: the Reg* calls on it fail with an error or
// work, and a value they report as written reads back as written. The files
// of tests/malformed/registry_hive also seed the hive fuzz target.
#include <filesystem>
#include <string>

#include "device_fixture.h"
#include "vt/registry.h"

namespace {

namespace fs = std::filesystem;

class RegistryDamagedHiveTest : public vt::test::DeviceTest {
 protected:
  // Puts `file` in place of this device's hive and attaches to it afresh.
  void UseHive(const fs::path& file) {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(dir_ + "/registry.db" + suffix);
    fs::copy_file(file, dir_ + "/registry.db");
    std::string error;
    ASSERT_TRUE(vt::AttachDevice(dir_, error)) << error;
  }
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

TEST_F(RegistryDamagedHiveTest, AnIntactHiveOfAFreshDeviceReadsBack) {
  UseHive(fs::path(VT_SOURCE_DIR) / "tests/malformed/registry_hive/fresh_device.db");
  if (HasFatalFailure()) return;
  DWORD enabled = 0;
  ASSERT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Today\\Items\\Vantalo", u"Enabled", &enabled),
            S_OK);
  EXPECT_EQ(enabled, 1u);
}

TEST_F(RegistryDamagedHiveTest, AFileThatIsNoHiveRefusesReadsAndWrites) {
  UseHive(fs::path(VT_SOURCE_DIR) / "tests/malformed/registry_hive/header_only.db");
  if (HasFatalFailure()) return;
  DWORD value = 7;
  EXPECT_NE(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Today\\Items\\Vantalo", u"Enabled", &value),
            S_OK);
  EXPECT_EQ(value, 7u);
  EXPECT_NE(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"Software\\Check", u"Written", 1), S_OK);
}

}  // namespace
