/*
 * Reads a device's registry into one sorted map by a depth-first walk from four root keys.
 * TakeHiveSnapshot attaches the process to the device before it touches a root, then AddKey fills
 * the same map at every level. The first failure ends the whole walk with its reason in error, so
 * a partial map is not returned.
 */
#include "hive_snapshot.h"

#include <vector>

#include "vt/device.h"
#include "vt/registry.h"

namespace vt::test {
namespace {

// Walks a key and its subkeys; false when the hive reports anything but the
// end of a list.
bool AddKey(HKEY key, const std::string& path, HiveSnapshot& out, std::string& error) {
  // A value over 64 KiB fails the walk with its error code rather than being cut short.
  std::vector<BYTE> data(1 << 16);
  for (DWORD index = 0;; ++index) {
    WCHAR name[260];
    // Both sizes go in as the room available and come back as the length used, so they are set
    // anew for each value.
    DWORD nameChars = 260, type = 0, size = static_cast<DWORD>(data.size());
    LONG rc = RegEnumValueW(key, index, name, &nameChars, nullptr, &type, data.data(), &size);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) {
      error = "value " + std::to_string(index) + " of " + path + ": error " + std::to_string(rc);
      return false;
    }
    out[path + "|" + ToUtf8(std::u16string_view(name, nameChars))] = ValueEntry(type, data.data(), size);
  }
  for (DWORD index = 0;; ++index) {
    WCHAR name[260];
    DWORD nameChars = 260;
    LONG rc = RegEnumKeyExW(key, index, name, &nameChars, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    HKEY sub = nullptr;
    if (rc != ERROR_SUCCESS || RegOpenKeyExW(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) {
      error = "subkey " + std::to_string(index) + " of " + path + " does not open";
      return false;
    }
    const std::string subPath = path + "\\" + ToUtf8(std::u16string_view(name, nameChars));
    out[subPath] = "";
    bool ok = AddKey(sub, subPath, out, error);
    // Closed before the result is checked, so a failure deep in the tree still releases each
    // subkey on the way up.
    RegCloseKey(sub);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// The type is written in decimal and each byte as two hex digits, high half first: type 4 with
// bytes 01 00 00 00 gives "4:01000000".
std::string ValueEntry(unsigned long type, const unsigned char* data, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = std::to_string(type) + ":";
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

std::optional<HiveSnapshot> TakeHiveSnapshot(const std::string& dir, std::string& error) {
  if (!AttachDevice(dir, error)) return std::nullopt;
  HiveSnapshot all;
  const std::pair<HKEY, const char*> roots[] = {{HKEY_LOCAL_MACHINE, "HKLM"},
                                                {HKEY_CURRENT_USER, "HKCU"},
                                                {HKEY_CLASSES_ROOT, "HKCR"},
                                                {HKEY_USERS, "HKU"}};
  for (auto [root, name] : roots)
    if (!AddKey(root, name, all, error)) return std::nullopt;
  return all;
}

}  // namespace vt::test
