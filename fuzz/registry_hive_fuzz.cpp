// The Reg* functions on arbitrary bytes as the hive file: whatever
// registry.db holds, the whole-hive check, opening, enumerating, reading,
// writing and deleting fail cleanly or work.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_device.h"
#include "vt/device.h"
#include "vt/registry.h"

namespace {

namespace fs = std::filesystem;

// Two device folders taken in turn, so that the hive being replaced is never
// the one the process has open.
const std::string& FuzzDevice(size_t run) {
  static const std::vector<std::string> dirs = [] {
    std::vector<std::string> made;
    for (const char* side : {"hive-a", "hive-b"}) made.push_back(MakeFuzzDeviceFolder(side).string());
    return made;
  }();
  return dirs[run % 2];
}

// Walks a key's values and subkeys, a bounded number of them.
void Walk(HKEY key, int depth, int& budget) {
  WCHAR name[256];
  BYTE data[512];
  for (DWORD i = 0; budget > 0; ++i, --budget) {
    DWORD chars = 256, size = sizeof data, type = 0;
    LONG rc = RegEnumValueW(key, i, name, &chars, nullptr, &type, data, &size);
    if (rc == ERROR_NO_MORE_ITEMS || (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA)) break;
    if (rc == ERROR_SUCCESS) {
      DWORD queried = sizeof data;
      RegQueryValueExW(key, name, nullptr, &type, data, &queried);
    }
  }
  for (DWORD i = 0; depth < 8 && budget > 0; ++i, --budget) {
    DWORD chars = 256;
    if (RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY sub = nullptr;
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
      Walk(sub, depth + 1, budget);
      RegCloseKey(sub);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static size_t run = 0;
  const std::string& dir = FuzzDevice(run++);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::error_code ec;
    fs::remove(dir + "/registry.db" + suffix, ec);
  }
  {
    std::ofstream out(dir + "/registry.db", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string error;
  vt::SetHiveSynced(false);  // the file's bytes are under test, not its way to storage
  if (!vt::AttachDevice(dir, error)) std::abort();
  vt::CheckRegistry();
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT, HKEY_USERS}) {
    int budget = 2000;
    Walk(root, 0, budget);
  }
  DWORD value = 1;
  RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"Fuzz\\Key", u"Value", value);
  RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"Fuzz\\Key", u"Value", &value);
  WCHAR text[16];
  RegistryGetString(HKEY_CURRENT_USER, u"ControlPanel\\CellBroadCast\\item0", u"Name", text, 16);
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Fuzz");
  RegFlushKey(HKEY_LOCAL_MACHINE);
  return 0;
}
