// The settings backup file: registry-export text in the device's ANSI code
// page, written from the settings keys and read back into the registry.
#pragma once
#include "vt/windows.h"

// Writes the backup to path (".reg" already added by the caller). 1 when the
// whole file is in place; 0 leaves whatever was at the path exactly as it was.
INT WriteBackupFile(LPCWSTR path);

// Appends one line for every string and number value the key holds, in
// enumeration order; 0 when a write failed.
INT WriteKeyValues(HKEY key, HANDLE file);

// Appends the line of the one named value, or nothing when it is missing or of
// another type; 0 when a write failed.
INT WriteNamedValue(HKEY key, HANDLE file, LPCWSTR valueName);

// Restores a backup into the registry and sets the host's import flag. 1 when
// the file was read completely, whatever its lines achieved; 0 when it could
// not be read, leaving registry and import flag untouched.
INT ReadBackupFile(LPCWSTR path);
