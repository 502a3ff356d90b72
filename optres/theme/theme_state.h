// Library-wide theme state: written by the theme builders, read by the bitmap
// loader, and the host plug-in's three registered bitmap slots.
#pragma once
#include <cstdint>

#include "vt/windows.h"

inline constexpr size_t kThemeFolderChars = 1024;       // at most 1023 characters
inline constexpr size_t kThemeImageSourceChars = 512;   // at most 511 characters
inline constexpr int32_t kIconColumnWidth = 28;
inline constexpr int32_t kVgaIconColumnWidth = 56;

// Folder that holds the theme file; image folders lie below it. Initially empty.
extern WCHAR ThemeFolder[kThemeFolderChars];
// Subfolder of ThemeFolder with the theme's bitmaps. Initially empty.
extern WCHAR ThemeImageSource[kThemeImageSourceChars];
// Nonzero when the last theme file read had "vga" on its Window. Initially 0.
extern int32_t ThemeIsVga;
// Width of the left column kept for a leading icon: 28, or 56 in a VGA theme.
extern int32_t IconColumnWidth;
// Size in bytes of the last layout block built. Initially 0.
extern int32_t LayoutBlockSize;

// The host plug-in's slots; all null until SetThemeResources succeeds.
struct ThemeResources {
  HBITMAP* acIconSlot;
  HBITMAP* batteryIconSlot;
  HBITMAP* homeIconSlot;
};
extern ThemeResources gThemeResources;

// Export 261: stores the three slots when none is null (result 1); otherwise
// keeps the earlier registration (result 0).
int32_t SetThemeResources(HBITMAP* acIconSlot, HBITMAP* batteryIconSlot, HBITMAP* homeIconSlot);

// Copies text into a state buffer only when it fits whole: a cut text would
// name another folder. Returns false and leaves the buffer as it was otherwise.
bool SetStateText(WCHAR* buffer, size_t bufferChars, const WCHAR* text, size_t textChars);

// Puts the theme state back to its initial values (tests start from there).
void ResetThemeState();
