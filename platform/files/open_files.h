// What the file operations share with the open-file bookkeeping of CreateFileW.
#pragma once
#include <string>

#include "vt/base.h"

namespace vt {

// Whether the host file is open through a device handle in this process: such
// a file cannot be deleted, moved or replaced (ERROR_SHARING_VIOLATION).
bool HostFileIsOpen(const std::string& hostPath);

// Whether a host file carries the device's read-only attribute (no write bit).
inline bool ModeIsReadOnly(uint32_t mode) { return (mode & 0200) == 0; }

// The device attributes of a host entry: DIRECTORY, or NORMAL / READONLY.
DWORD DeviceAttributes(bool isDirectory, uint32_t mode);

// FILETIME (100 ns since 1601) of a host time in seconds since 1970.
FILETIME FileTimeFromUnix(int64_t seconds);

}  // namespace vt
