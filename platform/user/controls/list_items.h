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

// The answers below serve both controls: their error and success codes agree.
static_assert(LB_ERR == -1 && CB_ERR == -1 && LB_OKAY == 0 && CB_OKAY == 0);

struct ListEntry {
  std::u16string text;
  LPARAM data = 0;
  bool selected = false;  // list boxes with several selections
};

// The dropped list of a combo box shows at most this many entries at once.
inline constexpr int kMostComboRowsShown = 8;

// The highest top index of a list that shows `rows` entries at once: the one
// that puts the last entry on the bottom line; 0 while all fit.
inline int LastTopIndex(size_t count, int rows) { return std::max(0, static_cast<int>(count) - std::max(rows, 1)); }

// Every top index a list takes goes through here, so that it never scrolls its
// last entry above the bottom line.
inline int ClampTopIndex(int top, size_t count, int rows) { return std::clamp(top, 0, LastTopIndex(count, rows)); }

inline bool HasEntry(const std::vector<ListEntry>& entries, int index) {
  return index >= 0 && static_cast<size_t>(index) < entries.size();
}

// LB_GETTEXT and CB_GETLBTEXT, or with lengthOnly their length requests;
// -1 (LB_ERR, CB_ERR) when there is no such entry. The caller sized the buffer
// with the length request, as the device requires.
inline LRESULT EntryTextOut(const std::vector<ListEntry>& entries, WPARAM index, LPARAM buffer, bool lengthOnly) {
  if (index >= entries.size()) return -1;
  const std::u16string& text = entries[index].text;
  if (lengthOnly) return static_cast<LRESULT>(text.size());
  return CopyTextOut(text, text.size() + 1, buffer);
}

// Where a sorted list puts a new text: after every entry that is not greater.
inline size_t SortedPosition(const std::vector<ListEntry>& entries, std::u16string_view text) {
  auto it = std::upper_bound(entries.begin(), entries.end(), text, [](std::u16string_view t, const ListEntry& e) {
    return CompareNoCase(t, e.text) < 0;
  });
  return static_cast<size_t>(it - entries.begin());
}

// LB_GETITEMDATA and CB_GETITEMDATA; -1 (LB_ERR, CB_ERR) when there is no such entry.
inline LRESULT EntryData(const std::vector<ListEntry>& entries, int index) {
  return HasEntry(entries, index) ? entries[static_cast<size_t>(index)].data : -1;
}

// LB_SETITEMDATA and CB_SETITEMDATA: 0 (LB_OKAY, CB_OKAY), or -1 when there is no such entry.
inline LRESULT SetEntryData(std::vector<ListEntry>& entries, int index, LPARAM data) {
  if (!HasEntry(entries, index)) return -1;
  entries[static_cast<size_t>(index)].data = data;
  return 0;
}

// Where LB_INSERTSTRING and CB_INSERTSTRING put a text: at index, -1 meaning
// after the last entry; -1 when index is past the end.
inline int InsertPosition(const std::vector<ListEntry>& entries, int index) {
  const int count = static_cast<int>(entries.size());
  if (index == -1) return count;
  return index >= 0 && index <= count ? index : -1;
}

// Where LB_ADDSTRING and CB_ADDSTRING put a text: by SortedPosition in a sorted list, else last.
inline int AddPosition(const std::vector<ListEntry>& entries, std::u16string_view text, bool sorted) {
  return static_cast<int>(sorted ? SortedPosition(entries, text) : entries.size());
}

// Searches from the entry after start (start -1: from the first), wrapping
// around once; returns -1 (LB_ERR, CB_ERR) when nothing matches.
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
