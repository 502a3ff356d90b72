// Registry and file helpers shared by the backup tests.
#pragma once
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vt/windows.h"

namespace backup_test {

// Relative to a root handle, so it is passed together with HKEY_LOCAL_MACHINE. A backup shows it
// after that root's name in the section header.
inline constexpr const char16_t* kTodayKey = u"SOFTWARE\\Microsoft\\Today\\Items\\Vantalo";

// Opens the key, creating it when absent, so callers need no separate setup step. An ASSERT
// failing here returns from this helper only: the failure is recorded, but the calling test runs
// on.
inline void SetValue(HKEY root, const std::u16string& key, const std::u16string& name, DWORD type,
                     const void* data, DWORD bytes) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(k, name.c_str(), 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS);
  RegCloseKey(k);
}

inline void SetDword(HKEY root, const std::u16string& key, const std::u16string& name, DWORD value) {
  SetValue(root, key, name, REG_DWORD, &value, sizeof value);
}

inline void SetString(HKEY root, const std::u16string& key, const std::u16string& name, const std::u16string& text) {
  // The size is in bytes and counts the terminator: "News" is stored as (4 + 1) * 2 = 10 bytes.
  // GetString relies on that terminator when it reads the text back.
  SetValue(root, key, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * 2));
}

inline void CreateKey(HKEY root, const std::u16string& key) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(k);
}

// Any failure to open for reading counts as absent, not only a missing key.
inline bool KeyExists(HKEY root, const std::u16string& key) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

// A value as the registry holds it: type and exact bytes.
struct RawValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
};

// Reads in two calls, the first for type and size, the second for the data. A missing key, a
// missing value and a failed read all give nullopt, so callers cannot tell them apart.
inline std::optional<RawValue> GetValue(HKEY root, const std::u16string& key, const std::u16string& name) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return std::nullopt;
  RawValue v;
  DWORD bytes = 0;
  LONG rc = RegQueryValueExW(k, name.c_str(), nullptr, &v.type, nullptr, &bytes);
  if (rc == ERROR_SUCCESS) {
    // The buffer must have its full size before the second call, which takes the same count as its
    // capacity.
    v.bytes.resize(bytes);
    rc = RegQueryValueExW(k, name.c_str(), nullptr, &v.type, v.bytes.data(), &bytes);
  }
  RegCloseKey(k);
  if (rc != ERROR_SUCCESS) return std::nullopt;
  return v;
}

inline std::optional<DWORD> GetDword(HKEY root, const std::u16string& key, const std::u16string& name) {
  auto v = GetValue(root, key, name);
  // The type is checked as well as the size, so four bytes of binary data do not pass for a
  // number.
  if (!v || v->type != REG_DWORD || v->bytes.size() != 4) return std::nullopt;
  DWORD out;
  std::memcpy(&out, v->bytes.data(), 4);
  return out;
}

// The text of a string value; the stored size must count exactly one terminator.
inline std::optional<std::u16string> GetString(HKEY root, const std::u16string& key, const std::u16string& name) {
  auto v = GetValue(root, key, name);
  // At least one whole 16-bit unit is required, which also keeps text.back() valid below.
  if (!v || v->type != REG_SZ || v->bytes.size() < 2 || v->bytes.size() % 2) return std::nullopt;
  std::u16string text(v->bytes.size() / 2, u'\0');
  std::memcpy(text.data(), v->bytes.data(), v->bytes.size());
  if (text.back() != u'\0') return std::nullopt;
  // Only one terminator is dropped. A value stored with two keeps a trailing NUL and so compares
  // unequal to the plain text.
  text.pop_back();
  return text;
}

// Binary mode keeps line endings as stored, so tests can compare exact bytes. A file that cannot
// be opened gives an empty string, just like an empty file.
inline std::string ReadHostFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> FolderEntries(const std::string& hostDir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(hostDir)) names.push_back(e.path().filename().string());
  // Directory iteration has no fixed order. Sorting lets tests compare with a literal list, in
  // byte order: "Vantalo.reg", "Windows", then names starting with "~".
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace backup_test
