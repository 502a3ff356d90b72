// Runs a `vantalo options` script: the dialog opens before the first line, each
// line is performed at the message loop's wait point, and the script's end
// while the dialog is open switches the device off (nothing is saved).
#pragma once
#include <istream>

#include "options_dialog.h"

namespace host {

// Returns the tool's exit code: 0, or 1 when a line printed an error event or
// the dialog could not be opened.
int RunOptionsScript(std::istream& script, OptionsRunSettings settings);

}  // namespace host
