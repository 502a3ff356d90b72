// The "Omap Apps" page (template 2105): per-application processor speeds.
#pragma once
#include "vt/windows.h"

int LoadOmapAppsPage(HWND page, DWORD flags2, HFONT dialogFont);
int SaveOmapAppsPage(HWND dialog, HWND page);
int OmapAppsPageCommand(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
