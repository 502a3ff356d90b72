#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "backup/ansi_text.h"
#include "backup/backup_file.h"
#include "backup/backup_limits.h"
#include "options/host_interface.h"

namespace {

struct KeyHandle {
  HKEY key = nullptr;
  void Reset(HKEY next = nullptr) {
    if (key) RegCloseKey(key);
    key = next;
  }
  ~KeyHandle() { Reset(); }
};

struct FileHandle {
  HANDLE file = INVALID_HANDLE_VALUE;
  ~FileHandle() {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
};

constexpr bool Contains(std::string_view line, std::string_view what) {
  return line.find(what) != std::string_view::npos;
}

// Roots by the first of these texts found anywhere in a key line; none of
// them selects HKEY_USERS.
HKEY SelectRoot(std::string_view line) {
  if (Contains(line, "HKEY_LOCAL_MACHINE")) return HKEY_LOCAL_MACHINE;
  if (Contains(line, "HKEY_CURRENT_USER")) return HKEY_CURRENT_USER;
  if (Contains(line, "HKEY_CLASSES_ROOT")) return HKEY_CLASSES_ROOT;
  return HKEY_USERS;
}

// A name or key path converted to UTF-16, or nothing when it does not fit
// limitChars with its terminator or holds a zero byte (which would silently
// name another value or key).
std::optional<std::u16string> ConvertField(std::string_view bytes, size_t limitChars) {
  if (Contains(bytes, std::string_view("\0", 1))) return std::nullopt;
  std::optional<std::u16string> text = FromAnsi(bytes);
  if (!text || text->size() + 1 > limitChars) return std::nullopt;
  return text;
}

constexpr bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Unsigned hexadecimal after optional white space and 0x, up to the first other
// character; no digits give 0. More than eight digits saturate at 0xFFFFFFFF,
// and a sign counts as no digits.
constexpr DWORD ParseHex(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  // "0x" without a digit after it reads as the number 0 either way.
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
  uint64_t value = 0;
  for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
    value = value * 16 + static_cast<uint64_t>(HexDigit(text[i]));
    if (value > 0xFFFFFFFFu) value = 0x100000000u;  // stays saturated whatever follows
  }
  return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(value);
}

struct ImportState {
  KeyHandle current;
  bool inSection = false;
};

void ApplyKeyLine(std::string_view line, ImportState& state) {
  if (!Contains(line, "[") || !Contains(line, "]")) return;
  state.current.Reset();
  HKEY root = SelectRoot(line);
  size_t slash = line.find('\\');
  if (slash == std::string_view::npos) return;
  std::optional<std::u16string> path = ConvertField(line.substr(slash + 1), kMaxKeyPathChars);
  if (!path) return;
  // The last character goes, whatever it is: in a well-formed line the bracket.
  if (!path->empty()) path->pop_back();
  WCHAR noClass[1] = {u'\0'};
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, path->c_str(), 0, noClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) == ERROR_SUCCESS &&
      key) {
    state.current.Reset(key);
    state.inSection = true;
  }
}

void ApplyValueLine(std::string_view line, HKEY key) {
  // A zero byte cannot come from the writer; whatever it cuts would store
  // another name or a shortened text.
  if (Contains(line, std::string_view("\0", 1))) return;
  size_t quote = line.find('"');
  size_t nameEnd = line.find("\"=");
  if (quote == std::string_view::npos || nameEnd == std::string_view::npos || nameEnd <= quote) return;
  std::optional<std::u16string> name = ConvertField(line.substr(quote + 1, nameEnd - quote - 1), kMaxNameChars);
  if (!name || name->empty()) return;

  if (Contains(line, "dword:")) {
    DWORD value = ParseHex(line.substr(line.rfind(':') + 1));
    RegSetValueExW(key, name->c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    return;
  }
  size_t open = line.find("\"=\"");
  if (open == std::string_view::npos) return;
  size_t textStart = open + 3;
  size_t close = line.rfind('"');
  if (close <= textStart) return;
  std::optional<std::u16string> text = FromAnsi(line.substr(textStart, close - textStart));
  if (!text || text->empty()) return;
  // The size counts the terminating zero, as every other writer of the registry does.
  RegSetValueExW(key, name->c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text->c_str()),
                 static_cast<DWORD>((text->size() + 1) * sizeof(WCHAR)));
}

void ApplyLine(std::string_view line, ImportState& state) {
  if (Contains(line, "[") && Contains(line, "]")) state.inSection = false;
  if (!state.inSection)
    ApplyKeyLine(line, state);
  else if (state.current.key)
    ApplyValueLine(line, state.current.key);
}

INT ReadBackupFileUnguarded(LPCWSTR path) {
  if (!path) return 0;
  FileHandle file;
  file.file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file.file == INVALID_HANDLE_VALUE) return 0;
  DWORD sizeHigh = 0;
  DWORD size = GetFileSize(file.file, &sizeHigh);
  if (size == INVALID_FILE_SIZE || sizeHigh != 0 || size > kMaxBackupFileBytes) return 0;
  std::unique_ptr<char[]> text(new (std::nothrow) char[size + 1]);
  if (!text) return 0;
  DWORD read = 0;
  if (size > 0 && (!ReadFile(file.file, text.get(), size, &read, nullptr) || read != size)) return 0;
  text[size] = '\0';

  if (gHostState.importDone) *gHostState.importDone = 1;

  ImportState state;
  std::string_view rest(text.get(), size);
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    // A CR that ends a line belongs to its line end, as a desktop editor writes it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) ApplyLine(line, state);
  }
  return 1;
}

}  // namespace

INT ReadBackupFile(LPCWSTR path) {
  try {
    return ReadBackupFileUnguarded(path);
  } catch (...) {  // only converting a line can throw, after the whole file was read:
    return 1;        // that line is skipped like any value that cannot be set
  }
}
