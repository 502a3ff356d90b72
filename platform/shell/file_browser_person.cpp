// The person's side of the file browser: whoever drives the device (a script,
// a test) answers it through a handler, as for message boxes.
#include "vt/person.h"

namespace vt {
namespace {

FileBrowserHandler& Handler() {
  static FileBrowserHandler handler;
  return handler;
}

}  // namespace

void SetFileBrowserHandler(FileBrowserHandler handler) { Handler() = std::move(handler); }

std::optional<std::u16string> AnswerFileBrowser(const FileBrowserRequest& request) {
  if (!Handler()) return std::nullopt;
  try {
    return Handler()(request);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace vt
