// The hive's record of removals, which tells a poller that a value it saw went
// even when the same data came back: every value of a deleted key tree is on
// record under its own path, and a removal stays on record however many rows
// of other tables the process wrote since.
#include <filesystem>
#include <string>

#include "device_fixture.h"
#include "registry/hive.h"
#include "registry/internal.h"
#include "vt/device.h"
#include "vt/registry.h"

namespace {

int64_t LastRemoval(std::u16string_view keyPath, std::u16string_view name) {
  auto lock = vt::reg::HiveLock();
  int64_t sequence = -1;
  EXPECT_EQ(vt::reg::OpenHive(), ERROR_SUCCESS);
  EXPECT_EQ(vt::reg::LastRemoval(keyPath, name, sequence), ERROR_SUCCESS);
  return sequence;
}

void SetDword(LPCWSTR key, LPCWSTR name, DWORD value) {
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, key, name, value), S_OK);
}

class HiveTest : public vt::test::DeviceTest {};

TEST_F(HiveTest, ADeletedTreeRecordsEveryValueAtItsPath) {
  SetDword(u"Tree", u"Top", 1);
  SetDword(u"Tree\\Branch\\Leaf", u"Deep", 2);
  SetDword(u"Tree\\Other", u"Side", 3);
  SetDword(u"TreeSibling", u"Kept", 4);
  ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Tree"), ERROR_SUCCESS);
  struct Case {
    std::u16string_view path, name;
    bool recorded;
  };
  const Case cases[] = {
      // path                                         name      recorded
      {u"hkey_local_machine\\tree", u"Top", true},
      {u"hkey_local_machine\\tree\\branch\\leaf", u"DEEP", true},
      {u"hkey_local_machine\\tree\\other", u"side", true},
      {u"hkey_local_machine\\treesibling", u"Kept", false},
      {u"hkey_local_machine\\tree\\branch", u"Deep", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
    EXPECT_EQ(LastRemoval(c.path, c.name) > 0, c.recorded);
  }
}

// The record keeps the latest removals by their own numbering: rows of
// values written since, and a key deleted without values, take none away.
TEST_F(HiveTest, ARemovalStaysOnRecordWhateverWasWrittenSince) {
  SetDword(u"State", u"Lock", 1);
  ASSERT_EQ(RegistryDeleteValue(HKEY_LOCAL_MACHINE, u"State", u"Lock"), S_OK);
  const int64_t removed = LastRemoval(u"hkey_local_machine\\state", u"lock");
  ASSERT_GT(removed, 0);
  HKEY empty = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Empty", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &empty, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(empty);
  HKEY many = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Many", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &many, nullptr),
            ERROR_SUCCESS);
  for (DWORD i = 0; i < 17000; ++i) {
    const std::u16string name = u"v" + vt::FromUtf8(std::to_string(i));
    ASSERT_EQ(RegSetValueExW(many, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), sizeof i),
              ERROR_SUCCESS);
  }
  RegCloseKey(many);
  ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Empty"), ERROR_SUCCESS);
  EXPECT_EQ(LastRemoval(u"hkey_local_machine\\state", u"lock"), removed);
}

// A fuzz target's hive in memory: changes and flushes work as on the file,
// nothing reaches the device folder, and the file's hive is back, as it was,
// once the memory is let go.
TEST_F(HiveTest, AHiveInMemoryLeavesTheFileAlone) {
  SetDword(u"Kept", u"OnFile", 1);
  ASSERT_EQ(RegFlushKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
  const auto file = std::filesystem::path(dir_) / "registry.db";
  const auto bytes = std::filesystem::file_size(file);

  vt::KeepHiveInMemory(true);
  DWORD value = 0;
  EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"Kept", u"OnFile", &value), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) << "starts empty";
  SetDword(u"Tree\\Branch", u"InMemory", 2);
  ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Tree\\Gone"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegFlushKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
  EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"Tree\\Branch", u"InMemory", &value), S_OK);
  EXPECT_EQ(value, 2u);
  EXPECT_EQ(std::filesystem::file_size(file), bytes);
  EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));

  vt::KeepHiveInMemory(false);
  EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"Tree\\Branch", u"InMemory", &value), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  ASSERT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"Kept", u"OnFile", &value), S_OK);
  EXPECT_EQ(value, 1u);
}

}  // namespace
