// The language module of the device, \Windows\VTLanguage.dll: UTF-8 text of
// lines `ID<TAB>TEXT`, where `\n` in TEXT is a line break. Other lines (blank,
// "#" comments, anything not starting with digits and a tab) are skipped.
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "vt/windows.h"

namespace host {

using LanguageTable = std::map<INT, std::u16string>;

// Translations by id. The first line of an id counts; a text holding a NUL is
// cut there, as the dialog would read it; invalid UTF-8 becomes U+FFFD.
LanguageTable ParseLanguageFile(std::string_view bytes);

}  // namespace host
