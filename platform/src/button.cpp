// Buttons: push buttons, check boxes, radio buttons and group boxes. A click
// (a person's tap or BM_CLICK) changes an automatic button's state before
// the parent hears BN_CLICKED.
#include <algorithm>

#include "control_paint.h"

namespace vt::wm {
namespace {

// Runs the button window class: its state, clicks, painting and messages. ButtonProc receives the
// messages and ButtonTap a tap; both lead to Click, which updates the check state and then
// notifies the parent. The state lives in the window's control slot and is reached through
// StateOf, while the kind of button is read from the style at each use. Calls that can run other
// window procedures may destroy the window, so the code keeps the handle and looks the window up
// again after them.
struct ButtonState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
};

// The type is a number, not a set of flags: BS_AUTOCHECKBOX (3) contains the bits of
// BS_DEFPUSHBUTTON (1), so compare it whole.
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

// The class is checked first because other window classes give the same low style bits their own
// meanings.
bool IsRadio(const Window* w) {
  return IsButton(w) && (TypeOf(w) == BS_RADIOBUTTON || TypeOf(w) == BS_AUTORADIOBUTTON);
}

// Creates the state on first use, so callers need not wait for WM_CREATE. The cast throws if the
// slot holds another control's state: pass buttons only.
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
  // Stops at the button itself if it carries WS_GROUP, or at the first child if no control before
  // it does.
  size_t first = at;
  while (first > 0 && !(siblings[first]->style & WS_GROUP)) --first;
  for (size_t i = first; i < siblings.size(); ++i) {
    // Only a mark after the button ends the group; the one that opens it must not. With A
    // (WS_GROUP), B, C, D (WS_GROUP) and C clicked, the loop starts at A, clears A and B, and
    // stops at D.
    if (i > at && (siblings[i]->style & WS_GROUP)) break;
    if (siblings[i] != button && IsRadio(siblings[i])) SetCheck(siblings[i], BST_UNCHECKED);
  }
}

void Click(Window* w) {
  HWND handle = w->handle;
  ButtonState& s = StateOf(w);
  switch (TypeOf(w)) {
    case BS_AUTOCHECKBOX: SetCheck(w, s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
    // Cycles unchecked (0), checked (1), indeterminate (2), then back to 0.
    case BS_AUTO3STATE: SetCheck(w, (s.check + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
      SetCheck(w, BST_CHECKED);
      UncheckGroup(w);
      break;
    case BS_GROUPBOX: return;
    // Types that are not automatic keep their check; the parent may change it with BM_SETCHECK
    // when it is notified.
    default: break;
  }
  if ((w = Find(handle)) != nullptr) NotifyParent(w, BN_CLICKED);
}

void Paint(Window* w, Canvas& canvas) {
  RECT box = ClientRect(w);
  COLORREF ink = IsEnabled(w) ? kInk : kGrayed;
  ButtonState& s = StateOf(w);
  DWORD type = TypeOf(w);
  FillBox(canvas, box, kPaper);
  if (type == BS_GROUPBOX) {
    // The frame's top edge runs through the middle of the caption line.
    int half = LineHeight(canvas) / 2;
    FrameBox(canvas, RECT{box.left, box.top + half, box.right, box.bottom}, ink);
    int width = TextWidth(canvas, w->text);
    // Blanks the frame behind the caption: the text starts at 6, so a gap from 4 to 8 + width
    // leaves two pixels on either side.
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
  int side = std::clamp(LineHeight(canvas) - 2, 6, static_cast<int>(box.bottom - box.top));
  // Centred vertically: in a box 20 high, a mark of side 11 starts (20 - 11) / 2 = 4 pixels down.
  RECT mark{box.left, box.top + (box.bottom - box.top - side) / 2, 0, 0};
  mark.right = mark.left + side;
  mark.bottom = mark.top + side;
  FrameBox(canvas, mark, ink);
  RECT inner{mark.left + 2, mark.top + 2, mark.right - 2, mark.bottom - 2};
  if (s.check == BST_CHECKED) FillBox(canvas, inner, ink);
  if (s.check == BST_INDETERMINATE) FillBox(canvas, inner, kGrayed);
  DrawLines(canvas, RECT{mark.right + 4, box.top, box.right, box.bottom}, w->text, ink, Align::left, true);
}

}  // namespace

// Goes by the class's procedure, not by a class name; a window without a class is no button.
bool IsButton(const Window* w) { return w->windowClass && w->windowClass->proc == ButtonProc; }

bool ButtonTap(Window* w) {
  if (TypeOf(w) == BS_GROUPBOX) return false;
  HWND handle = w->handle;
  SetFocus(handle);
  // SetFocus may have led to the window's destruction, so the old pointer cannot be used here.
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
      // Two-state types take any nonzero value as checked, even BST_INDETERMINATE; three-state
      // types keep 0 to 2 and turn larger values into checked. The parent is not notified and a
      // radio group's other buttons stay as they are.
      SetCheck(w, threeState ? (check > BST_INDETERMINATE ? BST_CHECKED : check) : (check ? BST_CHECKED : BST_UNCHECKED));
      return 0;
    }
    case BM_GETSTATE: {
      ButtonState& s = StateOf(w);
      // The check value fills the low two bits, below the flags: checked with the focus gives 1 |
      // 8 = 9.
      return static_cast<LRESULT>(s.check | (s.pushed ? BST_PUSHED : 0u) | (GetFocus() == handle ? BST_FOCUS : 0u));
    }
    case BM_SETSTATE: StateOf(w).pushed = wParam != 0; return 0;
    case BM_SETSTYLE:
      // Only the low half, the button's own styles, is replaced; the WS_ bits above it, such as
      // WS_GROUP, must survive.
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
      // Focus notifications go only to parents that asked with BS_NOTIFY; BN_CLICKED needs no such
      // style.
      if (w->style & BS_NOTIFY) NotifyParent(w, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (w->style & BS_NOTIFY) NotifyParent(w, BN_KILLFOCUS);
      return 0;
    default: return DefWindowProcW(handle, message, wParam, lParam);
  }
}

}  // namespace vt::wm
