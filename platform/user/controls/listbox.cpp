// List boxes: single selection, or several with LBS_MULTIPLESEL and
// LBS_EXTENDEDSEL; sorted with LBS_SORT; LBS_NOTIFY tells the parent about
// a person's selections.
#include <optional>

#include "user/controls/list_items.h"
#include "user/controls/paint.h"
#include "user/controls/scrollbar_parts.h"
#include "vt/device.h"

namespace vt::wm {
namespace {

struct ListState {
  std::vector<ListEntry> entries;
  int selected = -1;  // single selection
  int caret = -1;
  int anchor = -1;
  int top = 0;
};

ListState& StateOf(Window* w) {
  if (!w->control.has_value()) w->control = ListState{};
  return std::any_cast<ListState&>(w->control);
}

bool Multiple(const Window* w) { return (w->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

int ItemHeight() { return (13 * Profile().dpi + 48) / 96; }

int VisibleRows(const Window* w) {
  int rows = (w->rect.bottom - w->rect.top) / ItemHeight();
  return rows > 0 ? rows : 1;
}

// The highest top index: the last entry on the bottom line, 0 while all fit.
int LastTop(const Window* w, const ListState& s) {
  return std::max(0, static_cast<int>(s.entries.size()) - VisibleRows(w));
}

// Every change of the top index goes through here, so that the list never
// scrolls its last entry above the bottom line.
void SetTop(Window* w, int top) {
  ListState& s = StateOf(w);
  top = std::clamp(top, 0, LastTop(w, s));
  if (top == s.top) return;
  s.top = top;
  InvalidateRect(w->handle, nullptr, TRUE);
}

// Scrolls as little as needed for the entry to be shown.
void ShowEntry(Window* w, int index) {
  ListState& s = StateOf(w);
  if (index < 0) return;
  int rows = VisibleRows(w);
  if (index < s.top) SetTop(w, index);
  else if (index >= s.top + rows) SetTop(w, index - rows + 1);
}

// WM_VSCROLL from the list's own scroll bar; a page is the shown rows less one.
void Scroll(Window* w, WORD request, int thumb) {
  ListState& s = StateOf(w);
  const int page = std::max(1, VisibleRows(w) - 1);
  switch (request) {
    case SB_LINEUP: SetTop(w, s.top - 1); break;
    case SB_LINEDOWN: SetTop(w, s.top + 1); break;
    case SB_PAGEUP: SetTop(w, s.top - page); break;
    case SB_PAGEDOWN: SetTop(w, s.top + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetTop(w, thumb); break;
    case SB_TOP: SetTop(w, 0); break;
    case SB_BOTTOM: SetTop(w, LastTop(w, s)); break;
    default: break;
  }
}

bool IsSelected(const Window* w, const ListState& s, int index) {
  return Multiple(w) ? s.entries[static_cast<size_t>(index)].selected : s.selected == index;
}

LRESULT Insert(Window* w, int index, std::u16string text) {
  ListState& s = StateOf(w);
  if (s.entries.size() >= kMaxListEntries) return LB_ERRSPACE;
  s.entries.insert(s.entries.begin() + index, ListEntry{std::move(text), 0, false});
  if (s.selected >= index) ++s.selected;
  if (s.caret >= index) ++s.caret;
  if (s.anchor >= index) ++s.anchor;
  InvalidateRect(w->handle, nullptr, TRUE);
  return index;
}

LRESULT Delete(Window* w, int index) {
  ListState& s = StateOf(w);
  int count = static_cast<int>(s.entries.size());
  if (index < 0 || index >= count) return LB_ERR;
  s.entries.erase(s.entries.begin() + index);
  auto shift = [&](int& i) {
    if (i == index) i = -1;
    else if (i > index) --i;
  };
  shift(s.selected);
  shift(s.caret);
  shift(s.anchor);
  SetTop(w, s.top);
  InvalidateRect(w->handle, nullptr, TRUE);
  return count - 1;
}

LRESULT SetSelection(Window* w, bool select, int index) {
  ListState& s = StateOf(w);
  int count = static_cast<int>(s.entries.size());
  if (!Multiple(w)) return LB_ERR;
  if (index == -1) {
    for (ListEntry& e : s.entries) e.selected = select;
  } else {
    if (index < 0 || index >= count) return LB_ERR;
    s.entries[static_cast<size_t>(index)].selected = select;
    s.caret = index;
    if (select) s.anchor = index;
    ShowEntry(w, index);
  }
  InvalidateRect(w->handle, nullptr, TRUE);
  return LB_OKAY;
}

LRESULT EntryText(Window* w, WPARAM index, LPARAM buffer, bool lengthOnly) {
  ListState& s = StateOf(w);
  if (index >= s.entries.size()) return LB_ERR;
  const std::u16string& text = s.entries[index].text;
  if (lengthOnly) return static_cast<LRESULT>(text.size());
  // The caller sized the buffer with LB_GETTEXTLEN, as the device requires.
  return CopyTextOut(text, text.size() + 1, buffer);
}

// A list with WS_VSCROLL that holds more entries than it shows has a scroll
// bar at its right, inside its border box; its thumb is as long as the shown
// part of the list, where that part lies. None when the list is too narrow.
std::optional<BarParts> ListBar(Window* w) {
  const ListState& s = StateOf(w);
  const RECT box = ClientRect(w);
  const int rows = VisibleRows(w);
  const LONG width = DpiScaled(13);
  if (!(w->style & WS_VSCROLL) || s.entries.size() <= static_cast<size_t>(rows) ||
      box.right - box.left - 2 <= 2 * width)
    return std::nullopt;
  RECT bar{box.right - 1 - width, box.top, box.right, box.bottom};
  const int64_t count = static_cast<int64_t>(s.entries.size());
  return LayOutVerticalBar(bar, s.top, count - rows, rows, count, true);
}

void Paint(Window* w, Canvas& canvas) {
  RECT box = ClientRect(w);
  ListState& s = StateOf(w);
  FillBox(canvas, box, kPaper);
  COLORREF ink = IsEnabled(w) ? kInk : kGrayed;
  int row = ItemHeight();
  RECT inner{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  if (std::optional<BarParts> bar = ListBar(w)) {
    PaintVerticalBar(canvas, *bar, ink);
    inner.right = bar->up.left;
  }
  int y = inner.top;
  for (size_t i = static_cast<size_t>(std::max(s.top, 0)); i < s.entries.size() && y < box.bottom; ++i, y += row) {
    RECT line{inner.left, y, inner.right, y + row};
    bool selected = IsSelected(w, s, static_cast<int>(i));
    if (selected) FillBox(canvas, line, kHighlight);
    DrawLines(canvas, RECT{line.left + DpiScaled(2), line.top, line.right, line.bottom}, s.entries[i].text,
              selected ? kPaper : ink, Align::left, true);
  }
  if ((w->style & WS_BORDER) || (w->exStyle & WS_EX_CLIENTEDGE)) FrameBox(canvas, box, kInk);
}

// A tap on the list's own scroll bar scrolls it as the bar's part asks.
bool TapBar(Window* w, POINT point) {
  std::optional<BarParts> bar = ListBar(w);
  if (!bar || point.x < bar->up.left) return false;
  const WORD request = [&]() -> WORD {
    switch (HitVerticalBar(*bar, point)) {
      case BarPart::lineUp: return SB_LINEUP;
      case BarPart::lineDown: return SB_LINEDOWN;
      case BarPart::pageUp: return SB_PAGEUP;
      case BarPart::pageDown: return SB_PAGEDOWN;
      default: return SB_ENDSCROLL;
    }
  }();
  HWND handle = w->handle;
  if (request != SB_ENDSCROLL) Send(w, WM_VSCROLL, request, 0);
  if ((w = Find(handle)) != nullptr) Send(w, WM_VSCROLL, SB_ENDSCROLL, 0);
  return true;
}

}  // namespace

bool IsListBox(const Window* w) { return w->windowClass && w->windowClass->proc == ListBoxProc; }

// The person's selection becomes exactly the given entries.
bool ListSelect(Window* w, std::span<const int> positions) {
  ListState& s = StateOf(w);
  int count = static_cast<int>(s.entries.size());
  if (positions.empty() || (!Multiple(w) && positions.size() != 1) || (w->style & LBS_NOSEL)) return false;
  for (int p : positions)
    if (p < 0 || p >= count) return false;
  HWND handle = w->handle;
  SetFocus(handle);
  if (!(w = Find(handle))) return true;
  ListState& now = StateOf(w);
  if (Multiple(w)) {
    for (ListEntry& e : now.entries) e.selected = false;
    for (int p : positions) now.entries[static_cast<size_t>(p)].selected = true;
    now.anchor = positions.front();
  } else {
    now.selected = positions.front();
  }
  now.caret = positions.back();
  ShowEntry(w, now.caret);
  InvalidateRect(handle, nullptr, TRUE);
  if (w->style & LBS_NOTIFY) NotifyParent(w, LBN_SELCHANGE);
  return true;
}

LRESULT ListBoxProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(handle);
  if (!w) return 0;
  ListState& s = StateOf(w);
  int count = static_cast<int>(s.entries.size());
  int index = static_cast<int>(wParam);
  switch (message) {
    case WM_CREATE: return 0;
    case LB_ADDSTRING: {
      std::u16string text = TextFromParam(lParam);
      int at = (w->style & LBS_SORT) ? static_cast<int>(SortedPosition(s.entries, text)) : count;
      return Insert(w, at, std::move(text));
    }
    case LB_INSERTSTRING:
      if (index == -1) index = count;
      if (index < 0 || index > count) return LB_ERR;
      return Insert(w, index, TextFromParam(lParam));
    case LB_DELETESTRING: return Delete(w, index);
    case LB_RESETCONTENT:
      s.entries.clear();
      s.selected = s.caret = s.anchor = -1;
      s.top = 0;
      InvalidateRect(handle, nullptr, TRUE);
      return LB_OKAY;
    case LB_GETCOUNT: return count;
    // Only for a single selection; -1 removes it and still answers LB_ERR.
    case LB_SETCURSEL:
      if (Multiple(w)) return LB_ERR;
      if (index < 0 || index >= count) {
        s.selected = -1;
        InvalidateRect(handle, nullptr, TRUE);
        return LB_ERR;
      }
      s.selected = s.caret = index;
      ShowEntry(w, index);
      InvalidateRect(handle, nullptr, TRUE);
      return index;
    // With several selections: the caret entry, when anything is selected.
    case LB_GETCURSEL:
      if (!Multiple(w)) return s.selected;
      for (const ListEntry& e : s.entries)
        if (e.selected) return s.caret >= 0 ? s.caret : LB_ERR;
      return LB_ERR;
    case LB_SETSEL: return SetSelection(w, wParam != 0, static_cast<int>(lParam));
    case LB_GETSEL:
      if (index < 0 || index >= count) return LB_ERR;
      return IsSelected(w, s, index) ? 1 : 0;
    case LB_GETSELCOUNT: {
      if (!Multiple(w)) return LB_ERR;
      LRESULT n = 0;
      for (const ListEntry& e : s.entries) n += e.selected ? 1 : 0;
      return n;
    }
    // Writes at most wParam positions, in list order.
    case LB_GETSELITEMS: {
      if (!Multiple(w)) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lParam);
      if (!out) return LB_ERR;
      LRESULT n = 0;
      for (int i = 0; i < count && static_cast<WPARAM>(n) < wParam; ++i)
        if (s.entries[static_cast<size_t>(i)].selected) out[n++] = i;
      return n;
    }
    case LB_SELITEMRANGE: {
      if (!Multiple(w)) return LB_ERR;
      int first = LOWORD(static_cast<DWORD>(lParam));
      int last = HIWORD(static_cast<DWORD>(lParam));
      if (first > last) std::swap(first, last);
      for (int i = first; i <= last && i < count; ++i) s.entries[static_cast<size_t>(i)].selected = wParam != 0;
      InvalidateRect(handle, nullptr, TRUE);
      return LB_OKAY;
    }
    case LB_GETTEXT: return EntryText(w, wParam, lParam, false);
    case LB_GETTEXTLEN: return EntryText(w, wParam, lParam, true);
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
      int found = FindEntry(s.entries, index, TextFromParam(lParam), message == LB_FINDSTRINGEXACT);
      return found < 0 ? LB_ERR : found;
    }
    case LB_SELECTSTRING: {
      if (Multiple(w)) return LB_ERR;
      int found = FindEntry(s.entries, index, TextFromParam(lParam), false);
      if (found < 0) return LB_ERR;
      s.selected = s.caret = found;
      ShowEntry(w, found);
      InvalidateRect(handle, nullptr, TRUE);
      return found;
    }
    case LB_GETTOPINDEX: return s.top;
    // An index past the last top scrolls as far as the list goes.
    case LB_SETTOPINDEX:
      if (index < 0 || (index >= count && count > 0)) return LB_ERR;
      SetTop(w, index);
      return LB_OKAY;
    case LB_GETITEMDATA:
      if (index < 0 || index >= count) return LB_ERR;
      return s.entries[static_cast<size_t>(index)].data;
    case LB_SETITEMDATA:
      if (index < 0 || index >= count) return LB_ERR;
      s.entries[static_cast<size_t>(index)].data = lParam;
      return LB_OKAY;
    case LB_SETCARETINDEX:
      if (index < 0 || index >= count) return LB_ERR;
      s.caret = index;
      ShowEntry(w, index);
      return LB_OKAY;
    case LB_GETCARETINDEX: return s.caret >= 0 ? s.caret : (Multiple(w) ? 0 : s.selected);
    case LB_SETANCHORINDEX:
      if (index < 0 || index >= count) return LB_ERR;
      s.anchor = index;
      return LB_OKAY;
    case LB_GETANCHORINDEX: return s.anchor;
    case LB_GETITEMHEIGHT: return ItemHeight();
    case LB_SETITEMHEIGHT: return LB_OKAY;
    case LB_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect || index < 0 || index >= count) return LB_ERR;
      int top = (index - s.top) * ItemHeight();
      *rect = RECT{0, top, w->rect.right - w->rect.left, top + ItemHeight()};
      return LB_OKAY;
    }
    case LB_INITSTORAGE: return ReserveEntries(s.entries, wParam);
    case WM_SETFOCUS:
      if (w->style & LBS_NOTIFY) NotifyParent(w, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (w->style & LBS_NOTIFY) NotifyParent(w, LBN_KILLFOCUS);
      return 0;
    case WM_PAINT: return PaintWith(handle, Paint);
    // A list that grows may show its last entries with room below them.
    case WM_SIZE: SetTop(w, s.top); return 0;
    case WM_VSCROLL: Scroll(w, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam))); return 0;
    case WM_LBUTTONDOWN: {
      POINT at{static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam))),
               static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)))};
      if (TapBar(w, at)) return 0;
      int row = s.top + static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam))) / ItemHeight();
      if (row >= 0 && row < count) {
        int position[] = {row};
        ListSelect(w, position);
      } else {
        SetFocus(handle);
      }
      return 0;
    }
    default: return DefWindowProcW(handle, message, wParam, lParam);
  }
}

void DescribeListItems(Window* w, ControlInfo& info) {
  ListState& s = StateOf(w);
  info.multiSelect = Multiple(w);
  info.selected.clear();
  for (size_t i = 0; i < s.entries.size(); ++i) {
    info.items.push_back(s.entries[i].text);
    if (info.multiSelect && s.entries[i].selected) info.selected.push_back(static_cast<int>(i));
  }
  if (!info.multiSelect) info.selected = {s.selected};
  info.top = s.top;
}

}  // namespace vt::wm
