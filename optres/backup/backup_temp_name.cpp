#include "backup/backup_temp_name.h"

#include <atomic>

namespace {

void AppendHex(std::u16string& text, DWORD value) {
  for (int shift = 28; shift >= 0; shift -= 4) text += u"0123456789abcdef"[(value >> shift) & 0xF];
}

// Where a process starts numbering: the tick count and the time within the
// month, so that a process that gets a dead writer's id back most likely
// starts far from the numbers that writer used.
DWORD FirstTempNumber() {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  DWORD withinMonth = ((((now.wDay * 24u) + now.wHour) * 60u + now.wMinute) * 60u + now.wSecond) * 1000u +
                      now.wMilliseconds;
  return GetTickCount() + withinMonth;
}

}  // namespace

DWORD TakeBackupTempNumber() {
  static std::atomic<DWORD> next{FirstTempNumber()};
  return next.fetch_add(1);
}

std::u16string BackupTempName(std::u16string_view target, DWORD number) {
  size_t slash = target.rfind(u'\\');
  std::u16string name(slash == std::u16string_view::npos ? std::u16string_view() : target.substr(0, slash + 1));
  name += u"~vtbackup-";
  AppendHex(name, GetCurrentProcessId());
  name += u'-';
  AppendHex(name, number);
  name += u".tmp";
  return name.size() < static_cast<size_t>(MAX_PATH) ? name : std::u16string();
}
