// The "Tools" page settings (template 2107).
#pragma once
#include "vt/windows.h"

// Asks ScreenSaverAvailable, fills the back-light list, the flags and the paths.
int LoadToolsPage(HWND page);
// Sets bits of the two words being rebuilt and writes BackLight, ExportFile, ThemeFile.
int SaveToolsPage(HWND page, DWORD* flags, DWORD* flags2);
