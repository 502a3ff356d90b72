// Limits shared by the backup writer and reader.
#pragma once
#include <cstddef>

// The reader takes a whole file into memory; anything larger is refused.
inline constexpr size_t kMaxBackupFileBytes = 200000;
// Value names and key paths, in UTF-16 characters with the terminating zero.
inline constexpr size_t kMaxNameChars = 260;
inline constexpr size_t kMaxKeyPathChars = 260;
// First size tried for a value's data; larger values are read whole by
// growing the buffer to what the registry reports.
inline constexpr size_t kInitialValueBytes = 4096;
