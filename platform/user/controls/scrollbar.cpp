// Scroll bars — a window's own and the scroll bar control — and scrolling a
// window's content. A bar's position always lies inside its range; the track
// position follows the position except while a person drags the thumb.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "user/window_manager.h"

namespace vt::wm {
namespace {

// x + d held in a coordinate: a scroll by any amount moves a rectangle at
// most to the edge of what coordinates can say.
LONG Moved(LONG x, int d) { return static_cast<LONG>(std::clamp<int64_t>(int64_t{x} + d, INT32_MIN, INT32_MAX)); }

// Also drops any separate track position, so setting a range, page or position in mid-drag brings
// the track back to pos. std::clamp needs min not above the upper bound, which HighestPosition
// guarantees.
void ClampPosition(ScrollBar& bar) {
  bar.pos = std::clamp(bar.pos, bar.min, HighestPosition(bar));
  bar.track = bar.pos;
}

// Goes by the class's procedure, so any class registered with this procedure counts as a scroll
// bar control.
bool IsScrollBarControl(const Window* window) {
  return window->windowClass && window->windowClass->proc == ScrollBarControlProc;
}

// Setters pass mustExist as false, because a program may set up a bar before it shows; getters
// pass true and fail with kErrorNoScrollbars until the bar was set or the window has its style.
ScrollBar* BarChecked(HWND handle, int which, bool mustExist) {
  Window* window = FindChecked(handle);
  if (!window) return nullptr;
  ScrollBar* bar = BarOf(window, which);
  if (!bar) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool exists = bar->set || (which == SB_VERT && (window->style & WS_VSCROLL)) ||
                (which == SB_HORZ && (window->style & WS_HSCROLL)) || which == SB_CTL;
  if (mustExist && !exists) {
    SetLastError(kErrorNoScrollbars);
    return nullptr;
  }
  return bar;
}

}  // namespace

// The highest position is the one where the last page ends at max: for 0 to 99 with a page of 10
// it is 90. A later change of range alone does not trim the page, so the result can fall below
// min: a page of 50 on 0 to 9 gives -40, and min is returned instead.
int HighestPosition(const ScrollBar& bar) {
  int highest = bar.page > 0 ? bar.max - static_cast<int>(bar.page) + 1 : bar.max;
  return std::max(highest, bar.min);
}

// Something to scroll: more than one position, and a page smaller than the range.
bool RangeScrolls(const ScrollBar& bar) {
  // A page of 10 on the range 0 to 9 shows everything and does not scroll; a page of 9 leaves
  // positions 0 and 1. The 64-bit subtraction keeps a range over all of int from overflowing.
  return bar.max > bar.min && int64_t{bar.page} <= int64_t{bar.max} - bar.min;
}

ScrollBar* BarOf(Window* window, int which) {
  switch (which) {
    case SB_VERT: return &window->vscroll;
    case SB_HORZ: return &window->hscroll;
    // The control keeps its bar in vscroll, so SB_CTL and SB_VERT reach the same bar there.
    case SB_CTL: return IsScrollBarControl(window) ? &window->vscroll : nullptr;
    default: return nullptr;
  }
}

// The order matters: the page is limited by the new range, and the position is clamped last
// against both. The clamp runs whatever the mask says, so a smaller range or larger page can move
// the position even without SIF_POS.
void ApplyScrollInfo(ScrollBar& bar, const SCROLLINFO& info) {
  if (info.fMask & SIF_RANGE) {
    bar.min = info.nMin;
    // A reversed range shrinks to the single position nMin.
    bar.max = std::max(info.nMax, info.nMin);
  }
  if (info.fMask & SIF_PAGE) {
    // Counted in 64 bits, since the span from INT_MIN to INT_MAX does not fit an int.
    int64_t span = int64_t{bar.max} - bar.min + 1;
    bar.page = static_cast<UINT>(std::min<int64_t>(info.nPage, span));
  }
  if (info.fMask & SIF_POS) bar.pos = info.nPos;
  bar.set = true;
  ClampPosition(bar);
}

// Moves the track position alone; pos stays, so SIF_TRACKPOS and SIF_POS can answer different
// values during a drag.
void SetTrackPosition(ScrollBar& bar, int track) {
  bar.track = std::clamp(track, bar.min, HighestPosition(bar));
}

LRESULT ScrollBarControlProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = Find(handle);
  if (!window) return 0;
  ScrollBar& bar = window->vscroll;
  switch (message) {
    case WM_CREATE: bar.set = true; return 0;
    case SBM_SETPOS: {
      // The sender gets the position from before the change, while SBM_SETSCROLLINFO answers the
      // one after clamping.
      int old = bar.pos;
      bar.pos = static_cast<int>(wParam);
      ClampPosition(bar);
      return old;
    }
    case SBM_GETPOS: return bar.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0, 0, 0};
      int old = bar.pos;
      ApplyScrollInfo(bar, info);
      return old;
    }
    case SBM_GETRANGE:
      if (auto* low = reinterpret_cast<int*>(wParam)) *low = bar.min;
      if (auto* high = reinterpret_cast<int*>(lParam)) *high = bar.max;
      return 0;
    case SBM_SETSCROLLINFO:
      if (auto* info = reinterpret_cast<const SCROLLINFO*>(lParam)) ApplyScrollInfo(bar, *info);
      return bar.pos;
    case SBM_GETSCROLLINFO:
      return GetScrollInfo(handle, SB_CTL, reinterpret_cast<SCROLLINFO*>(lParam));
    default: return DefWindowProcW(handle, message, wParam, lParam);
  }
}

}  // namespace vt::wm

using namespace vt::wm;

extern "C" {

int SetScrollInfo(HWND handle, int which, LPCSCROLLINFO info, BOOL redraw) {
  // The structure is accepted with or without its last int, nTrackPos.
  if (!info || (info->cbSize != sizeof(SCROLLINFO) && info->cbSize != sizeof(SCROLLINFO) - sizeof(int))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  ScrollBar* bar = BarChecked(handle, which, false);
  if (!bar) return 0;
  ApplyScrollInfo(*bar, *info);
  Window* window = Find(handle);
  // Copied now because the window may be gone after the calls below, and bar points into it; the
  // handle is looked up again before drawing for the same reason.
  const int pos = bar->pos;
  // Only a range or page change can alter whether the bar is needed; a new position cannot.
  if (which == SB_VERT && !IsScrollBarControl(window) && (info->fMask & (SIF_RANGE | SIF_PAGE)))
    UpdateVerticalBar(window, (info->fMask & SIF_DISABLENOSCROLL) != 0);
  // Only the bar is drawn again; the content is the window's own business.
  if (redraw && (window = Find(handle)) != nullptr && VerticalBarWidth(window) > 0 && which == SB_VERT) {
    window->frameInvalid = true;
    PaintFrame(window);
  }
  return pos;
}

BOOL GetScrollInfo(HWND handle, int which, LPSCROLLINFO info) {
  if (!info || (info->cbSize != sizeof(SCROLLINFO) && info->cbSize != sizeof(SCROLLINFO) - sizeof(int))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ScrollBar* bar = BarChecked(handle, which, true);
  if (!bar) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = bar->min;
    info->nMax = bar->max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = bar->page;
  if (info->fMask & SIF_POS) info->nPos = bar->pos;
  // A caller with the shorter structure has no nTrackPos, and writing it would run past the end.
  if ((info->fMask & SIF_TRACKPOS) && info->cbSize == sizeof(SCROLLINFO)) info->nTrackPos = bar->track;
  return TRUE;
}

int SetScrollPos(HWND handle, int which, int pos, BOOL redraw) {
  ScrollBar* bar = BarChecked(handle, which, false);
  if (!bar) return 0;
  // Read before SetScrollInfo, which answers the new position. A result of 0 may be a real
  // position or a failure.
  int old = bar->pos;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(handle, which, &info, redraw);
  return old;
}

int GetScrollPos(HWND handle, int which) {
  ScrollBar* bar = BarChecked(handle, which, true);
  return bar ? bar->pos : 0;
}

BOOL SetScrollRange(HWND handle, int which, int minPos, int maxPos, BOOL redraw) {
  // Checked here because SetScrollInfo's 0 does not tell a failure from position 0.
  if (!BarChecked(handle, which, false)) return FALSE;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0};
  SetScrollInfo(handle, which, &info, redraw);
  return TRUE;
}

int ScrollWindowEx(HWND handle, int dx, int dy, const RECT* scroll, const RECT*, HRGN, LPRECT updateRect,
                   UINT flags) {
  Window* window = FindChecked(handle);
  if (!window) return 0;
  RECT client = ClientRect(window);
  RECT area = scroll ? *scroll : client;
  // An area outside the client becomes empty.
  IntersectRect(&area, &area, &client);
  if (dx == 0 && dy == 0) {
    if (updateRect) SetRectEmpty(updateRect);
    // 1 answers that nothing was uncovered, 2 at the end that a rectangle was.
    return 1;
  }
  ScrollPixels(window, area, dx, dy);
  if (flags & SW_SCROLLCHILDREN) {
    for (Window* child : window->children) {
      RECT overlap;
      // Without a scroll rectangle every child moves; with one, a child that overlaps it even
      // partly moves as a whole.
      if (scroll && !IntersectRect(&overlap, &child->rect, scroll)) continue;
      child->rect = RECT{Moved(child->rect.left, dx), Moved(child->rect.top, dy), Moved(child->rect.right, dx),
                         Moved(child->rect.bottom, dy)};
      if (child->style & WS_VISIBLE) InvalidateRect(child->handle, nullptr, TRUE);
    }
  }
  // What the move uncovers: a strip along the side the content left.
  RECT uncovered = area;
  // For an area from 0 to 100, dy 30 uncovers 0 to 30 and dy -30 uncovers 70 to 100. A move longer
  // than the area uncovers just the area.
  if (dy > 0) uncovered.bottom = std::min(area.bottom, Moved(area.top, dy));
  if (dy < 0) uncovered.top = std::max(area.top, Moved(area.bottom, dy));
  if (dx > 0) uncovered.right = std::min(area.right, Moved(area.left, dx));
  if (dx < 0) uncovered.left = std::max(area.left, Moved(area.right, dx));
  // A diagonal move uncovers an L shape, which one rectangle cannot hold, so the whole area is
  // reported.
  if (dx != 0 && dy != 0) uncovered = area;
  if (updateRect) *updateRect = uncovered;
  // Without SW_INVALIDATE nothing is marked here, and the caller has to repaint from updateRect.
  if (flags & SW_INVALIDATE) InvalidateRect(handle, &uncovered, (flags & SW_ERASE) ? TRUE : FALSE);
  return 2;
}

}  // extern "C"
