// The name of the temporary file the backup writer puts beside its target.
#pragma once
#include <string>
#include <string_view>

#include "vt/windows.h"

// "~vtbackup-HASH.tmp" in the target's folder, HASH eight hex digits of the
// target's name as the device compares names (letter case folded). The same
// target always gets the same temporary, so that a save takes over what a
// save of it that died left there, and no more than one is ever left; and the
// name is short, so that every target the device can make has room for it
// beside it. Never the target itself.
std::u16string BackupTempName(std::u16string_view target);
