// The input of the RowView fuzz target, shared with the test that reads its
// seeds (tests/malformed/row_views): a theme of many rows with one to four
// views each, and the bytes that become RowView0, RowView1, ...: a count byte
// (low 3 bits: values stored, high bits: which of them as text), then four
// bytes per value, little-endian.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "vantalo/today_item.h"
#include "vt/windows.h"

inline constexpr int kRowViewsThemeRows = 16;

// Rows of 1, 2, 3 and 4 views in turn, items without bitmaps.
inline std::string ManyRowsTheme() {
  std::string xml = "<Window>";
  for (int r = 0; r < kRowViewsThemeRows; ++r) {
    xml += "<Row>";
    for (int v = 0; v <= r % 4; ++v)
      xml += "<View><Item class=\"memory_program\"><label width=\"30\"/></Item><Item class=\"cpuspeed\"/></View>";
    xml += "</Row>";
  }
  return xml + "</Window>";
}

// Stores the values the input gives and deletes the other RowView values.
inline void StoreRowViews(std::span<const uint8_t> input) {
  constexpr int kMaxValues = 8;
  const int count = input.empty() ? 0 : input[0] & 7;
  const unsigned asText = input.empty() ? 0 : input[0] >> 3;
  for (int n = 0; n < kMaxValues; ++n) {
    WCHAR name[16];
    StringCchPrintfW(name, 16, u"RowView%d", n);
    const size_t at = 1 + 4 * static_cast<size_t>(n);
    if (n >= count || at + 4 > input.size()) {
      RegistryDeleteValue(HKEY_LOCAL_MACHINE, kTodayItemKey, name);
      continue;
    }
    const DWORD value = input[at] | input[at + 1] << 8 | input[at + 2] << 16 | static_cast<DWORD>(input[at + 3]) << 24;
    if (asText & (1u << n)) {
      WCHAR text[16];
      StringCchPrintfW(text, 16, u"%u", value);
      RegistrySetString(HKEY_LOCAL_MACHINE, kTodayItemKey, name, text);
    } else {
      RegistrySetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, name, value);
    }
  }
}
