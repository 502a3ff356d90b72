// Platform settings behind "Broadcast" and "HomeZone" of the General page.
#pragma once
#include "vt/windows.h"

// Called by SaveGeneralPage right after the first check boxes are read.
int ApplyBroadcastSetting(HWND page, DWORD* flags);
// Called by SaveGeneralPage last.
int ApplyHomeZoneSetting(HWND page, DWORD* flags);
// off 0 switches the cell-broadcast route on, 1 switches it off.
int SetCellBroadcastRoute(int off);
// Starts the control panel's cell-broadcast applet; called by the frame after
// the dialog has ended, when reception was switched.
int OpenCellBroadcastSettings();
// Makes sure root\parent\name exists.
int EnsureRegistryKey(HKEY root, LPCWSTR parent, LPCWSTR name);
