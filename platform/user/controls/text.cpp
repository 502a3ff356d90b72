// Text helpers shared by the controls: copying out into a caller's buffer and
// comparing without regard to case.
#include <algorithm>

#include "user/window_manager.h"

namespace vt::wm {
namespace {

// Folds the letters the device's case-insensitive list searches fold: ASCII,
// Latin-1 and Cyrillic.
char16_t Fold(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
  return c;
}

}  // namespace

// Copies at most maxCount - 1 characters and a terminator; returns the
// characters copied. Nothing is written for a zero count or a null buffer.
LRESULT CopyTextOut(std::u16string_view text, WPARAM maxCount, LPARAM buffer) {
  auto* out = reinterpret_cast<WCHAR*>(buffer);
  if (!out || maxCount == 0) return 0;
  size_t n = std::min<size_t>(text.size(), maxCount - 1);
  std::copy_n(text.data(), n, out);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

std::u16string TextFromParam(LPARAM text) {
  auto* in = reinterpret_cast<const WCHAR*>(text);
  return in ? std::u16string(in) : std::u16string();
}

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t x = Fold(a[i]);
    char16_t y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace vt::wm
