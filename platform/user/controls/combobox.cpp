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

// Shows or hides the dropped list and tells the parent; the window may be gone after.
void ShowDropDown(Window* w, bool show) {
  ComboState& s = StateOf(w);
  if (s.dropped == show) return;
  s.dropped = show;
  HWND handle = w->handle;
  if (show && DropsDown(w)) {
    s.list = OpenComboList(w, FieldHeight(w));
  } else if (!show && s.list) {
    HWND list = s.list;
    s.list = nullptr;
    DestroyWindow(list);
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

LRESULT EntryText(Window* w, WPARAM index, LPARAM buffer, bool lengthOnly) {
  ComboState& s = StateOf(w);
  if (index >= s.entries.size()) return CB_ERR;
  const std::u16string& text = s.entries[index].text;
  if (lengthOnly) return static_cast<LRESULT>(text.size());
  // The caller sized the buffer with CB_GETLBTEXTLEN, as the device requires.
  return CopyTextOut(text, text.size() + 1, buffer);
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
  ComboState& s = StateOf(w);
  int count = static_cast<int>(s.entries.size());
  int index = static_cast<int>(wParam);
  switch (message) {
    case WM_CREATE:
      if (!Editable(w)) w->text.clear();
      return 0;
    case CB_ADDSTRING: {
      std::u16string text = TextFromParam(lParam);
      int at = (w->style & CBS_SORT) ? static_cast<int>(SortedPosition(s.entries, text)) : count;
      return Insert(w, at, std::move(text));
    }
    case CB_INSERTSTRING:
      if (index == -1) index = count;
      if (index < 0 || index > count) return CB_ERR;
      return Insert(w, index, TextFromParam(lParam));
    case CB_DELETESTRING:
      if (index < 0 || index >= count) return CB_ERR;
      s.entries.erase(s.entries.begin() + index);
      if (s.selected == index) {
        s.selected = -1;
        if (!Editable(w)) w->text.clear();
      } else if (s.selected > index) {
        --s.selected;
      }
      s.top = std::min(s.top, std::max(0, count - 2));
      return count - 1;
    case CB_RESETCONTENT:
      s.entries.clear();
      s.selected = -1;
      s.top = 0;
      w->text.clear();
      InvalidateRect(handle, nullptr, TRUE);
      return CB_OKAY;
    case CB_GETCOUNT: return count;
    case CB_GETCURSEL: return s.selected;
    case CB_SETCURSEL:
      if (index < 0 || index >= count) {
        Select(w, -1);
        return CB_ERR;
      }
      Select(w, index);
      return index;
    case CB_GETLBTEXT: return EntryText(w, wParam, lParam, false);
    case CB_GETLBTEXTLEN: return EntryText(w, wParam, lParam, true);
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: {
      int found = FindEntry(s.entries, index, TextFromParam(lParam), message == CB_FINDSTRINGEXACT);
      return found < 0 ? CB_ERR : found;
    }
    // By prefix, without regard to case; nothing found keeps the selection.
    case CB_SELECTSTRING: {
      int found = FindEntry(s.entries, index, TextFromParam(lParam), false);
      if (found < 0) return CB_ERR;
      Select(w, found);
      return found;
    }
    case CB_GETITEMDATA:
      if (index < 0 || index >= count) return CB_ERR;
      return s.entries[static_cast<size_t>(index)].data;
    case CB_SETITEMDATA:
      if (index < 0 || index >= count) return CB_ERR;
      s.entries[static_cast<size_t>(index)].data = lParam;
      return CB_OKAY;
    case CB_INITSTORAGE: return ReserveEntries(s.entries, wParam);
    case CB_LIMITTEXT:
      if (!Editable(w)) return CB_ERR;
      s.limit = static_cast<UINT>(wParam);
      return TRUE;
    case CB_GETEDITSEL:
      if (!Editable(w)) return CB_ERR;
      if (auto* start = reinterpret_cast<DWORD*>(wParam)) *start = LOWORD(s.editSel);
      if (auto* end = reinterpret_cast<DWORD*>(lParam)) *end = HIWORD(s.editSel);
      return static_cast<LRESULT>(s.editSel);
    case CB_SETEDITSEL:
      if (!Editable(w)) return CB_ERR;
      s.editSel = static_cast<DWORD>(lParam);
      return TRUE;
    case CB_SHOWDROPDOWN: ShowDropDown(w, wParam != 0); return TRUE;
    case CB_GETDROPPEDSTATE: return s.dropped ? TRUE : FALSE;
    case CB_GETTOPINDEX: return s.top;
    case CB_SETTOPINDEX:
      if (index < 0 || index >= count) return CB_ERR;
      s.top = index;
      return CB_OKAY;
    case CB_GETITEMHEIGHT: return 13;
    case CB_SETITEMHEIGHT: return CB_OKAY;
    case CB_GETDROPPEDWIDTH: return w->rect.right - w->rect.left;
    case CB_SETDROPPEDWIDTH: return w->rect.right - w->rect.left;
    case CB_GETDROPPEDCONTROLRECT:
      if (auto* rect = reinterpret_cast<RECT*>(lParam)) GetWindowRect(handle, rect);
      return TRUE;
    case CB_SETEXTENDEDUI:
    case CB_GETEXTENDEDUI: return CB_OKAY;
    // A drop-down list shows only its entries: a text that is none of them is refused.
    case WM_SETTEXT: {
      std::u16string text = TextFromParam(lParam);
      if (Editable(w)) {
        w->text = std::move(text);
        InvalidateRect(handle, nullptr, TRUE);
        return TRUE;
      }
      int found = FindEntry(s.entries, -1, text, true);
      if (found < 0) return CB_ERR;
      Select(w, found);
      return TRUE;
    }
    case WM_SETFOCUS: NotifyParent(w, CBN_SETFOCUS); return 0;
    case WM_KILLFOCUS:
      ShowDropDown(w, false);
      if (!(w = Find(handle))) return 0;
      NotifyParent(w, CBN_KILLFOCUS);
      return 0;
    // A tap opens the list of a drop-down box; the list then has the capture,
    // so the next tap reaches it, not the box.
    case WM_LBUTTONDOWN:
      SetFocus(handle);
      if ((w = Find(handle)) != nullptr && DropsDown(w)) ShowDropDown(w, true);
      return 0;
    case WM_DESTROY:
      if (s.list) {
        HWND list = s.list;
        s.list = nullptr;
        DestroyWindow(list);
      }
      return 0;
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
