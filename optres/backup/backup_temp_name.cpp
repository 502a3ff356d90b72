#include "backup/backup_temp_name.h"

namespace {

void AppendHex(std::u16string& text, DWORD value) {
  for (int shift = 28; shift >= 0; shift -= 4) text += u"0123456789abcdef"[(value >> shift) & 0xF];
}

// FNV-1a over the name's UTF-16 units, from a basis that a salt varies.
DWORD HashName(std::u16string_view name, DWORD salt) {
  DWORD hash = 2166136261u ^ salt;
  for (char16_t unit : name) {
    hash = (hash ^ (unit & 0xFF)) * 16777619u;
    hash = (hash ^ (unit >> 8)) * 16777619u;
  }
  return hash;
}

}  // namespace

std::u16string BackupTempName(std::u16string_view target) {
  const size_t slash = target.rfind(u'\\');
  const std::u16string_view folder = slash == std::u16string_view::npos ? std::u16string_view() : target.substr(0, slash + 1);
  std::u16string name(slash == std::u16string_view::npos ? target : target.substr(slash + 1));
  CharLowerBuffW(name.data(), static_cast<DWORD>(name.size()));
  for (DWORD salt = 0;; ++salt) {
    std::u16string temp(folder);
    temp += u"~vtbackup-";
    AppendHex(temp, HashName(name, salt));
    temp += u".tmp";
    // A target that is itself named so takes the next one.
    if (lstrcmpiW(temp.c_str() + folder.size(), name.c_str()) != 0) return temp;
  }
}
