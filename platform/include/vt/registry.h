// Registry: the Win32 registry functions and the shell's convenience functions.
// The hive is DIR/registry.db; names are case-insensitive and case-preserving,
// values enumerate in creation order.
#pragma once
#include "base.h"

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u));
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000003u));

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;

inline constexpr DWORD KEY_QUERY_VALUE = 0x0001;
inline constexpr DWORD KEY_SET_VALUE = 0x0002;
inline constexpr DWORD KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr DWORD KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr DWORD KEY_NOTIFY = 0x0010;
inline constexpr DWORD KEY_READ = 0x00020019;
inline constexpr DWORD KEY_WRITE = 0x00020006;
inline constexpr DWORD KEY_ALL_ACCESS = 0x000F003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

struct SECURITY_ATTRIBUTES;

extern "C" {

// Paths are names joined by backslashes; an empty name inside a path gives
// ERROR_BAD_PATHNAME. On failure *result is null.
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, DWORD access, HKEY* result);
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, DWORD access,
                     SECURITY_ATTRIBUTES* security, HKEY* result, LPDWORD disposition);
LONG RegCloseKey(HKEY key);
// data null: only type and size are reported. A buffer too small gives
// ERROR_MORE_DATA with *dataBytes set to the size needed.
LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataBytes);
LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataBytes);
// Values in creation order; sequential indexes cost O(1) per step. A name
// that does not fit *valueNameChars with its terminator gives ERROR_MORE_DATA
// and writes nothing; on success *valueNameChars excludes the terminator.
LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameChars, LPDWORD reserved,
                   LPDWORD type, LPBYTE data, LPDWORD dataBytes);
// Subkeys in creation order, names as for RegEnumValueW.
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved, LPWSTR keyClass,
                   LPDWORD keyClassChars, FILETIME* lastWrite);
LONG RegDeleteValueW(HKEY key, LPCWSTR valueName);
// Deletes the key with all its subkeys, as on the device; a root stays
// (ERROR_ACCESS_DENIED).
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);
// Commits every change so far durably, as far as a power loss.
LONG RegFlushKey(HKEY key);

// Shell convenience functions (key by root and path, value by name).
HRESULT RegistryGetDWORD(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD* data);
HRESULT RegistrySetDWORD(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD data);
// Fails, leaving the buffer untouched, when the value is missing, not a string,
// or does not fit cchData characters with its terminator.
HRESULT RegistryGetString(HKEY root, LPCWSTR subKey, LPCWSTR valueName, LPWSTR data, UINT cchData);
HRESULT RegistrySetString(HKEY root, LPCWSTR subKey, LPCWSTR valueName, LPCWSTR data);
HRESULT RegistryDeleteValue(HKEY root, LPCWSTR subKey, LPCWSTR valueName);

// Change notification. In-process changes notify at once; changes by another
// process at the latest when this process's message loop next waits.
// The callback gets the value's new data, or null and 0 when it was deleted.
using REGISTRYNOTIFYCALLBACK = void (*)(HREGNOTIFY notify, DWORD userData, const PBYTE data, const UINT dataBytes);
enum REG_COMPARISONTYPE {
  REG_CT_ANYCHANGE,
  REG_CT_EQUAL,
  REG_CT_NOT_EQUAL,
  REG_CT_GREATER,
  REG_CT_GREATER_OR_EQUAL,
  REG_CT_LESS,
  REG_CT_LESS_OR_EQUAL,
  REG_CT_CONTAINS,
  REG_CT_STARTS_WITH,
  REG_CT_ENDS_WITH,
};
// A change notifies only when the new value meets the condition: a DWORD
// masked with dwMask compared with TargetValue.dw, a string compared without
// regard to case with TargetValue.psz.
struct NOTIFICATIONCONDITION {
  REG_COMPARISONTYPE ctComparisonType;
  DWORD dwMask;
  union {
    LPCWSTR psz;
    DWORD dw;
  } TargetValue;
};
// A null condition notifies every change. The key need not exist yet: the
// value is watched by path and notifies when it appears.
HRESULT RegistryNotifyCallback(HKEY root, LPCWSTR subKey, LPCWSTR valueName, REGISTRYNOTIFYCALLBACK callback,
                               DWORD userData, NOTIFICATIONCONDITION* condition, HREGNOTIFY* notify);
HRESULT RegistryCloseNotification(HREGNOTIFY notify);

}  // extern "C"
