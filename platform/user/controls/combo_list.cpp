// The dropped-down list of a combo box: a top-level window of class
// "ComboLBox" just below the combo's field, holding the combo's entries. While
// it is shown it has the capture, so the next tap comes to it wherever it
// lands: a tap on an entry selects it (the list closes first, then the parent
// hears CBN_SELCHANGE), a tap anywhere else only closes the list. It reads the
// entries through the combo's own messages.
#include "user/controls/list_items.h"
#include "user/controls/paint.h"

namespace vt::wm {
namespace {

inline constexpr const WCHAR* kListClass = u"ComboLBox";

int RowHeight() { return DpiScaled(13); }

struct ListState {
  HWND combo = nullptr;
};

ListState& StateOf(Window* w) {
  if (!w->control.has_value()) w->control = ListState{};
  return std::any_cast<ListState&>(w->control);
}

std::u16string EntryText(HWND combo, int index) {
  LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return {};
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  LRESULT got = SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(std::clamp<LRESULT>(got, 0, length)));
  return text;
}

// The entries from the combo's top index, the selected one highlighted.
void Paint(Window* w, Canvas& canvas) {
  RECT box = ClientRect(w);
  FillBox(canvas, box, kPaper);
  HWND combo = StateOf(w).combo;
  const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  const int selected = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  const int top = std::max(0, static_cast<int>(SendMessageW(combo, CB_GETTOPINDEX, 0, 0)));
  for (int i = top, y = box.top + 1; i < count && y < box.bottom - 1; ++i, y += RowHeight()) {
    RECT line{box.left + 1, y, box.right - 1, y + RowHeight()};
    if (i == selected) FillBox(canvas, line, kHighlight);
    DrawLines(canvas, RECT{line.left + DpiScaled(2), line.top, line.right, line.bottom}, EntryText(combo, i),
              i == selected ? kPaper : kInk, Align::left, true);
  }
  FrameBox(canvas, box, kInk);
}

// The entry under a point of the list's client area, or -1.
int EntryAt(Window* w, POINT p) {
  RECT box = ClientRect(w);
  if (!PtInRect(&box, p) || p.y < 1) return -1;
  HWND combo = StateOf(w).combo;
  const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  const int top = std::max(0, static_cast<int>(SendMessageW(combo, CB_GETTOPINDEX, 0, 0)));
  const int index = top + (p.y - 1) / RowHeight();
  return index < count ? index : -1;
}

void TapUp(Window* w, POINT p) {
  const int index = EntryAt(w, p);
  HWND combo = StateOf(w).combo;
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);  // destroys this window
  if (Window* c = Find(combo); c && index >= 0) ComboSelect(c, index);
}

LRESULT ComboListProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(handle);
  if (!w) return 0;
  switch (message) {
    case WM_CREATE:
      StateOf(w).combo = static_cast<HWND>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      return 0;
    case WM_PAINT: return PaintWith(handle, Paint);
    case WM_LBUTTONDOWN: return 0;
    case WM_LBUTTONUP:
      TapUp(w, POINT{static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam))),
                     static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)))});
      return 0;
    case WM_DESTROY:
      if (GetCapture() == handle) ReleaseCapture();
      return 0;
    default: return DefWindowProcW(handle, message, wParam, lParam);
  }
}

}  // namespace

HWND OpenComboList(Window* combo, int fieldHeight) {
  static std::once_flag once;
  std::call_once(once, [] { RegisterBuiltInClass(kListClass, ComboListProc); });
  const int count = static_cast<int>(Send(combo, CB_GETCOUNT, 0, 0));
  const int rows = std::clamp(count, 1, kMostComboRowsShown);
  POINT origin = ClientOrigin(combo);
  const int width = combo->rect.right - combo->rect.left;
  HWND owner = TopLevelOf(combo) ? TopLevelOf(combo)->handle : nullptr;
  HWND list = CreateWindowExW(WS_EX_TOPMOST, kListClass, u"", WS_POPUP | WS_VISIBLE, origin.x, origin.y + fieldHeight,
                              width, rows * RowHeight() + 2, owner, nullptr, nullptr, combo->handle);
  if (Window* w = Find(list)) {
    w->font = combo->font;
    SetCapture(list);
  }
  return list;
}

}  // namespace vt::wm
