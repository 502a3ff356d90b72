/*
 * Sizes a page and sets its scroll range when the dialog starts, then routes its commands and
 * scroll requests. A command goes first to the handler whose page window matches, and to the
 * visibility rules if there is none or it returns 0. Scrolling keeps the bar's position and the
 * content's offset in step, and a thumb drag carries its last position between messages in
 * gScrollTrackMemory.
 */
#include "pages/option_page.h"

#include <algorithm>

#include "options/host_interface.h"
#include "options/visibility_rules.h"
#include "pages/call_times.h"
#include "pages/omap_apps.h"
#include "pages/omap.h"
#include "pages/tools.h"
#include "pages/tray.h"
#include "theme/display_scale.h"
#include "vt/commctrl.h"

int gScrollTrackMemory = 0;

namespace {

using PageCommandProc = int (*)(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

struct PageCommand {
  PageKind kind;
  PageCommandProc handler;
};

// The pages with command handlers, in the order they are compared.
constexpr PageCommand kPageCommands[] = {
    {PageKind::Tools, ToolsPageCommand},         {PageKind::Omap, OmapPageCommand},
    {PageKind::CallTimes, CallTimesPageCommand}, {PageKind::OmapApps, OmapAppsPageCommand},
    {PageKind::TrayLaunch, TrayPageCommand},
};

void InitPage(HWND page) {
  const int sx = DisplayScale.scaleX;
  const int sy = DisplayScale.scaleY;
  HWND tab = GetParent(page);
  RECT area{};
  GetClientRect(tab, &area);
  // Shrinks the tab's client rectangle, in place, to the area left for a page.
  SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  // The width gives back the left offset so that the right edge stays at area.right: with sx 2 and
  // area.right 236, x is 4 and the width 232.
  SetWindowPos(page, nullptr, 2 * sx, 0, area.right - 2 * sx, area.bottom, SWP_NOZORDER);

  RECT work{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_POS;
  // Starting at 1 leaves 0 free to mean "none" in gScrollTrackMemory.
  info.nMin = 1;
  info.nMax = kScrollScreenHeight * sy - work.bottom;
  info.nPos = 1;
  SetScrollInfo(page, SB_VERT, &info, TRUE);
}

void DispatchCommand(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  for (const PageCommand& command : kPageCommands) {
    if (page != PageWindow(command.kind)) continue;
    if (command.handler(page, message, wParam, lParam)) return;
    // A handler that returned 0 did not take the command, so the visibility rule still gets its
    // turn.
    break;
  }
  ApplyVisibilityRule(page, LOWORD(wParam));
}

void ScrollContent(HWND page, int dy) {
  // SW_SCROLLCHILDREN takes the controls along; without it only the page's own drawing would move.
  ScrollWindowEx(page, 0, dy, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

void SetPosition(HWND page, int position) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(page, SB_VERT, &info, TRUE);
}

// Moves from the track position to a new position inside the range, and the
// content by exactly as much, so that the two never drift apart.
void StepTo(HWND page, int from, int to) {
  SetPosition(page, to);
  ScrollContent(page, from - to);
}

void VerticalScroll(HWND page, WORD request) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  if (!GetScrollInfo(page, SB_VERT, &info)) return;
  const int sy = DisplayScale.scaleY;
  const int track = info.nTrackPos;
  const int lo = info.nMin;
  const int hi = info.nMax;
  switch (request) {
    case SB_LINEUP:
      if (track > lo) StepTo(page, track, std::max(track - kScrollLineStep * sy, lo));
      break;
    case SB_LINEDOWN:
      // Clamping shortens the last step: with sy 2, track 41 and hi 52, the position becomes 52
      // and the content moves up 11, not 20.
      if (track < hi) StepTo(page, track, std::min(track + kScrollLineStep * sy, hi));
      break;
    case SB_PAGEUP:
      if (track > lo) StepTo(page, track, std::max(track - kScrollPageStep * sy, lo));
      break;
    case SB_PAGEDOWN:
      if (track < hi) StepTo(page, track, std::min(track + kScrollPageStep * sy, hi));
      break;
    case SB_THUMBPOSITION:
      // The track requests have already moved the content, so only the position is stored here.
      // Clearing the memory makes the next drag start from nPos.
      SetPosition(page, track);
      gScrollTrackMemory = 0;
      break;
    case SB_THUMBTRACK: {
      // The content follows the thumb from where it last was: the previous
      // track position, or the position when this drag has not moved yet.
      const int from = gScrollTrackMemory != 0 ? gScrollTrackMemory : info.nPos;
      // From nPos 1, tracking to 20 and then 35 scrolls by -19 and -15, together the -34 that the
      // release stores as position 35.
      if (from != track) ScrollContent(page, from - track);
      gScrollTrackMemory = track;
      break;
    }
    case SB_BOTTOM:
      InvalidateRect(page, nullptr, TRUE);
      break;
    default:
      break;
  }
}

}  // namespace

BOOL OptionPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitPage(page);
      break;
    case WM_COMMAND:
      DispatchCommand(page, message, wParam, lParam);
      break;
    case WM_VSCROLL:
      VerticalScroll(page, LOWORD(wParam));
      break;
    default:
      break;
  }
  return static_cast<BOOL>(DefWindowProcW(page, message, wParam, lParam));
}
