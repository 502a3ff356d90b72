// A record of what the platform does to the host files behind device files:
// every creation, write, truncation, sync, rename and removal, and every
// folder sync, in the order it happens and after it succeeded. Only tests
// listen, to replay the operations as a power cut would have left them;
// without a listener nothing is recorded. Not part of the device API.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

namespace vt {

enum class FileEvent { Create, Write, Truncate, SyncFile, Rename, Remove, SyncFolder };

struct FileEventRecord {
  FileEvent event;
  std::string_view path;    // host path; the folder of SyncFolder; the source of a rename
  std::string_view target;  // the new host path of a rename
  uint64_t offset = 0;      // where a write began; the new size of a truncation
  std::string_view bytes;   // what a write wrote
};

// Set while no other thread uses files; an empty function stops listening.
void SetFileEventListener(std::function<void(const FileEventRecord&)> listener);

bool FileEventsHeard();
void ReportFileEvent(FileEvent event, std::string_view path, std::string_view target = {}, uint64_t offset = 0,
                     std::string_view bytes = {});

}  // namespace vt
