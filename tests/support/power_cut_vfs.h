// A SQLite file layer for crash trials of the registry hive. Installed as the
// default VFS, it passes every call to the one it wraps; while a PowerCutDisk
// records, it also hands that disk every write, truncation and sync of the
// files under one folder, the files it creates and deletes, and the folder
// syncs that the wrapped layer makes on its own (the first sync of a log it
// created syncs its folder too).
//
// One thread at a time: the trials drive the hive from one thread.
#pragma once
#include <string>

#include "power_cut_disk.h"

namespace vt::test {

// Registers the layer as SQLite's default, once per process.
void InstallPowerCutVfs();

// Records the files under `folder` into `disk` from now on; null stops.
void RecordHiveFiles(PowerCutDisk* disk, const std::string& folder);

}  // namespace vt::test
