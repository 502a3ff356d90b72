// Commands of the "CallTimes" page: reset the counters, add and delete numbers.
#pragma once
#include "vt/windows.h"

int CallTimesPageCommand(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
