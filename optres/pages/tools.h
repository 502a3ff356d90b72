// The "Tools" page (template 2107): its settings and its commands.
#pragma once
#include "vt/windows.h"

// Asks ScreenSaverAvailable, fills the back-light list, the flags and the paths.
int LoadToolsPage(HWND page);
// Sets bits of the two words being rebuilt and writes BackLight, ExportFile, ThemeFile.
int SaveToolsPage(HWND page, DWORD* flags, DWORD* flags2);
// The page's buttons: theme browsing, backup save and import. Nothing here
// writes the page's fields to the registry; SaveToolsPage does that.
int ToolsPageCommand(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
