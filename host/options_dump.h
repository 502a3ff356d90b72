// The dumps of `vantalo options`: one page with its controls, or the dialog
// with its tabs and header, each one {"event":"dump",...} object; and the
// events of the popups a person answers. A page is
// "visible" when it is the one in front; a control is "visible" when it shows
// on its page, whichever page is in front, so that a dump of a page behind
// still tells which of its controls the visibility rules show.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "options_dialog.h"
#include "vt/person.h"

namespace host {

nlohmann::ordered_json PageDump(const PageRef& page);
nlohmann::ordered_json DialogDump();

// The buttons of a message box type, in the order the box shows them: the
// answer's id, its word in scripts and events, and its label.
struct BoxButton {
  int id;
  const char* word;
  const char* label;
};
std::vector<BoxButton> MessageBoxButtons(UINT type);

// {"event":"message-box",...} of a box answered with the answer's word.
nlohmann::ordered_json MessageBoxEvent(const vt::MessageBoxRequest& request, const char* answer, bool queued);
// {"event":"file-browser",...} of a browser that gave result (none: cancelled).
nlohmann::ordered_json FileBrowserEvent(const vt::FileBrowserRequest& request,
                                        const std::optional<std::u16string>& result);

}  // namespace host
