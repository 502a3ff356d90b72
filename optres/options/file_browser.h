// The shell's file browser as the pages open it: every file shown, in the
// details view.
#pragma once
#include "vt/windows.h"

// Opens the browser in initialDir with the title; the chosen path goes into
// file (fileChars characters with the terminator). The popup-open flag keeps
// the dialog from closing while the browser has taken activation. Returns
// whether a file was chosen.
bool BrowseForFile(HWND owner, LPCWSTR initialDir, LPCWSTR title, LPWSTR file, DWORD fileChars);
