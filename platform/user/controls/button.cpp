// Buttons: push buttons, check boxes, radio buttons and group boxes. A click
// (a person's tap or BM_CLICK) changes an automatic button's state before
// the parent hears BN_CLICKED.
#include <algorithm>
#include <cmath>

#include "user/controls/paint.h"

namespace vt::wm {
namespace {

struct ButtonState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
};

DWORD TypeOf(const Window* w) { return w->style & BS_TYPEMASK; }

bool HasCheck(DWORD type) {
  switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON:
      return true;
    default:
      return false;
  }
}

bool IsRadio(const Window* w) {
  return IsButton(w) && (TypeOf(w) == BS_RADIOBUTTON || TypeOf(w) == BS_AUTORADIOBUTTON);
}

ButtonState& StateOf(Window* w) {
  if (!w->control.has_value()) w->control = ButtonState{};
  return std::any_cast<ButtonState&>(w->control);
}

void SetCheck(Window* w, UINT check) {
  ButtonState& s = StateOf(w);
  if (s.check != check) {
    s.check = check;
    InvalidateRect(w->handle, nullptr, FALSE);
  }
}

// The other radio buttons of the group: siblings from the nearest control
// with WS_GROUP at or before this one up to the next control with WS_GROUP.
void UncheckGroup(Window* button) {
  if (!button->parent) return;
  auto& siblings = button->parent->children;
  size_t at = 0;
  while (at < siblings.size() && siblings[at] != button) ++at;
  size_t first = at;
  while (first > 0 && !(siblings[first]->style & WS_GROUP)) --first;
  for (size_t i = first; i < siblings.size(); ++i) {
    if (i > at && (siblings[i]->style & WS_GROUP)) break;
    if (siblings[i] != button && IsRadio(siblings[i])) SetCheck(siblings[i], BST_UNCHECKED);
  }
}

void Click(Window* w) {
  HWND handle = w->handle;
  ButtonState& s = StateOf(w);
  switch (TypeOf(w)) {
    case BS_AUTOCHECKBOX: SetCheck(w, s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
    case BS_AUTO3STATE: SetCheck(w, (s.check + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
      SetCheck(w, BST_CHECKED);
      UncheckGroup(w);
      break;
    case BS_GROUPBOX: return;
    default: break;
  }
  if ((w = Find(handle)) != nullptr) NotifyParent(w, BN_CLICKED);
}

// The classic tick: seven columns, each a stroke three units tall, going down
// to the third column and up to the seventh. Units are pixels at 96 dpi.
constexpr int kTickColumns = 7;
constexpr int kTickTop[kTickColumns] = {2, 3, 4, 3, 2, 1, 0};
constexpr int kTickStroke = 3;

// An outlined square with the tick inside when checked; a grey tick on a
// grey face for the third state.
void PaintCheckMark(Canvas& canvas, RECT mark, UINT check, bool enabled, bool pushed) {
  const int border = std::max(1, DpiScaled(1));
  const COLORREF frame = enabled ? kInk : kGrayed;
  FillBox(canvas, mark, frame);
  RECT inside{mark.left + border, mark.top + border, mark.right - border, mark.bottom - border};
  const bool grey = !enabled || pushed || check == BST_INDETERMINATE;
  FillBox(canvas, inside, grey ? kFace : kPaper);
  if (check == BST_UNCHECKED) return;
  const int unit = std::max(1, static_cast<int>(inside.right - inside.left) / (kTickColumns + 2));
  const int left = inside.left + (inside.right - inside.left - kTickColumns * unit) / 2;
  const int top = inside.top + (inside.bottom - inside.top - kTickColumns * unit) / 2;
  const COLORREF tick = enabled && check == BST_CHECKED ? kInk : kGrayed;
  for (int column = 0; column < kTickColumns; ++column) {
    const int x = left + column * unit, y = top + kTickTop[column] * unit;
    FillBox(canvas, RECT{x, y, x + unit, y + kTickStroke * unit}, tick);
  }
}

// Fills the disc of the given diameter whose bounding square starts at
// (left, top), one row at a time: a row takes the pixels whose centres lie
// inside the circle.
void FillDisc(Canvas& canvas, int left, int top, int diameter, COLORREF color) {
  const double radius = diameter / 2.0;
  for (int row = 0; row < diameter; ++row) {
    const double dy = row + 0.5 - radius;
    const double half = std::sqrt(std::max(0.0, radius * radius - dy * dy));
    const int from = static_cast<int>(std::ceil(radius - half - 0.5));
    const int to = static_cast<int>(std::floor(radius + half - 0.5));
    if (to >= from) FillBox(canvas, RECT{left + from, top + row, left + to + 1, top + row + 1}, color);
  }
}

// An outlined circle with a filled dot when chosen.
void PaintRadioMark(Canvas& canvas, RECT mark, bool chosen, bool enabled, bool pushed) {
  const int side = mark.right - mark.left;
  const int border = std::max(1, DpiScaled(1));
  FillDisc(canvas, mark.left, mark.top, side, enabled ? kInk : kGrayed);
  FillDisc(canvas, mark.left + border, mark.top + border, side - 2 * border, !enabled || pushed ? kFace : kPaper);
  if (!chosen) return;
  // Of the circle's parity, so that it sits exactly in the middle.
  int dot = std::max(2, side * 5 / 12);
  if ((side - dot) % 2 != 0) ++dot;
  const int offset = (side - dot) / 2;
  FillDisc(canvas, mark.left + offset, mark.top + offset, dot, enabled ? kInk : kGrayed);
}

void Paint(Window* w, Canvas& canvas) {
  RECT box = ClientRect(w);
  const bool enabled = IsEnabled(w);
  COLORREF ink = enabled ? kInk : kGrayed;
  ButtonState& s = StateOf(w);
  DWORD type = TypeOf(w);
  FillBox(canvas, box, kPaper);
  if (type == BS_GROUPBOX) {
    int half = LineHeight(canvas) / 2;
    FrameBox(canvas, RECT{box.left, box.top + half, box.right, box.bottom}, ink);
    int width = TextWidth(canvas, w->text);
    FillBox(canvas, RECT{box.left + 4, box.top, box.left + 8 + width, box.top + 2 * half}, kPaper);
    DrawLines(canvas, RECT{box.left + 6, box.top, box.right, box.bottom}, w->text, ink, Align::left, false);
    return;
  }
  if (!HasCheck(type)) {
    if (s.pushed) FillBox(canvas, box, kFace);
    FrameBox(canvas, box, ink);
    if (type == BS_DEFPUSHBUTTON) FrameBox(canvas, RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, ink);
    DrawLines(canvas, box, w->text, ink, Align::center, true);
    return;
  }
  // The mark is 13 pixels square at 96 dpi (26 at 192), smaller only in a
  // control too small for it, and centred on the control's height.
  const int height = box.bottom - box.top, width = box.right - box.left;
  const int side = std::max(1, std::min({DpiScaled(13), height, width}));
  RECT mark{box.left, box.top + (height - side) / 2, 0, 0};
  mark.right = mark.left + side;
  mark.bottom = mark.top + side;
  if (IsRadio(w))
    PaintRadioMark(canvas, mark, s.check == BST_CHECKED, enabled, s.pushed);
  else
    PaintCheckMark(canvas, mark, s.check, enabled, s.pushed);
  DrawLines(canvas, RECT{mark.right + DpiScaled(4), box.top, box.right, box.bottom}, w->text, ink, Align::left, true);
}

}  // namespace

bool IsButton(const Window* w) { return w->windowClass && w->windowClass->proc == ButtonProc; }

bool ButtonTap(Window* w) {
  if (TypeOf(w) == BS_GROUPBOX) return false;
  HWND handle = w->handle;
  SetFocus(handle);
  if ((w = Find(handle)) != nullptr) Click(w);
  return true;
}

LRESULT ButtonProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(handle);
  if (!w) return 0;
  switch (message) {
    case WM_CREATE: StateOf(w); return 0;
    case BM_GETCHECK: return HasCheck(TypeOf(w)) ? StateOf(w).check : BST_UNCHECKED;
    case BM_SETCHECK: {
      DWORD type = TypeOf(w);
      if (!HasCheck(type)) return 0;
      UINT check = static_cast<UINT>(wParam);
      bool threeState = type == BS_3STATE || type == BS_AUTO3STATE;
      SetCheck(w, threeState ? (check > BST_INDETERMINATE ? BST_CHECKED : check) : (check ? BST_CHECKED : BST_UNCHECKED));
      return 0;
    }
    case BM_GETSTATE: {
      ButtonState& s = StateOf(w);
      return static_cast<LRESULT>(s.check | (s.pushed ? BST_PUSHED : 0u) | (GetFocus() == handle ? BST_FOCUS : 0u));
    }
    case BM_SETSTATE: StateOf(w).pushed = wParam != 0; return 0;
    case BM_SETSTYLE:
      w->style = (w->style & 0xFFFF0000u) | (static_cast<DWORD>(wParam) & 0xFFFFu);
      if (LOWORD(static_cast<DWORD>(lParam))) InvalidateRect(handle, nullptr, TRUE);
      return 0;
    case BM_CLICK: Click(w); return 0;
    case WM_LBUTTONDOWN:
      if (TypeOf(w) != BS_GROUPBOX) SetFocus(handle);
      return 0;
    case WM_LBUTTONUP: Click(w); return 0;
    case WM_PAINT: return PaintWith(handle, Paint);
    case WM_SETFOCUS:
      if (w->style & BS_NOTIFY) NotifyParent(w, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (w->style & BS_NOTIFY) NotifyParent(w, BN_KILLFOCUS);
      return 0;
    default: return DefWindowProcW(handle, message, wParam, lParam);
  }
}

}  // namespace vt::wm
