// The "TrayLaunch" page (template 2106): the launchers of the bottom tray.
#pragma once
#include "vt/windows.h"

int LoadTrayList(HWND page);
int SaveTrayList(HWND dialog, HWND page);
int TrayPageCommand(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// The icon preview at the page's top right: cleared to the DC's background
// colour, and the small shell icon of a file drawn into its top-left corner.
int ClearIconPreview(HWND page);
int DrawProgramIcon(HWND page, LPCWSTR path);

// The frame's share of the page: check 1092 from Flags, the list, then the
// captions. And on saving: Flags bit 0x20000000 from 1092, then the list.
int LoadTrayLaunchPage(HWND page, DWORD flags, HFONT dialogFont);
int SaveTrayLaunchPage(HWND dialog, HWND page, DWORD* flags);
