// The dumps of `vantalo options`: one page with its controls, or the dialog
// with its tabs and header, each one {"event":"dump",...} object. A page is
// "visible" when it is the one in front; a control is "visible" when it shows
// on its page, whichever page is in front, so that a dump of a page behind
// still tells which of its controls the visibility rules show.
#pragma once
#include <nlohmann/json.hpp>

#include "options_dialog.h"

namespace host {

nlohmann::ordered_json PageDump(const PageRef& page);
nlohmann::ordered_json DialogDump();

}  // namespace host
