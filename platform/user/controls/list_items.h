// The entries shared by list boxes and combo boxes: texts with item data,
// sorted insertion and the case-insensitive searches.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "user/window_manager.h"

namespace vt::wm {

// A list holds at most this many entries, so that no request can make one
// grow without bound (CB_INITSTORAGE, LB_INITSTORAGE and every add check it).
inline constexpr size_t kMaxListEntries = 32767;

struct ListEntry {
  std::u16string text;
  LPARAM data = 0;
  bool selected = false;  // list boxes with several selections
};

// Where a sorted list puts a new text: after every entry that is not greater.
inline size_t SortedPosition(const std::vector<ListEntry>& entries, std::u16string_view text) {
  auto it = std::upper_bound(entries.begin(), entries.end(), text, [](std::u16string_view t, const ListEntry& e) {
    return CompareNoCase(t, e.text) < 0;
  });
  return static_cast<size_t>(it - entries.begin());
}

// Searches from the entry after start (start -1: from the first), wrapping
// around once; returns -1 when nothing matches.
inline int FindEntry(const std::vector<ListEntry>& entries, int start, std::u16string_view text, bool exact) {
  int count = static_cast<int>(entries.size());
  if (count == 0) return -1;
  int first = (start < -1 || start >= count) ? 0 : start + 1;
  for (int n = 0; n < count; ++n) {
    int i = (first + n) % count;
    const std::u16string& e = entries[static_cast<size_t>(i)].text;
    if (exact ? EqualsNoCase(e, text) : StartsWithNoCase(e, text)) return i;
  }
  return -1;
}

// CB_INITSTORAGE / LB_INITSTORAGE: room for more entries; the answer is how
// many entries there is room for, or -2 (no space) past the limit.
inline LRESULT ReserveEntries(std::vector<ListEntry>& entries, WPARAM more) {
  if (more > kMaxListEntries || entries.size() + more > kMaxListEntries) return -2;
  entries.reserve(entries.size() + more);
  return static_cast<LRESULT>(entries.capacity());
}

}  // namespace vt::wm
