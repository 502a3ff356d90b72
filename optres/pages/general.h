// The "General" page settings (template 501): loaded right after the frame
// creates the page, saved while the dialog closes with saving.
#pragma once
#include "vt/windows.h"

// Fills the page from Flags, Flags2 and the registry; phonePresent shows the
// phone controls.
int LoadGeneralPage(HWND page, int phonePresent);
// Sets bits of the two words being rebuilt and writes the page's values.
int SaveGeneralPage(HWND page, DWORD* flags, DWORD* flags2);
