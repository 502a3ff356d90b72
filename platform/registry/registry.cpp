// The Reg* functions: open keys, values, enumeration, deletion, flushing.
// Handles index a table of open keys; each open key carries a page of values
// read ahead and a subkey cursor, so that sequential enumeration costs the
// same per step however large the key.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "registry/hive.h"
#include "registry/internal.h"

namespace {

using vt::reg::KeyId;

struct Cursor {
  bool valid = false;
  DWORD index = 0;
  int64_t position = 0;  // id of the subkey at `index`
};

// Values read ahead for sequential enumeration: records[0] is at index
// `first`. A page serves while this process has written nothing since it
// was read; another process's commits show from the next page on, or when
// an enumeration starts again at index 0.
struct ValuePage {
  bool valid = false;
  DWORD first = 0;
  uint64_t writes = 0;
  bool atEnd = false;  // the key has no value after the page
  std::vector<vt::reg::ValueRecord> records;
  std::vector<vt::reg::ValueRecord> spare;  // the page before, whose storage the next one reuses
};
constexpr size_t kPageValues = 256;

struct OpenKey {
  KeyId id = 0;
  uint64_t generation = 0;  // the hive this handle was opened on
  ValuePage values;
  Cursor subkeys;
};

struct HandleTable {
  std::unordered_map<uintptr_t, OpenKey> open;
  uintptr_t next = 0x1000;  // far below the roots' 0x80000000
  OpenKey roots[4];         // roots are never opened or closed
  uint64_t writes = 0;      // value writes of this process, to age value pages
};

// Guarded by the hive lock; never destroyed, like the hive.
HandleTable& Handles() {
  static HandleTable* table = new HandleTable;
  return *table;
}

uintptr_t HandleValue(HKEY key) { return reinterpret_cast<uintptr_t>(key); }

// The open key behind a handle, or null for a bad handle or one that belongs
// to a hive this process has left.
OpenKey* Resolve(HKEY key) {
  HandleTable& table = Handles();
  uintptr_t value = HandleValue(key);
  if (value >= 0x80000000u && value <= 0x80000003u) {
    OpenKey& root = table.roots[value - 0x80000000u];
    root.id = static_cast<KeyId>(value - 0x80000000u) + vt::reg::kClassesRootId;
    if (root.generation != vt::reg::HiveGeneration()) {
      root.generation = vt::reg::HiveGeneration();
      root.values = ValuePage{};
      root.subkeys = Cursor{};
    }
    return &root;
  }
  auto it = table.open.find(value);
  if (it == table.open.end() || it->second.generation != vt::reg::HiveGeneration()) return nullptr;
  return &it->second;
}

HKEY NewHandle(KeyId id) {
  HandleTable& table = Handles();
  while (table.open.count(table.next) || table.next >= 0x80000000u) {
    table.next = table.next >= 0x80000000u ? 0x1000 : table.next + 4;
  }
  uintptr_t value = table.next;
  table.next += 4;
  table.open[value] = OpenKey{id, vt::reg::HiveGeneration(), ValuePage{}, Cursor{}};
  return reinterpret_cast<HKEY>(value);
}

// Splits "A\B\C" into its names. Leading and trailing backslashes are
// ignored; an empty name inside the path is refused.
LONG SplitPath(LPCWSTR subKey, std::vector<std::u16string_view>& names) {
  names.clear();
  if (!subKey) return ERROR_SUCCESS;
  std::u16string_view path(subKey);
  while (!path.empty() && path.front() == u'\\') path.remove_prefix(1);
  while (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  while (!path.empty()) {
    size_t cut = path.find(u'\\');
    std::u16string_view name = path.substr(0, cut);
    if (name.empty()) return ERROR_BAD_PATHNAME;
    names.push_back(name);
    if (cut == std::u16string_view::npos) break;
    path.remove_prefix(cut + 1);
  }
  return ERROR_SUCCESS;
}

std::u16string_view ValueName(LPCWSTR name) { return name ? std::u16string_view(name) : std::u16string_view(); }

// Copies a record's data under the platform's size rules: with no buffer only
// the size is reported; a buffer too small gets nothing and ERROR_MORE_DATA
// with the size needed.
LONG PutData(const std::vector<BYTE>& bytes, LPBYTE data, LPDWORD dataBytes) {
  if (!dataBytes) return ERROR_SUCCESS;
  DWORD size = static_cast<DWORD>(bytes.size());
  if (data && *dataBytes < size) {
    *dataBytes = size;
    return ERROR_MORE_DATA;
  }
  if (data && size) std::memcpy(data, bytes.data(), size);
  *dataBytes = size;
  return ERROR_SUCCESS;
}

// The value at `index` through the key's page. The next index steps on from
// the page; an index again after ERROR_MORE_DATA is served from it; a stale
// page continues after its record before `index`; only a jump counts from
// the front.
LONG PageValue(OpenKey& key, DWORD index, const vt::reg::ValueRecord*& value) {
  ValuePage& page = key.values;
  DWORD end = page.first + static_cast<DWORD>(page.records.size());
  bool fresh = page.valid && page.writes == Handles().writes && index != 0;
  if (fresh && index >= page.first && index < end) {
    value = &page.records[index - page.first];
    return ERROR_SUCCESS;
  }
  if (fresh && index == end && page.atEnd) return ERROR_NO_MORE_ITEMS;
  LONG rc;
  std::vector<vt::reg::ValueRecord>& records = page.spare;
  if (page.valid && index == end && !page.records.empty())
    rc = vt::reg::ValuesAfter(key.id, page.records.back().order, kPageValues, records);
  else if (page.valid && index > page.first && index < end)
    rc = vt::reg::ValuesAfter(key.id, page.records[index - page.first - 1].order, kPageValues, records);
  else
    rc = vt::reg::ValuesFrom(key.id, index, kPageValues, records);
  if (rc == ERROR_SUCCESS && records.empty()) rc = ERROR_NO_MORE_ITEMS;
  if (rc != ERROR_SUCCESS) {
    page = ValuePage{};
    return rc;
  }
  page.valid = true;
  page.first = index;
  page.writes = Handles().writes;
  page.atEnd = records.size() < kPageValues;
  page.records.swap(records);
  value = &page.records[0];
  return ERROR_SUCCESS;
}

// A name fits with its terminator or the call returns ERROR_MORE_DATA and
// writes nothing; on success the count excludes the terminator.
LONG PutName(const std::u16string& name, LPWSTR out, LPDWORD outChars) {
  if (name.size() + 1 > *outChars) return ERROR_MORE_DATA;
  std::copy(name.begin(), name.end(), out);
  out[name.size()] = 0;
  *outChars = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// No exception leaves an export: running out of memory is an error code.
template <class Body>
LONG Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

// The common start of a call on a key: the hive locked and open, a commit
// failure nobody was told of reported, the handle resolved; then body(key)
// under the lock.
template <class Body>
LONG OnKey(HKEY key, Body&& body) noexcept {
  return Guarded([&]() -> LONG {
    auto lock = vt::reg::HiveLock();
    if (LONG lost = vt::reg::TakeLostError(); lost != ERROR_SUCCESS) return lost;
    LONG rc = vt::reg::OpenHive();
    if (rc != ERROR_SUCCESS) return rc;
    OpenKey* open = Resolve(key);
    if (!open) return ERROR_INVALID_HANDLE;
    return body(*open);
  });
}

// A change of the hive: body(key) under the lock, then, with the lock
// released, the notifications the change causes.
template <class Body>
LONG ChangeKey(HKEY key, Body&& body) noexcept {
  LONG rc = OnKey(key, [&](OpenKey& open) -> LONG {
    LONG changed = body(open);
    if (changed == ERROR_SUCCESS) ++Handles().writes;
    return changed;
  });
  if (rc != ERROR_SUCCESS) return rc;
  return Guarded([]() -> LONG {
    vt::reg::NotifyAfterWrite();
    return ERROR_SUCCESS;
  });
}

// Opening and creating alike: the result is checked and cleared before
// anything else, so that it is null after every failure; then body finds or
// makes the key at the path below the resolved one, and the new handle is
// the result.
template <class Body>
LONG OnSubkey(HKEY key, LPCWSTR subKey, HKEY* result, Body&& body) noexcept {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  return OnKey(key, [&](OpenKey& base) -> LONG {
    std::vector<std::u16string_view> names;
    KeyId id = 0;
    LONG rc = SplitPath(subKey, names);
    if (rc == ERROR_SUCCESS) rc = body(base.id, names, id);
    if (rc == ERROR_SUCCESS) *result = NewHandle(id);
    return rc;
  });
}

}  // namespace

namespace vt::reg {

bool KeyIdOfHandle(HKEY key, int64_t& id) {
  auto lock = HiveLock();
  if (OpenHive() != ERROR_SUCCESS) return false;
  OpenKey* open = Resolve(key);
  if (!open) return false;
  id = open->id;
  return true;
}

}  // namespace vt::reg

extern "C" {

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, DWORD access, HKEY* result) {
  return OnSubkey(key, subKey, result, [](KeyId base, std::span<const std::u16string_view> names, KeyId& id) {
    return vt::reg::FindKeyPath(base, names, id);
  });
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, DWORD access,
                     SECURITY_ATTRIBUTES* security, HKEY* result, LPDWORD disposition) {
  return OnSubkey(key, subKey, result, [&](KeyId base, std::span<const std::u16string_view> names, KeyId& id) {
    bool created = false;
    LONG rc = vt::reg::CreateKeyPath(base, names, id, created);
    if (rc == ERROR_SUCCESS && disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return rc;
  });
}

// Closing any handle commits the process's changes so far; a failed commit
// is the result, and the handle is closed all the same.
LONG RegCloseKey(HKEY key) {
  return Guarded([&]() -> LONG {
    auto lock = vt::reg::HiveLock();
    LONG committed = vt::reg::CommitChanges();
    if (committed == ERROR_SUCCESS) committed = vt::reg::TakeLostError();
    uintptr_t value = HandleValue(key);
    bool known = (value >= 0x80000000u && value <= 0x80000003u) || Handles().open.erase(value);
    if (committed != ERROR_SUCCESS) return committed;
    return known ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
  });
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataBytes) {
  return OnKey(key, [&](OpenKey& open) -> LONG {
    if (reserved || (data && !dataBytes)) return ERROR_INVALID_PARAMETER;
    vt::reg::ValueRecord value;
    if (LONG rc = vt::reg::ReadValue(open.id, ValueName(valueName), value); rc != ERROR_SUCCESS) return rc;
    if (type) *type = value.type;
    return PutData(value.data, data, dataBytes);
  });
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataBytes) {
  return ChangeKey(key, [&](OpenKey& open) -> LONG {
    if (!data && dataBytes) return ERROR_INVALID_PARAMETER;
    std::span<const BYTE> bytes(data ? data : reinterpret_cast<const BYTE*>(""), data ? dataBytes : 0);
    return vt::reg::WriteValue(open.id, ValueName(valueName), type, bytes);
  });
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameChars, LPDWORD reserved, LPDWORD type,
                   LPBYTE data, LPDWORD dataBytes) {
  return OnKey(key, [&](OpenKey& open) -> LONG {
    if (!valueName || !valueNameChars || reserved || (data && !dataBytes)) return ERROR_INVALID_PARAMETER;
    const vt::reg::ValueRecord* value = nullptr;
    LONG rc = PageValue(open, index, value);
    if (rc == ERROR_SUCCESS) rc = PutName(value->name, valueName, valueNameChars);
    if (rc != ERROR_SUCCESS) return rc;
    if (type) *type = value->type;
    return PutData(value->data, data, dataBytes);
  });
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved, LPWSTR keyClass,
                   LPDWORD keyClassChars, FILETIME* lastWrite) {
  return OnKey(key, [&](OpenKey& open) -> LONG {
    if (!name || !nameChars || reserved) return ERROR_INVALID_PARAMETER;
    vt::reg::SubkeyRecord subkey;
    Cursor& cursor = open.subkeys;
    LONG rc;
    if (cursor.valid && index == cursor.index + 1) rc = vt::reg::NextSubkey(open.id, cursor.position, subkey);
    else if (cursor.valid && index == cursor.index) rc = vt::reg::NextSubkey(open.id, cursor.position - 1, subkey);
    else rc = vt::reg::SubkeyAt(open.id, index, subkey);
    if (rc != ERROR_SUCCESS) {
      cursor.valid = false;
      return rc;
    }
    cursor = Cursor{true, index, subkey.id};
    if ((rc = PutName(subkey.name, name, nameChars)) != ERROR_SUCCESS) return rc;
    // Keys have no class and the hive keeps no write times.
    if (keyClass && keyClassChars && *keyClassChars > 0) {
      keyClass[0] = 0;
      *keyClassChars = 0;
    }
    if (lastWrite) *lastWrite = FILETIME{0, 0};
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  return ChangeKey(key, [&](OpenKey& open) -> LONG { return vt::reg::RemoveValue(open.id, ValueName(valueName)); });
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  return ChangeKey(key, [&](OpenKey& base) -> LONG {
    if (!subKey) return ERROR_INVALID_PARAMETER;
    std::vector<std::u16string_view> names;
    KeyId id = 0;
    LONG rc = SplitPath(subKey, names);
    if (rc == ERROR_SUCCESS) rc = vt::reg::FindKeyPath(base.id, names, id);
    if (rc != ERROR_SUCCESS) return rc == ERROR_KEY_DELETED ? ERROR_FILE_NOT_FOUND : rc;
    if (id <= vt::reg::kUsersId) return ERROR_ACCESS_DENIED;  // the roots stay
    return vt::reg::DeleteKeyTree(id);
  });
}

LONG RegFlushKey(HKEY key) {
  return OnKey(key, [](OpenKey&) { return vt::reg::FlushHive(); });
}

}  // extern "C"
