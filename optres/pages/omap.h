// The "Omap" page (template 2103): processor speed and scaler.
#pragma once
#include "vt/windows.h"

int BuildSpeedTable(DWORD baseMhz);
// The speed texts of the table, which the Omap page's lists and the Omap Apps
// page's list show; LoadOmapPage makes them. False when there is no room.
bool MakeSpeedTexts();
int LoadOmapPage(HWND page, DWORD flags, DWORD flags2, HFONT dialogFont);
int SaveOmapPage(HWND dialog, HWND page, DWORD* flags, DWORD* flags2);
int SetScalerDefaults(HWND page);
int OmapPageCommand(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Frees SpeedTexts when they exist; called when the dialog closes.
int FreeSpeedTexts();
