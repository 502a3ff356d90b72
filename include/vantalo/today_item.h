// Names shared by the library, the two programs and the tool: constants only,
// no code and no platform header, so that a program that links nothing of the
// library may still include it. The platform does not know them.
#pragma once

// The Today item key under HKEY_LOCAL_MACHINE: where the Today screen finds
// the item (`Enabled`) and where its settings live (`Flags`, `ThemeFile`, the
// RowView values and every other value of the options dialog).
inline constexpr const char16_t* kTodayItemKey = u"SOFTWARE\\Microsoft\\Today\\Items\\Vantalo";
