// The library's process attach and what it keeps of it.
#pragma once
#include "vt/windows.h"

// The library's own module handle, through which the options dialog loads its
// page templates. Null until the library is attached.
extern HINSTANCE gModuleInstance;

// The library's entry point: on process attach it remembers its handle, fixes
// the display scale and declines thread notifications. Always succeeds.
BOOL LibraryEntry(HINSTANCE instance, DWORD reason, LPVOID reserved);
