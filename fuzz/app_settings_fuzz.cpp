// OmapAppSettings as stored: the bytes are the value's UTF-16 units. Every
// record read names a speed and a title, and what is read joins back into a
// value that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pages/omap_app_settings.h"
#include "pages/speed_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string stored(size / 2, u'\0');
  std::memcpy(stored.data(), data, size / 2 * 2);

  std::vector<AppSpeed> records = ParseAppSettings(stored);
  for (const AppSpeed& record : records)
    if (!IsSpeedIndex(record.speedIndex) || record.title.empty() || record.title.find(u';') != std::u16string::npos)
      std::abort();

  JoinedAppSettings joined = JoinAppSettings(records);
  if (joined.text.size() > kAppSettingsChars) std::abort();
  if (joined.leftOut == 0) {
    std::vector<AppSpeed> again = ParseAppSettings(joined.text);
    if (again.size() != records.size()) std::abort();
    for (size_t i = 0; i < again.size(); ++i)
      if (again[i].speedIndex != records[i].speedIndex || again[i].title != records[i].title) std::abort();
  }
  return 0;
}
