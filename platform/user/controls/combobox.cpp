// Combo boxes: drop-down lists (CBS_DROPDOWNLIST) and editable drop-downs
// (CBS_DROPDOWN, CBS_SIMPLE). The window text is the edit text, or for a
// drop-down list the text of the selected entry.
#include "user/controls/paint.h"
#include "user/controls/list_items.h"

namespace vt::wm {
namespace {

struct ComboState {
  std::vector<ListEntry> entries;
  int selected = -1;
  int top = 0;
  UINT limit = 0;  // 0: no limit on what a person types
  bool dropped = false;
  HWND list = nullptr;  // the dropped list while it is shown
  DWORD editSel = 0;
};

ComboState& StateOf(Window* w) {
  if (!w->control.has_value()) w->control = ComboState{};
  return std::any_cast<ComboState&>(w->control);
}

bool Editable(const Window* w) { return (w->style & 3u) != CBS_DROPDOWNLIST; }
bool DropsDown(const Window* w) { return (w->style & 3u) != CBS_SIMPLE; }

// The closed box's height: one line of its font with a margin, at most the window's.
int FieldHeight(Window* w) {
  std::lock_guard guard(gdi::Lock());
  const int line = std::max(1, gdi::MeasureFont(ControlFont(w)).height);
  return std::min<int>(w->rect.bottom - w->rect.top, line + DpiScaled(6));
}

// Destroys the dropped list when there is one.
void CloseList(Window* w) {
  ComboState& s = StateOf(w);
  if (!s.list) return;
  HWND list = s.list;
  s.list = nullptr;
  DestroyWindow(list);
}

// Shows or hides the dropped list and tells the parent; the window may be gone after.
void ShowDropDown(Window* w, bool show) {
  ComboState& s = StateOf(w);
  if (s.dropped == show) return;
  s.dropped = show;
  HWND handle = w->handle;
  if (show && DropsDown(w)) {
    s.list = OpenComboList(w, FieldHeight(w));
  } else if (!show) {
    CloseList(w);
  }
  if ((w = Find(handle)) != nullptr) NotifyParent(w, show ? CBN_DROPDOWN : CBN_CLOSEUP);
}

void Select(Window* w, int index) {
  ComboState& s = StateOf(w);
  s.selected = index;
  w->text = index >= 0 ? s.entries[static_cast<size_t>(index)].text : std::u16string();
  InvalidateRect(w->handle, nullptr, TRUE);
}

LRESULT Insert(Window* w, int index, std::u16string text) {
  ComboState& s = StateOf(w);
  if (s.entries.size() >= kMaxListEntries) return CB_ERRSPACE;
  size_t at = static_cast<size_t>(index);
  s.entries.insert(s.entries.begin() + static_cast<std::ptrdiff_t>(at), ListEntry{std::move(text), 0, false});
  if (s.selected >= index) ++s.selected;
  return index;
}

// The top index of the dropped list, as the list box clamps its own.
void SetTop(Window* w, int top) {
  ComboState& s = StateOf(w);
  s.top = ClampTopIndex(top, s.entries.size(), kMostComboRowsShown);
}

// The closed box: its text and the drop-down button at the right, as wide as
// a scroll bar.
void Paint(Window* w, Canvas& canvas) {
  RECT box = ClientRect(w);
  int height = std::min<int>(box.bottom - box.top, LineHeight(canvas) + DpiScaled(6));
  RECT field{box.left, box.top, box.right, box.top + height};
  FillBox(canvas, field, kPaper);
  FrameBox(canvas, field, kInk);
  RECT button{std::max<LONG>(field.left, field.right - DpiScaled(13)), field.top, field.right, field.bottom};
  FillBox(canvas, RECT{button.left + 1, button.top + 1, button.right - 1, button.bottom - 1}, kFace);
  FrameBox(canvas, button, kInk);
  COLORREF ink = IsEnabled(w) ? kInk : kGrayed;
  DrawVerticalArrow(canvas, button, false, ink);
  DrawLines(canvas, RECT{field.left + DpiScaled(2), field.top, button.left - 1, field.bottom}, w->text, ink,
            Align::left, true);
}

// The messages, one function each; an index that names no entry is CB_ERR.

LRESULT AddString(Window* w, LPARAM text) {
  std::u16string added = TextFromParam(text);
  const int at = AddPosition(StateOf(w).entries, added, (w->style & CBS_SORT) != 0);
  return Insert(w, at, std::move(added));
}

LRESULT InsertString(Window* w, int index, LPARAM text) {
  const int at = InsertPosition(StateOf(w).entries, index);
  return at < 0 ? CB_ERR : Insert(w, at, TextFromParam(text));
}

// Deleting the selected entry leaves none selected; a drop-down list then shows no text.
LRESULT DeleteString(Window* w, int index) {
  ComboState& s = StateOf(w);
  if (!HasEntry(s.entries, index)) return CB_ERR;
  s.entries.erase(s.entries.begin() + index);
  if (s.selected == index) {
    s.selected = -1;
    if (!Editable(w)) w->text.clear();
  } else if (s.selected > index) {
    --s.selected;
  }
  SetTop(w, s.top);
  return static_cast<LRESULT>(s.entries.size());
}

LRESULT ResetContent(Window* w) {
  ComboState& s = StateOf(w);
  s.entries.clear();
  s.selected = -1;
  s.top = 0;
  w->text.clear();
  InvalidateRect(w->handle, nullptr, TRUE);
  return CB_OKAY;
}

// An index that names no entry removes the selection and answers CB_ERR.
LRESULT SetCurrentSelection(Window* w, int index) {
  if (!HasEntry(StateOf(w).entries, index)) {
    Select(w, -1);
    return CB_ERR;
  }
  Select(w, index);
  return index;
}

// By prefix, without regard to case; nothing found keeps the selection.
LRESULT SelectString(Window* w, int start, LPARAM text) {
  int found = FindEntry(StateOf(w).entries, start, TextFromParam(text), false);
  if (found < 0) return CB_ERR;
  Select(w, found);
  return found;
}

// The edit messages are refused by a drop-down list, which has no edit.
LRESULT LimitText(Window* w, UINT limit) {
  if (!Editable(w)) return CB_ERR;
  StateOf(w).limit = limit;
  return TRUE;
}

LRESULT EditSelection(Window* w, DWORD* start, DWORD* end) {
  if (!Editable(w)) return CB_ERR;
  const DWORD selection = StateOf(w).editSel;
  if (start) *start = LOWORD(selection);
  if (end) *end = HIWORD(selection);
  return static_cast<LRESULT>(selection);
}

LRESULT SetEditSelection(Window* w, DWORD selection) {
  if (!Editable(w)) return CB_ERR;
  StateOf(w).editSel = selection;
  return TRUE;
}

// An index past the last top scrolls the list as far as it goes.
LRESULT SetTopIndex(Window* w, int index) {
  if (!HasEntry(StateOf(w).entries, index)) return CB_ERR;
  SetTop(w, index);
  return CB_OKAY;
}

// A drop-down list shows only its entries: a text that is none of them is refused.
LRESULT SetText(Window* w, LPARAM param) {
  std::u16string text = TextFromParam(param);
  if (Editable(w)) {
    w->text = std::move(text);
    InvalidateRect(w->handle, nullptr, TRUE);
    return TRUE;
  }
  int found = FindEntry(StateOf(w).entries, -1, text, true);
  if (found < 0) return CB_ERR;
  Select(w, found);
  return TRUE;
}

LRESULT KillFocus(Window* w) {
  HWND handle = w->handle;
  ShowDropDown(w, false);
  if ((w = Find(handle)) != nullptr) NotifyParent(w, CBN_KILLFOCUS);
  return 0;
}

// A tap opens the list of a drop-down box; the list then has the capture,
// so the next tap reaches it, not the box.
LRESULT Tap(Window* w) {
  HWND handle = w->handle;
  SetFocus(handle);
  if ((w = Find(handle)) != nullptr && DropsDown(w)) ShowDropDown(w, true);
  return 0;
}

}  // namespace

bool IsComboBox(const Window* w) { return w->windowClass && w->windowClass->proc == ComboBoxProc; }

bool ComboSelect(Window* w, int position) {
  ComboState& s = StateOf(w);
  if (position < 0 || position >= static_cast<int>(s.entries.size())) return false;
  HWND handle = w->handle;
  SetFocus(handle);
  if (!(w = Find(handle))) return true;
  Select(w, position);
  NotifyParent(w, CBN_SELCHANGE);
  return true;
}

// Typing replaces the edit text; the list then shows the entry that equals
// it, or none.
bool ComboType(Window* w, std::u16string_view typed) {
  if (!Editable(w)) return false;
  HWND handle = w->handle;
  SetFocus(handle);
  if (!(w = Find(handle))) return true;
  ComboState& s = StateOf(w);
  std::u16string text(typed);
  if (s.limit && text.size() > s.limit) text.resize(s.limit);
  w->text = std::move(text);
  s.selected = FindEntry(s.entries, -1, w->text, true);
  InvalidateRect(handle, nullptr, TRUE);
  NotifyParent(w, CBN_EDITUPDATE);
  if ((w = Find(handle)) != nullptr) NotifyParent(w, CBN_EDITCHANGE);
  return true;
}

LRESULT ComboBoxProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(handle);
  if (!w) return 0;
  const int index = static_cast<int>(wParam);
  switch (message) {
    case WM_CREATE:
      if (!Editable(w)) w->text.clear();
      return 0;
    case CB_ADDSTRING: return AddString(w, lParam);
    case CB_INSERTSTRING: return InsertString(w, index, lParam);
    case CB_DELETESTRING: return DeleteString(w, index);
    case CB_RESETCONTENT: return ResetContent(w);
    case CB_GETCOUNT: return static_cast<LRESULT>(StateOf(w).entries.size());
    case CB_GETCURSEL: return StateOf(w).selected;
    case CB_SETCURSEL: return SetCurrentSelection(w, index);
    case CB_GETLBTEXT: return EntryTextOut(StateOf(w).entries, wParam, lParam, false);
    case CB_GETLBTEXTLEN: return EntryTextOut(StateOf(w).entries, wParam, lParam, true);
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      return FindEntry(StateOf(w).entries, index, TextFromParam(lParam), message == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: return SelectString(w, index, lParam);
    case CB_GETITEMDATA: return EntryData(StateOf(w).entries, index);
    case CB_SETITEMDATA: return SetEntryData(StateOf(w).entries, index, lParam);
    case CB_INITSTORAGE: return ReserveEntries(StateOf(w).entries, wParam);
    case CB_LIMITTEXT: return LimitText(w, static_cast<UINT>(wParam));
    case CB_GETEDITSEL: return EditSelection(w, reinterpret_cast<DWORD*>(wParam), reinterpret_cast<DWORD*>(lParam));
    case CB_SETEDITSEL: return SetEditSelection(w, static_cast<DWORD>(lParam));
    case CB_SHOWDROPDOWN: ShowDropDown(w, wParam != 0); return TRUE;
    case CB_GETDROPPEDSTATE: return StateOf(w).dropped ? TRUE : FALSE;
    case CB_GETTOPINDEX: return StateOf(w).top;
    case CB_SETTOPINDEX: return SetTopIndex(w, index);
    case CB_GETITEMHEIGHT: return 13;
    case CB_SETITEMHEIGHT: return CB_OKAY;
    case CB_GETDROPPEDWIDTH:
    case CB_SETDROPPEDWIDTH: return w->rect.right - w->rect.left;
    case CB_GETDROPPEDCONTROLRECT:
      if (auto* rect = reinterpret_cast<RECT*>(lParam)) GetWindowRect(handle, rect);
      return TRUE;
    case CB_SETEXTENDEDUI:
    case CB_GETEXTENDEDUI: return CB_OKAY;
    case WM_SETTEXT: return SetText(w, lParam);
    case WM_SETFOCUS: NotifyParent(w, CBN_SETFOCUS); return 0;
    case WM_KILLFOCUS: return KillFocus(w);
    case WM_LBUTTONDOWN: return Tap(w);
    case WM_DESTROY: CloseList(w); return 0;
    case WM_PAINT: return PaintWith(handle, Paint);
    default: return DefWindowProcW(handle, message, wParam, lParam);
  }
}

void DescribeComboItems(Window* w, ControlInfo& info) {
  ComboState& s = StateOf(w);
  for (const ListEntry& e : s.entries) info.items.push_back(e.text);
  info.selected = {s.selected};
  info.top = s.top;
}

}  // namespace vt::wm
