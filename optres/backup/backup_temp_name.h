// Names of the temporary files the backup writer puts beside its target.
#pragma once
#include <string>
#include <string_view>

#include "vt/windows.h"

// The number for this process's next temporary; every call takes a fresh one.
DWORD TakeBackupTempNumber();

// "~vtbackup-PID-NUMBER.tmp" in hex, in the target's folder: no two attempts of
// live writers share a name, and the numbered names of older writers
// ("~vtbackupN.tmp") never come up. Empty when it does not fit within MAX_PATH.
std::u16string BackupTempName(std::u16string_view target, DWORD number);
