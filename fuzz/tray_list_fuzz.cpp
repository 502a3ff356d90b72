// TrayList as stored: the bytes are the value's UTF-16 units. Every entry read
// is a marked entry that fits 127 characters, what is stored again fits the
// value, and storing what was read back reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pages/tray_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string stored(size / 2, u'\0');
  std::memcpy(stored.data(), data, size / 2 * 2);

  std::vector<std::u16string> entries = DecodeTrayList(stored);
  for (const std::u16string& entry : entries)
    if (entry.size() > kMaxEntryChars || entry.size() < 5 || (entry.rfind(u"[x] ", 0) && entry.rfind(u"[_] ", 0)))
      std::abort();

  TrayListText once = EncodeTrayList(entries);
  if (once.text.size() > kTrayListWriteChars) std::abort();
  std::vector<std::u16string> again = DecodeTrayList(once.text);
  TrayListText twice = EncodeTrayList(again);
  if (twice.text != once.text || twice.leftOut != 0) std::abort();
  return 0;
}
