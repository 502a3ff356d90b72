// The "About" page (template 2104): no commands, no caption table.
#pragma once
#include "vt/windows.h"

inline constexpr LPCWSTR kVersionText = u"Ver. 1.04.201 beta3\nBuild 0180";

int LoadAboutPage(HWND page);
