// The message boxes and file browsers of the device as `vantalo serve` shows
// them: windows on the device's screen that a person answers by tapping their
// buttons (and, in the file browser, an entry of its list), each with its
// event as `vantalo options` prints it. They run a message loop of their own
// until answered, so the device goes on taking taps meanwhile; a device
// switched off meanwhile answers No, Cancel or OK, whichever the box has.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "vt/person.h"

namespace host {

// Called once a popup shows on the screen, before it waits for its answer.
void SetPopupShownObserver(std::function<void()> observer);

int ShowMessageBox(const vt::MessageBoxRequest& request);
std::optional<std::u16string> ShowFileBrowser(const vt::FileBrowserRequest& request);

}  // namespace host
