// The non-client area: a window's own vertical scroll bar along its right
// edge. As on the device, SetScrollInfo shows the bar (WS_VSCROLL) when the
// range leaves something to scroll and hides it when it does not, unless
// SIF_DISABLENOSCROLL keeps it, disabled; the client area is the window less
// the bar. A bar only ever shows on a window whose range was set: the
// controls that draw a bar of their own (list boxes) never set one on
// themselves. A tap on the bar sends the window the scroll requests a
// finger's press and release give there.
#include <algorithm>
#include <vector>

#include "user/controls/scrollbar_parts.h"
#include "user/window_manager.h"

namespace vt::wm {
namespace {

bool HasVerticalBar(const Window* window) { return (window->style & WS_VSCROLL) && window->vscroll.set; }

// The bar in the window's coordinates (its client origin).
BarParts VerticalBarParts(const Window* window) {
  const LONG width = window->rect.right - window->rect.left, height = window->rect.bottom - window->rect.top;
  RECT bar{width - VerticalBarWidth(window), 0, width, height};
  const ScrollBar& s = window->vscroll;
  const bool enabled = RangeScrolls(s) && IsEnabled(window);
  return LayOutVerticalBar(bar, int64_t{s.pos} - s.min, int64_t{HighestPosition(s)} - s.min, s.page,
                           int64_t{s.max} - s.min + 1, enabled);
}

}  // namespace

int VerticalBarWidth(const Window* window) {
  if (!HasVerticalBar(window)) return 0;
  const int width = std::max<LONG>(0, window->rect.right - window->rect.left);
  return std::min(width, GetSystemMetrics(SM_CXVSCROLL));
}

void UpdateVerticalBar(Window* window, bool disableNoScroll) {
  const bool show = RangeScrolls(window->vscroll) || disableNoScroll;
  if (show == ((window->style & WS_VSCROLL) != 0)) return;
  const RECT before = ClientRect(window);
  window->style = show ? window->style | WS_VSCROLL : window->style & ~WS_VSCROLL;
  const RECT after = ClientRect(window);
  HWND handle = window->handle;
  InvalidateRect(handle, nullptr, TRUE);
  if (after.right != before.right)
    Send(window, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(after.right), static_cast<WORD>(after.bottom)));
}

void PaintFrame(Window* window) {
  if (!window->frameInvalid || !IsVisible(window)) return;
  window->frameInvalid = false;
  if (VerticalBarWidth(window) == 0) return;
  HWND handle = window->handle;
  HDC dc = GetWindowDC(handle);
  if (!dc) return;
  if ((window = Find(handle)) != nullptr) {
    Canvas canvas = OpenCanvas(window, dc);
    const BarParts parts = VerticalBarParts(window);
    if (canvas.ok) PaintVerticalBar(canvas, parts, IsRectEmpty(&parts.thumb) ? kGrayed : kInk);
  }
  ReleaseDC(handle, dc);
}

bool TapVerticalBar(Window* window, POINT point) {
  if (VerticalBarWidth(window) == 0 || point.x < ClientRect(window).right) return false;
  const BarParts parts = VerticalBarParts(window);
  const ScrollBar& bar = window->vscroll;
  // A press and release on the thumb, without a move, is a drag that ends where it began.
  struct Request {
    WORD code;
    bool withPosition;
  };
  std::vector<Request> requests;
  switch (HitVerticalBar(parts, point)) {
    case BarPart::lineUp: requests = {{SB_LINEUP, false}}; break;
    case BarPart::lineDown: requests = {{SB_LINEDOWN, false}}; break;
    case BarPart::pageUp: requests = {{SB_PAGEUP, false}}; break;
    case BarPart::pageDown: requests = {{SB_PAGEDOWN, false}}; break;
    case BarPart::thumb: requests = {{SB_THUMBTRACK, true}, {SB_THUMBPOSITION, true}}; break;
    case BarPart::none: return true;
  }
  // A disabled bar takes the tap and does nothing.
  if (IsRectEmpty(&parts.thumb)) return true;
  requests.push_back({SB_ENDSCROLL, false});
  const int position = bar.pos;
  SetTrackPosition(window->vscroll, position);
  HWND handle = window->handle;
  for (const Request& r : requests) {
    Window* w = Find(handle);
    if (!w) break;
    Send(w, WM_VSCROLL, MAKEWPARAM(r.code, r.withPosition ? static_cast<WORD>(position) : 0), 0);
  }
  return true;
}

}  // namespace vt::wm
