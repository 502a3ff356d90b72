// The dumps of `vantalo options`: one page with its controls, or the dialog
// with its tabs and header, each one {"event":"dump",...} object.
#pragma once
#include <nlohmann/json.hpp>

#include "options_dialog.h"

namespace host {

nlohmann::ordered_json PageDump(const PageRef& page);
nlohmann::ordered_json DialogDump();

}  // namespace host
