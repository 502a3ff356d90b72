// Static controls: texts and images that a page shows.
#include "window_internal.h"

namespace vt::wm {
namespace {

struct StaticState {
  HANDLE image = nullptr;
};

StaticState& StateOf(Window* w) {
  if (!w->control.has_value()) w->control = StaticState{};
  return std::any_cast<StaticState&>(w->control);
}

}  // namespace

LRESULT StaticProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(handle);
  if (!w) return 0;
  switch (message) {
    case WM_CREATE: StateOf(w); return 0;
    case STM_SETIMAGE: {
      StaticState& s = StateOf(w);
      HANDLE old = s.image;
      s.image = reinterpret_cast<HANDLE>(lParam);
      InvalidateRect(handle, nullptr, TRUE);
      return static_cast<LRESULT>(reinterpret_cast<uintptr_t>(old));
    }
    case STM_GETIMAGE: return static_cast<LRESULT>(reinterpret_cast<uintptr_t>(StateOf(w).image));
    case WM_LBUTTONUP:
      if (w->style & SS_NOTIFY) NotifyParent(w, STN_CLICKED);
      return 0;
    default: return DefWindowProcW(handle, message, wParam, lParam);
  }
}

}  // namespace vt::wm
