// Painting: update regions, WM_PAINT, and the DCs of windows, which draw into
// the screen surface at the window's client area, clipped to it and to every
// ancestor's client area.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <mutex>
#include <vector>

#include "gdi/internal.h"
#include "vt/device.h"
#include "user/window_manager.h"

namespace vt::wm {
namespace {

// Windows waiting for WM_PAINT, in the order they were invalidated, linked
// through their own records: a window joins, moves to the end or leaves in
// constant time, however many wait. Every queued window is invalid; an invalid
// window out of sight leaves the queue until it is shown again.
struct PaintQueue {
  Window* first = nullptr;
  Window* last = nullptr;
};

PaintQueue& Queue() {
  static PaintQueue queue;
  return queue;
}

void Unqueue(Window* window) {
  if (!window->paintQueued) return;
  PaintQueue& queue = Queue();
  (window->paintPrev ? window->paintPrev->paintNext : queue.first) = window->paintNext;
  (window->paintNext ? window->paintNext->paintPrev : queue.last) = window->paintPrev;
  window->paintPrev = window->paintNext = nullptr;
  window->paintQueued = false;
}

void Enqueue(Window* window) {
  Unqueue(window);
  PaintQueue& queue = Queue();
  window->paintPrev = queue.last;
  (queue.last ? queue.last->paintNext : queue.first) = window;
  queue.last = window;
  window->paintQueued = true;
}

void Validate(Window* window) {
  window->invalid = false;
  window->erase = false;
  Unqueue(window);
}

RECT ScreenClip(const Window* window) {
  const auto& profile = Profile();
  RECT clip{0, 0, profile.screenWidth, profile.screenHeight};
  for (const Window* w = window; w; w = w->parent) {
    POINT origin = ClientOrigin(w);
    RECT client = ClientRect(w);
    OffsetRect(&client, origin.x, origin.y);
    IntersectRect(&clip, &clip, &client);
  }
  return clip;
}

// The whole window, its non-client area with it, as far as its ancestors show it.
RECT WindowClip(const Window* window) {
  const auto& profile = Profile();
  RECT clip{0, 0, profile.screenWidth, profile.screenHeight};
  if (window->parent) clip = ScreenClip(window->parent);
  POINT origin = ClientOrigin(window);
  RECT whole{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
  OffsetRect(&whole, origin.x, origin.y);
  IntersectRect(&clip, &clip, &whole);
  return clip;
}

// A window painted again covers its children, so they are painted again
// after it (unless it clips them out, WS_CLIPCHILDREN). A window invalidated
// anew moves to the end of the waiting list: parents paint before children.
void Invalidate(Window* window, const RECT* rect, bool erase) {
  RECT client = ClientRect(window);
  RECT area = client;
  if (rect) IntersectRect(&area, rect, &client);
  // What covers the non-client area (a parent painting over it) makes it wait too.
  if (VerticalBarWidth(window) > 0) {
    RECT bar{client.right, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
    RECT overlap;
    if (!rect || IntersectRect(&overlap, rect, &bar)) window->frameInvalid = true;
  }
  if (window->invalid) {
    UnionRect(&window->updateRect, &window->updateRect, &area);
  } else {
    window->updateRect = area;
    window->invalid = true;
  }
  window->erase = window->erase || erase;
  Enqueue(window);
  if (window->style & WS_CLIPCHILDREN) return;
  // Children paint from the bottom of the z-order up: the first child is on
  // top, as window hit-testing finds it first.
  for (auto it = window->children.rbegin(); it != window->children.rend(); ++it) {
    Window* child = *it;
    if (!(child->style & WS_VISIBLE)) continue;
    RECT overlap;
    if (!IntersectRect(&overlap, &area, &child->rect)) continue;
    // In the child's coordinates; a child far out keeps them representable.
    auto in = [](LONG x, LONG origin) {
      return static_cast<LONG>(std::clamp<int64_t>(int64_t{x} - origin, INT32_MIN, INT32_MAX));
    };
    RECT inChild{in(overlap.left, child->rect.left), in(overlap.top, child->rect.top),
                 in(overlap.right, child->rect.left), in(overlap.bottom, child->rect.top)};
    Invalidate(child, &inChild, true);
  }
}

}  // namespace

// Moves what the screen shows of the window's area, as the device's display
// driver blits it: only a window that shows has pixels there, and only its
// visible part moves. What is left uncovered keeps its old pixels until the
// window paints it.
void ScrollPixels(Window* window, RECT area, int dx, int dy) {
  if (!IsVisible(window)) return;
  POINT origin = ClientOrigin(window);
  OffsetRect(&area, origin.x, origin.y);
  const RECT shown = ScreenClip(window);
  RECT source;
  if (!IntersectRect(&source, &area, &shown)) return;
  std::lock_guard guard(gdi::Lock());
  gdi::Pixels& screen = gdi::Screen();
  RECT bounds{0, 0, screen.width, screen.height};
  if (!IntersectRect(&source, &source, &bounds)) return;
  const int width = source.right - source.left, height = source.bottom - source.top;
  // A move as far as the area or farther leaves none of it in place.
  if (int64_t{dx} * dx >= int64_t{width} * width || int64_t{dy} * dy >= int64_t{height} * height) return;
  std::vector<uint32_t> copy(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const uint32_t* from = screen.row(source.top + y) + source.left;
    std::copy(from, from + width, copy.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  RECT target = source;
  OffsetRect(&target, dx, dy);
  if (!IntersectRect(&target, &target, &source)) return;
  for (int y = target.top; y < target.bottom; ++y) {
    const uint32_t* from = copy.data() + static_cast<size_t>(y - dy - source.top) * static_cast<size_t>(width) +
                           (target.left - dx - source.left);
    std::copy(from, from + (target.right - target.left), screen.row(y) + target.left);
  }
}

// A window out of sight leaves the queue as it is met, so that no later call
// walks past it again; QueueShownPaints brings it back when it shows.
bool TakePaint(MSG& msg, HWND filter) {
  auto passes = [&](const Window* w) { return !filter || w->handle == filter || IsChild(filter, w->handle); };
  for (Window* window = Queue().first; window;) {
    Window* next = window->paintNext;
    if (!IsVisible(window)) {
      Unqueue(window);
    } else if (passes(window)) {
      // An ancestor that still waits paints first, as the device walks the
      // tree from the top: painted later, it would cover this window again.
      for (Window* up = window->parent; up; up = up->parent)
        if (up->invalid && passes(up)) window = up;
      msg = MSG{window->handle, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
      return true;
    }
    window = next;
  }
  return false;
}

void ForgetPaint(Window* window) { Validate(window); }

namespace {

// In the order Invalidate queues a tree: a window before its children, and
// children from the bottom of the z-order up.
void QueueTree(Window* window) {
  if (window->invalid && !window->paintQueued) Enqueue(window);
  for (auto it = window->children.rbegin(); it != window->children.rend(); ++it)
    if ((*it)->style & WS_VISIBLE) QueueTree(*it);
}

}  // namespace

void QueueShownPaints(Window* window) {
  if (IsVisible(window)) QueueTree(window);
}

}  // namespace vt::wm

using namespace vt::wm;

extern "C" {

HDC GetDC(HWND handle) {
  if (!handle) return VtGetScreenDC();
  Window* window = FindChecked(handle);
  if (!window) return nullptr;
  return VtCreateSurfaceDC(ClientOrigin(window), ScreenClip(window));
}

// The whole window: the non-client area lies right of the client area, so
// both share their origin.
HDC GetWindowDC(HWND handle) {
  if (!handle) return VtGetScreenDC();
  Window* window = FindChecked(handle);
  if (!window) return nullptr;
  return VtCreateSurfaceDC(ClientOrigin(window), WindowClip(window));
}

int ReleaseDC(HWND, HDC dc) { return dc && DeleteDC(dc) ? 1 : 0; }

HDC BeginPaint(HWND handle, LPPAINTSTRUCT paint) {
  Window* window = FindChecked(handle);
  if (!window || !paint) return nullptr;
  *paint = PAINTSTRUCT{};
  PaintFrame(window);
  paint->rcPaint = window->invalid ? window->updateRect : ClientRect(window);
  bool erase = window->erase;
  Validate(window);
  // The DC draws only into the update rectangle, so that erasing and
  // painting one part leaves the rest of the window (and its children) alone.
  RECT clip = paint->rcPaint;
  POINT origin = ClientOrigin(window);
  OffsetRect(&clip, origin.x, origin.y);
  const RECT shown = ScreenClip(window);
  IntersectRect(&clip, &clip, &shown);
  HDC dc = VtCreateSurfaceDC(origin, clip);
  paint->hdc = dc;
  if (erase && dc) paint->fErase = Send(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND handle, const PAINTSTRUCT* paint) {
  if (paint && paint->hdc) ReleaseDC(handle, paint->hdc);
  return TRUE;
}

// A null window invalidates every top-level window.
BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
  if (!handle) {
    for (Window* top : TopLevels()) Invalidate(top, nullptr, erase != FALSE);
    return TRUE;
  }
  Window* window = FindChecked(handle);
  if (!window) return FALSE;
  Invalidate(window, rect, erase != FALSE);
  return TRUE;
}

// Validating any part validates the whole window: update regions are kept as
// one rectangle. The non-client area is the system's to draw: it does not
// wait for the program's paint.
BOOL ValidateRect(HWND handle, const RECT*) {
  Window* window = FindChecked(handle);
  if (!window) return FALSE;
  PaintFrame(window);
  Validate(window);
  return TRUE;
}

BOOL UpdateWindow(HWND handle) {
  Window* window = FindChecked(handle);
  if (!window) return FALSE;
  if (window->invalid && IsVisible(window)) {
    Send(window, WM_PAINT, 0, 0);
    if ((window = Find(handle)) != nullptr && window->invalid) ValidateRect(handle, nullptr);
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL) {
  Window* window = FindChecked(handle);
  if (!window) return FALSE;
  if (rect) *rect = window->invalid ? window->updateRect : RECT{0, 0, 0, 0};
  return window->invalid ? TRUE : FALSE;
}

}  // extern "C"
