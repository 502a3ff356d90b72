// When changes commit and what a failed commit reports. A file size limit
// makes the commit's log write fail, as a full storage card would.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "device_fixture.h"
#include "vt/kernel.h"
#include "vt/registry.h"

namespace {

constexpr LPCWSTR kKey = u"Software\\Commit";

class RegistryCommitTest : public vt::test::DeviceTest {
 protected:
  HKEY Create() {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
  }
  LONG SetBig(HKEY key, LPCWSTR name) {
    std::vector<BYTE> big(512 * 1024, 0x5a);  // held in the page cache until the commit
    return RegSetValueExW(key, name, 0, REG_BINARY, big.data(), static_cast<DWORD>(big.size()));
  }
  // From now on no file may grow past a little above what the hive holds.
  void LimitFileSize() {
    signal(SIGXFSZ, SIG_IGN);
    namespace fs = std::filesystem;
    std::error_code ignored;
    uintmax_t largest = std::max(fs::file_size(dir_ + "/registry.db", ignored),
                                 fs::file_size(dir_ + "/registry.db-wal", ignored));
    if (largest == static_cast<uintmax_t>(-1)) largest = 0;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
    rlimit limited = saved_;
    limited.rlim_cur = static_cast<rlim_t>(largest + 64 * 1024);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  }
  void Unlimit() { ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved_), 0); }
  LONG Query(HKEY key, LPCWSTR name) {
    DWORD size = 0;
    return RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size);
  }
  rlimit saved_{};
};

TEST_F(RegistryCommitTest, AFailedCommitAtCloseIsItsResult) {
  HKEY key = Create();
  DWORD one = 1;
  ASSERT_EQ(RegSetValueExW(key, u"kept", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  key = Create();
  LimitFileSize();
  ASSERT_EQ(SetBig(key, u"big"), ERROR_SUCCESS);  // joins the open transaction: nothing written yet
  EXPECT_NE(RegCloseKey(key), ERROR_SUCCESS) << "a commit that could not be written was reported as done";
  Unlimit();
  key = Create();
  EXPECT_EQ(Query(key, u"big"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Query(key, u"kept"), ERROR_SUCCESS);
  ASSERT_EQ(SetBig(key, u"big"), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS) << "the hive did not recover once there was room";
}

// At a wait point nobody can be told, so the next registry call fails once.
TEST_F(RegistryCommitTest, AFailedCommitAtAWaitPointFailsTheNextCall) {
  HKEY key = Create();
  LimitFileSize();
  ASSERT_EQ(SetBig(key, u"big"), ERROR_SUCCESS);
  Sleep(0);
  Unlimit();
  EXPECT_NE(Query(key, u"big"), ERROR_SUCCESS) << "the lost change went unreported";
  EXPECT_EQ(Query(key, u"big"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

}  // namespace
