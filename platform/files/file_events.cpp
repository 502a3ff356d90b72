#include "files/file_events.h"

#include <utility>

namespace vt {
namespace {

// The listener, none at the start; never destroyed, as files are used by
// static destructors.
std::function<void(const FileEventRecord&)>& Listener() {
  static auto* listener = new std::function<void(const FileEventRecord&)>;
  return *listener;
}

}  // namespace

void SetFileEventListener(std::function<void(const FileEventRecord&)> listener) { Listener() = std::move(listener); }

bool FileEventsHeard() { return static_cast<bool>(Listener()); }

void ReportFileEvent(FileEvent event, std::string_view path, std::string_view target, uint64_t offset,
                     std::string_view bytes) {
  if (Listener()) Listener()(FileEventRecord{event, path, target, offset, bytes});
}

}  // namespace vt
