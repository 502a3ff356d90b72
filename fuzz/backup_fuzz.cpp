// ReadBackupFile on arbitrary bytes written to a device file. Seeds:
// tests/malformed/backup/.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "backup/backup_file.h"
#include "fuzz_device.h"
#include "vt/device.h"
#include "vt/windows.h"

namespace {

void AttachFuzzDevice() {
  static bool attached = [] {
    const auto dir = MakeFuzzDeviceFolder("backup");
    std::string error;
    vt::WriteProfile(dir.string(), vt::DeviceProfile{}, error);
    vt::SetHiveSynced(false);  // thousands of commits a second, none of them waiting for storage
    return vt::AttachDevice(dir.string(), error);
  }();
  if (!attached) std::abort();
}

// Keeps the hive small across runs: every key an input created goes again.
void ClearRoot(HKEY root) {
  WCHAR name[256];
  for (;;) {
    DWORD chars = 256;
    // Index 0 every time, because a deletion moves the remaining keys down. A failed deletion must
    // return, or the same key would come up forever.
    if (RegEnumKeyExW(root, 0, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return;
    if (RegDeleteKeyW(root, name) != ERROR_SUCCESS) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AttachFuzzDevice();
  HANDLE file = CreateFileW(u"\\Fuzz.reg", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) std::abort();
  DWORD written = 0;
  WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(file);
  ReadBackupFile(u"\\Fuzz.reg");
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT, HKEY_USERS}) ClearRoot(root);
  return 0;
}
