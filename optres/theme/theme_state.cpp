/*
 * Defines the shared theme state and the functions that change it; a refused registration or an
 * over-long text leaves the earlier value standing.
 */
#include "theme/theme_state.h"

WCHAR ThemeFolder[kThemeFolderChars] = {};
WCHAR ThemeImageSource[kThemeImageSourceChars] = {};
int32_t ThemeIsVga = 0;
int32_t IconColumnWidth = kIconColumnWidth;
int32_t LayoutBlockSize = 0;
ThemeResources gThemeResources = {nullptr, nullptr, nullptr};

int32_t SetThemeResources(HBITMAP* acIconSlot, HBITMAP* batteryIconSlot, HBITMAP* homeIconSlot) {
  if (!acIconSlot || !batteryIconSlot || !homeIconSlot) return 0;
  gThemeResources = {acIconSlot, batteryIconSlot, homeIconSlot};
  return 1;
}

bool SetStateText(WCHAR* buffer, size_t bufferChars, const WCHAR* text, size_t textChars) {
  // The terminator needs a place too: ThemeFolder, with 1024 units, takes 1023 characters and
  // refuses 1024.
  if (textChars >= bufferChars) return false;
  for (size_t i = 0; i < textChars; ++i) buffer[i] = text[i];
  buffer[textChars] = 0;
  return true;
}

void ResetThemeState() {
  ThemeFolder[0] = 0;
  ThemeImageSource[0] = 0;
  ThemeIsVga = 0;
  IconColumnWidth = kIconColumnWidth;
  LayoutBlockSize = 0;
  gThemeResources = {nullptr, nullptr, nullptr};
}
