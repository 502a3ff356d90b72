// Static controls: texts and images that a page shows.
#include "control_paint.h"

namespace vt::wm {
namespace {

struct StaticState {
  HANDLE image = nullptr;
};

// Creates the state on first use, so a message that arrives before WM_CREATE still finds one;
// any_cast throws if the slot holds another control's type.
StaticState& StateOf(Window* w) {
  if (!w->control.has_value()) w->control = StaticState{};
  return std::any_cast<StaticState&>(w->control);
}

void Paint(Window* w, Canvas& canvas) {
  RECT box = ClientRect(w);
  // The low five bits are one number, not flags, hence the equality tests: style 0x201 gives 1,
  // SS_CENTER, with SS_CENTERIMAGE tested separately.
  DWORD kind = w->style & 0x1F;
  if (kind == SS_BLACKRECT) {
    FillBox(canvas, box, kInk);
    return;
  }
  FillBox(canvas, box, kPaper);
  if (kind == SS_ICON || kind == SS_BITMAP) return;
  Align align = kind == SS_CENTER ? Align::center : kind == SS_RIGHT ? Align::right : Align::left;
  DrawLines(canvas, box, w->text, IsEnabled(w) ? kInk : kGrayed, align, (w->style & SS_CENTERIMAGE) != 0);
}

}  // namespace

LRESULT StaticProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(handle);
  if (!w) return 0;
  switch (message) {
    case WM_CREATE: StateOf(w); return 0;
    case STM_SETIMAGE: {
      StaticState& s = StateOf(w);
      // Read before the overwrite because the sender gets the previous handle back, null the first
      // time; neither handle is freed here.
      HANDLE old = s.image;
      s.image = reinterpret_cast<HANDLE>(lParam);
      InvalidateRect(handle, nullptr, TRUE);
      return static_cast<LRESULT>(reinterpret_cast<uintptr_t>(old));
    }
    case STM_GETIMAGE: return static_cast<LRESULT>(reinterpret_cast<uintptr_t>(StateOf(w).image));
    case WM_PAINT: return PaintWith(handle, Paint);
    case WM_LBUTTONUP:
      // Without SS_NOTIFY the tap ends here, unreported to the parent.
      if (w->style & SS_NOTIFY) NotifyParent(w, STN_CLICKED);
      return 0;
    default: return DefWindowProcW(handle, message, wParam, lParam);
  }
}

}  // namespace vt::wm
