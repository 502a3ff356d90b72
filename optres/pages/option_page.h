// The dialog procedure shared by every option page: fits the page into the tab
// control, scrolls its content, and hands control commands to the page's own
// handler and otherwise to the visibility rules.
#pragma once
#include "vt/windows.h"

BOOL OptionPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The last thumb-track position seen during a drag, shared by all pages; 0
// means none. 0 when the library is loaded.
extern int gScrollTrackMemory;

// Line and page steps, in pixels before the display scale.
inline constexpr int kScrollLineStep = 10;
inline constexpr int kScrollPageStep = 294;
// The scroll range ends at this height (times the vertical scale) less the
// bottom of the work area.
inline constexpr int kScrollScreenHeight = 320;
