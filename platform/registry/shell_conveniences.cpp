// The shell's registry conveniences: one value by root, key path and name.
// Failures come back as HRESULTs of the registry's error codes; a failed read
// leaves the caller's output as it was.
#include <cstring>
#include <string>
#include <vector>

#include "vt/registry.h"

namespace {

HRESULT FromError(LONG rc) { return rc == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(rc); }

// No exception leaves an export: running out of memory is an error code.
template <class Body>
HRESULT GuardedHr(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// Closes an open key when it goes out of scope.
struct KeyHolder {
  HKEY key = nullptr;
  ~KeyHolder() {
    if (key) RegCloseKey(key);
  }
};

// Closing commits: a write is reported done only once it is.
LONG CloseAfter(KeyHolder& key, LONG rc) {
  LONG closed = RegCloseKey(key.key);
  key.key = nullptr;
  return rc != ERROR_SUCCESS ? rc : closed;
}

constexpr DWORD kFirstReadBytes = 256;

LONG ReadRaw(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD& type, std::vector<BYTE>& data) {
  KeyHolder key;
  LONG rc = RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE, &key.key);
  if (rc != ERROR_SUCCESS) return rc;
  // Most values fit the first try; a longer one is read again at the size it
  // reported, and again if another process grew it in between.
  DWORD size = kFirstReadBytes;
  do {
    data.resize(size);
    rc = RegQueryValueExW(key.key, valueName, nullptr, &type, data.data(), &size);
  } while (rc == ERROR_MORE_DATA);
  if (rc == ERROR_SUCCESS) data.resize(size);
  return CloseAfter(key, rc);
}

LONG WriteRaw(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD type, const BYTE* data, DWORD size) {
  KeyHolder key;
  LONG rc = RegCreateKeyExW(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key.key,
                            nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  return CloseAfter(key, RegSetValueExW(key.key, valueName, 0, type, data, size));
}

}  // namespace

extern "C" {

HRESULT RegistryGetDWORD(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD* data) {
  return GuardedHr([&]() -> HRESULT {
    if (!data) return E_INVALIDARG;
    DWORD type = 0;
    std::vector<BYTE> bytes;
    LONG rc = ReadRaw(root, subKey, valueName, type, bytes);
    if (rc != ERROR_SUCCESS) return FromError(rc);
    if (type != REG_DWORD || bytes.size() != sizeof(DWORD)) return E_INVALIDARG;
    std::memcpy(data, bytes.data(), sizeof(DWORD));
    return S_OK;
  });
}

HRESULT RegistrySetDWORD(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD data) {
  return GuardedHr([&]() -> HRESULT {
    return FromError(WriteRaw(root, subKey, valueName, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data));
  });
}

// The text is what precedes the first terminator, or the whole value when it
// was stored without one; it must fit cchData characters with a terminator.
HRESULT RegistryGetString(HKEY root, LPCWSTR subKey, LPCWSTR valueName, LPWSTR data, UINT cchData) {
  return GuardedHr([&]() -> HRESULT {
    if (!data || cchData == 0) return E_INVALIDARG;
    DWORD type = 0;
    std::vector<BYTE> bytes;
    LONG rc = ReadRaw(root, subKey, valueName, type, bytes);
    if (rc != ERROR_SUCCESS) return FromError(rc);
    if (type != REG_SZ) return E_INVALIDARG;
    std::u16string text(bytes.size() / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * 2);
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    if (text.size() + 1 > cchData) return STRSAFE_E_INSUFFICIENT_BUFFER;
    std::memcpy(data, text.c_str(), (text.size() + 1) * 2);
    return S_OK;
  });
}

HRESULT RegistrySetString(HKEY root, LPCWSTR subKey, LPCWSTR valueName, LPCWSTR data) {
  return GuardedHr([&]() -> HRESULT {
    if (!data) return E_INVALIDARG;
    size_t chars = std::char_traits<char16_t>::length(data) + 1;  // stored with its terminator
    if (chars > 0x7FFFFFFF / 2) return E_INVALIDARG;
    return FromError(
        WriteRaw(root, subKey, valueName, REG_SZ, reinterpret_cast<const BYTE*>(data), static_cast<DWORD>(chars * 2)));
  });
}

HRESULT RegistryDeleteValue(HKEY root, LPCWSTR subKey, LPCWSTR valueName) {
  return GuardedHr([&]() -> HRESULT {
    KeyHolder key;
    LONG rc = RegOpenKeyExW(root, subKey, 0, KEY_SET_VALUE, &key.key);
    if (rc != ERROR_SUCCESS) return FromError(rc);
    return FromError(CloseAfter(key, RegDeleteValueW(key.key, valueName)));
  });
}

}  // extern "C"
