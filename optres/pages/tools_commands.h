// Commands of the "Tools" page: theme browsing, backup save and import.
#pragma once
#include "vt/windows.h"

int ToolsPageCommand(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
