// A hive file that is damaged (cut short, scrambled, not a database at all) is
// outside input like any other: the Reg* calls on it fail with an error or
// work, and a value they report as written reads back as written. A hive of
// an older version is outside input too: it is brought up to date. The files
// of tests/malformed/registry_hive also seed the hive fuzz target.
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "registry/internal.h"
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

int g_lockCalls = 0;
void CountLockCall(HREGNOTIFY, DWORD, const PBYTE, const UINT) { ++g_lockCalls; }

// A fixture is read as an unchanging file, so that no log or index file is
// made beside it in the source tree; a live hive is read with its log.
int UserVersion(const std::string& file, bool fixture) {
  sqlite3* db = nullptr;
  int version = -1;
  const std::string uri = "file:" + file + (fixture ? "?immutable=1" : "");
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return version;
}

// A hive of the first version, without the change log, is brought up to date
// as it opens: its values stay, and a change another process undoes before
// the poll is reported.
TEST_F(RegistryDamagedHiveTest, AHiveOfTheFirstVersionIsMigratedInPlace) {
  const fs::path first = fs::path(VT_SOURCE_DIR) / "tests/malformed/registry_hive/fresh_device.db";
  ASSERT_EQ(UserVersion(first.string(), true), 1);
  UseHive(first);
  if (HasFatalFailure()) return;
  DWORD enabled = 0;
  EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Today\\Items\\Vantalo", u"Enabled", &enabled),
            S_OK);
  EXPECT_EQ(enabled, 1u);
  EXPECT_EQ(UserVersion(devices_.back() + "/registry.db", false), 2);

  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State", u"Lock", 0), S_OK);
  HREGNOTIFY notify = 0;
  ASSERT_EQ(RegistryNotifyCallback(HKEY_LOCAL_MACHINE, u"System\\State", u"Lock", CountLockCall, 0, nullptr, &notify),
            S_OK);
  for (const char* data : {"dword:1", "dword:0"}) {
    auto run = vt::test::RunTool(
        "vantalo", {"--device", devices_.back(), "reg", "set", "HKLM\\System\\State", "Lock", data});
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  VtPollRegistryNotifications();
  EXPECT_EQ(g_lockCalls, 1);
  RegistryCloseNotification(notify);
}

}  // namespace
