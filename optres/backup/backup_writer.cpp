#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backup/ansi_text.h"
#include "backup/backup_file.h"
#include "backup/backup_limits.h"
#include "backup/backup_sections.h"
#include "backup/backup_temp_name.h"

namespace {

// A value larger than this is left out, as one whose data does not fit.
constexpr size_t kMaxValueBytes = 16u << 20;

struct KeyHandle {
  HKEY key = nullptr;
  ~KeyHandle() {
    if (key) RegCloseKey(key);
  }
};

// The new backup under a name of its own beside the target; removed again
// unless it has been put in the target's place.
struct TempFile {
  std::u16string path;
  HANDLE file = INVALID_HANDLE_VALUE;
  bool placed = false;
  void Close() {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
  }
  ~TempFile() {
    Close();
    if (!placed && !path.empty()) DeleteFileW(path.c_str());
  }
};

bool WriteBytes(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

bool WriteLine(HANDLE file, std::u16string_view line) {
  std::optional<std::string> bytes = ToAnsi(line);
  return bytes && WriteBytes(file, *bytes);
}

// Eight lower-case hex digits with leading zeros, as "%.8x" writes them.
void AppendHex(std::u16string& text, DWORD value) {
  for (int shift = 28; shift >= 0; shift -= 4) text += u"0123456789abcdef"[(value >> shift) & 0xF];
}

// A text as the device's %s takes it: up to its first zero character.
std::u16string_view UpToZero(const WCHAR* text, size_t maxChars) {
  size_t n = 0;
  while (n < maxChars && text[n] != u'\0') ++n;
  return {text, n};
}

// Appends one value line, or nothing for a type other than a string or a number.
// Only the dataBytes the registry reported are read.
void AppendValueLine(std::u16string& line, std::u16string_view name, DWORD type, const std::vector<BYTE>& buffer,
                     DWORD dataBytes) {
  if (type != REG_SZ && type != REG_DWORD) return;
  const std::span<const BYTE> data(buffer.data(), std::min<size_t>(dataBytes, buffer.size()));
  line += u'"';
  line += name;
  if (type == REG_SZ) {
    std::u16string text(data.size() / sizeof(WCHAR), u'\0');  // copied out: the bytes have no alignment for WCHAR
    std::memcpy(text.data(), data.data(), text.size() * sizeof(WCHAR));
    line += u"\"=\"";
    line += UpToZero(text.data(), text.size());
    line += u"\"\n";
  } else {
    DWORD value = 0;  // a short value reads as its bytes followed by zeros
    std::memcpy(&value, data.data(), std::min(data.size(), sizeof value));
    line += u"\"=dword:";
    AppendHex(line, value);
    line += u'\n';
  }
}

bool WriteKeyLine(HANDLE file, const BackupSection& section) {
  std::u16string line = u"[";
  line += BackupRootName(section.root);
  line += u'\\';
  line += section.keyPath;
  line += u"]\n";
  return WriteLine(file, line);
}

// The target's own temporary, created or, when a save of it died and left
// it, taken over and emptied. Opened without sharing: while a save of the
// same target runs in any process, another fails here rather than write into
// its file, and no file is ever taken over that another program has open.
bool CreateTempBeside(std::u16string_view target, TempFile& temp) {
  std::u16string name = BackupTempName(target);
  HANDLE file =
      CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  temp.path = std::move(name);
  temp.file = file;
  return true;
}

// 1: all written; 0: a write failed; -1: the key cannot be opened.
int WriteSection(HANDLE file, const BackupSection& section) {
  KeyHandle key;
  if (RegOpenKeyExW(BackupRootKey(section.root), section.keyPath, 0, KEY_READ, &key.key) != ERROR_SUCCESS ||
      !key.key)
    return -1;
  if (!WriteKeyLine(file, section)) return 0;
  INT ok = section.valueName ? WriteNamedValue(key.key, file, section.valueName) : WriteKeyValues(key.key, file);
  if (!ok) return 0;
  return WriteBytes(file, "\n") ? 1 : 0;
}

INT WriteBackupFileUnguarded(LPCWSTR path) {
  if (!path || !*path) return 0;
  // A read-only file or a folder at the path is never replaced.
  DWORD attributes = GetFileAttributesW(path);
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
    return 0;

  std::u16string_view target(path);
  TempFile temp;
  if (!CreateTempBeside(target, temp)) return 0;
  for (const BackupSection& section : kBackupSections) {
    int written = WriteSection(temp.file, section);
    if (written == 0) return 0;
    if (written < 0 && section.required) return 0;
  }
  if (!FlushFileBuffers(temp.file)) return 0;
  temp.Close();
  if (!MoveFileExW(temp.path.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  temp.placed = true;
  return 1;
}

}  // namespace

// The lines of a key are formed together and converted and written at once.
INT WriteKeyValues(HKEY key, HANDLE file) {
  std::u16string lines;
  std::vector<BYTE> data(kInitialValueBytes);
  for (DWORD index = 0;;) {
    WCHAR name[kMaxNameChars];
    DWORD nameChars = kMaxNameChars;
    DWORD type = REG_NONE;
    DWORD dataBytes = static_cast<DWORD>(data.size());
    LONG result = RegEnumValueW(key, index, name, &nameChars, nullptr, &type, data.data(), &dataBytes);
    if (result == ERROR_NO_MORE_ITEMS) return WriteLine(file, lines) ? 1 : 0;
    if (result == ERROR_MORE_DATA) {
      // Data larger than the buffer: read the same value again, whole. When the
      // data would have fit, it is the name that does not: that value is skipped.
      if (dataBytes > data.size() && dataBytes <= kMaxValueBytes) {
        data.resize(dataBytes);
        continue;
      }
    } else if (result == ERROR_SUCCESS) {
      AppendValueLine(lines, UpToZero(name, std::min<DWORD>(nameChars, kMaxNameChars)), type, data, dataBytes);
    } else {
      // Any other error repeats for every index (the key is gone or unusable):
      // the backup would be incomplete.
      return 0;
    }
    ++index;
  }
}

INT WriteNamedValue(HKEY key, HANDLE file, LPCWSTR valueName) {
  std::vector<BYTE> data(kInitialValueBytes);
  for (;;) {
    DWORD type = REG_NONE;
    DWORD dataBytes = static_cast<DWORD>(data.size());
    LONG result = RegQueryValueExW(key, valueName, nullptr, &type, data.data(), &dataBytes);
    if (result == ERROR_MORE_DATA && dataBytes > data.size() && dataBytes <= kMaxValueBytes) {
      data.resize(dataBytes);
      continue;
    }
    if (result != ERROR_SUCCESS) return 1;  // missing: the section is its key line alone
    std::u16string line;
    AppendValueLine(line, UpToZero(valueName, kMaxNameChars), type, data, dataBytes);
    return WriteLine(file, line) ? 1 : 0;
  }
}

INT WriteBackupFile(LPCWSTR path) {
  try {
    return WriteBackupFileUnguarded(path);
  } catch (...) {  // no memory for a line or a value: the save fails, the old file stays
    return 0;
  }
}
