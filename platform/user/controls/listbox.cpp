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

// Lives in the window's control slot. A list with several selections keeps them in each entry's
// flag and leaves the selected field to single-selection lists. For the selected, caret and anchor
// indices, -1 means none; every insertion or deletion has to adjust all three.
struct ListState {
  std::vector<ListEntry> entries;
  int selected = -1;  // single selection
  int caret = -1;
  int anchor = -1;
  int top = 0;
};

// The state is made on first use, so WM_CREATE has nothing to set up. The reference points into
// the window itself: after a call that may destroy the window, find the window again and fetch the
// state anew.
ListState& StateOf(Window* w) {
  if (!w->control.has_value()) w->control = ListState{};
  return std::any_cast<ListState&>(w->control);
}

bool Multiple(const Window* w) { return (w->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

// 13 pixels at 96 dpi, scaled and rounded to nearest by adding half the divisor: at 144 dpi (1872
// + 48) / 96 = 20.
int ItemHeight() { return (13 * Profile().dpi + 48) / 96; }

// Counts whole rows only: a height of 70 with rows of 13 gives 5. At least 1 is returned, even for
// a window lower than one row.
int VisibleRows(const Window* w) {
  int rows = (w->rect.bottom - w->rect.top) / ItemHeight();
  return rows > 0 ? rows : 1;
}

int LastTop(const Window* w, const ListState& s) { return LastTopIndex(s.entries.size(), VisibleRows(w)); }

// Every change of the top index goes through here.
void SetTop(Window* w, int top) {
  ListState& s = StateOf(w);
  top = ClampTopIndex(top, s.entries.size(), VisibleRows(w));
  // An unchanged top index causes no repaint, so callers that also change entries or selection
  // invalidate the window themselves.
  if (top == s.top) return;
  s.top = top;
  InvalidateRect(w->handle, nullptr, TRUE);
}

// Scrolls as little as needed for the entry to be shown.
void ShowEntry(Window* w, int index) {
  ListState& s = StateOf(w);
  if (index < 0) return;
  int rows = VisibleRows(w);
  // An entry above the view becomes the top line, one below it the bottom line: with 5 rows and
  // top 0, entry 7 sets the top to 3, which shows 3 to 7.
  if (index < s.top) SetTop(w, index);
  else if (index >= s.top + rows) SetTop(w, index - rows + 1);
}

// WM_VSCROLL from the list's own scroll bar; a page is the shown rows less one.
void Scroll(Window* w, WORD request, int thumb) {
  ListState& s = StateOf(w);
  // At least 1, so that a list showing a single row still moves by a page request.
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
    // SB_ENDSCROLL, which TapBar sends after each tap, ends up here and changes nothing.
    default: break;
  }
}

// With several selections the index is used unchecked, so callers must make sure that it names an
// entry.
bool IsSelected(const Window* w, const ListState& s, int index) {
  return Multiple(w) ? s.entries[static_cast<size_t>(index)].selected : s.selected == index;
}

// The index must lie between 0 and the entry count; AddPosition and InsertPosition see to that.
// Answers the new entry's index, or LB_ERRSPACE when the list is full.
LRESULT Insert(Window* w, int index, std::u16string text) {
  ListState& s = StateOf(w);
  if (s.entries.size() >= kMaxListEntries) return LB_ERRSPACE;
  s.entries.insert(s.entries.begin() + index, ListEntry{std::move(text), 0, false});
  // Indices at or behind the insertion point move along, so that they still name the same entry:
  // with entry 2 selected, inserting at 2 makes the selection 3. An index of -1 stays, as the
  // insertion point is never negative.
  if (s.selected >= index) ++s.selected;
  if (s.caret >= index) ++s.caret;
  if (s.anchor >= index) ++s.anchor;
  InvalidateRect(w->handle, nullptr, TRUE);
  return index;
}

// Answers how many entries remain.
LRESULT Delete(Window* w, int index) {
  ListState& s = StateOf(w);
  int count = static_cast<int>(s.entries.size());
  if (index < 0 || index >= count) return LB_ERR;
  s.entries.erase(s.entries.begin() + index);
  // An index that named the deleted entry becomes -1 and later ones move down: after deleting
  // entry 2, a caret at 4 is at 3.
  auto shift = [&](int& i) {
    if (i == index) i = -1;
    else if (i > index) --i;
  };
  shift(s.selected);
  shift(s.caret);
  shift(s.anchor);
  // A shorter list may have a lower last top index: 10 entries in 5 rows allow top 5, but 9 allow
  // only 4.
  SetTop(w, s.top);
  // Needed even after SetTop, which does not repaint when the top index stays the same.
  InvalidateRect(w->handle, nullptr, TRUE);
  return count - 1;
}

LRESULT SetSelection(Window* w, bool select, int index) {
  ListState& s = StateOf(w);
  int count = static_cast<int>(s.entries.size());
  if (!Multiple(w)) return LB_ERR;
  // -1 addresses all entries at once and leaves caret, anchor and scroll position alone.
  if (index == -1) {
    for (ListEntry& e : s.entries) e.selected = select;
  } else {
    if (index < 0 || index >= count) return LB_ERR;
    s.entries[static_cast<size_t>(index)].selected = select;
    s.caret = index;
    // Deselecting moves the caret but keeps the anchor.
    if (select) s.anchor = index;
    ShowEntry(w, index);
  }
  InvalidateRect(w->handle, nullptr, TRUE);
  return LB_OKAY;
}

// A list with WS_VSCROLL that holds more entries than it shows has a scroll
// bar at its right, inside its border box; its thumb is as long as the shown
// part of the list, where that part lies. None when the list is too narrow.
std::optional<BarParts> ListBar(Window* w) {
  const ListState& s = StateOf(w);
  const RECT box = ClientRect(w);
  const int rows = VisibleRows(w);
  const LONG width = DpiScaled(13);
  // The bar may take less than half of the room inside the border: with a bar width of 13, a box
  // 28 wide gets none and one 29 wide does.
  if (!(w->style & WS_VSCROLL) || s.entries.size() <= static_cast<size_t>(rows) ||
      box.right - box.left - 2 <= 2 * width)
    return std::nullopt;
  RECT bar{box.right - 1 - width, box.top, box.right, box.bottom};
  const int64_t count = static_cast<int64_t>(s.entries.size());
  // count - rows is the highest top index, the same limit SetTop keeps to: 20 entries in 5 rows
  // scroll from 0 to 15.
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
    // Text and highlight end where the bar begins.
    inner.right = bar->up.left;
  }
  int y = inner.top;
  // Runs until a row would start below the box, so a partly visible last row is drawn too, though
  // VisibleRows does not count it.
  for (size_t i = static_cast<size_t>(std::max(s.top, 0)); i < s.entries.size() && y < box.bottom; ++i, y += row) {
    RECT line{inner.left, y, inner.right, y + row};
    bool selected = IsSelected(w, s, static_cast<int>(i));
    if (selected) FillBox(canvas, line, kHighlight);
    DrawLines(canvas, RECT{line.left + DpiScaled(2), line.top, line.right, line.bottom}, s.entries[i].text,
              selected ? kPaper : ink, Align::left, true);
  }
  // Drawn last, because the highlight of a partly visible row can run over the bottom border.
  if ((w->style & WS_BORDER) || (w->exStyle & WS_EX_CLIENTEDGE)) FrameBox(canvas, box, kInk);
}

// A tap on the list's own scroll bar scrolls it as the bar's part asks.
bool TapBar(Window* w, POINT point) {
  // Answers true when the tap belonged to the bar, so that Tap does not also select the entry at
  // that height.
  std::optional<BarParts> bar = ListBar(w);
  if (!bar || point.x < bar->up.left) return false;
  const WORD request = [&]() -> WORD {
    switch (HitVerticalBar(*bar, point)) {
      case BarPart::lineUp: return SB_LINEUP;
      case BarPart::lineDown: return SB_LINEDOWN;
      case BarPart::pageUp: return SB_PAGEUP;
      case BarPart::pageDown: return SB_PAGEDOWN;
      // Any other part, such as the thumb, asks for no scrolling; only the closing SB_ENDSCROLL is
      // sent.
      default: return SB_ENDSCROLL;
    }
  }();
  HWND handle = w->handle;
  if (request != SB_ENDSCROLL) Send(w, WM_VSCROLL, request, 0);
  // Handling the first message may have destroyed the window, so it is looked up again by its
  // handle.
  if ((w = Find(handle)) != nullptr) Send(w, WM_VSCROLL, SB_ENDSCROLL, 0);
  return true;
}

// The messages, one function each; an index that names no entry is LB_ERR.

LRESULT AddString(Window* w, LPARAM text) {
  std::u16string added = TextFromParam(text);
  // In a sorted list, equal texts keep their order of arrival, and case is ignored: adding "b" to
  // "a", "B", "c" puts it at 2.
  const int at = AddPosition(StateOf(w).entries, added, (w->style & LBS_SORT) != 0);
  return Insert(w, at, std::move(added));
}

// The index decides even with LBS_SORT. In a list of 3 entries, 3 and -1 both append, while 4 is
// LB_ERR.
LRESULT InsertString(Window* w, int index, LPARAM text) {
  const int at = InsertPosition(StateOf(w).entries, index);
  return at < 0 ? LB_ERR : Insert(w, at, TextFromParam(text));
}

LRESULT ResetContent(Window* w) {
  ListState& s = StateOf(w);
  // Clearing a vector keeps its capacity, so room reserved by LB_INITSTORAGE remains.
  s.entries.clear();
  s.selected = s.caret = s.anchor = -1;
  s.top = 0;
  InvalidateRect(w->handle, nullptr, TRUE);
  return LB_OKAY;
}

// Only for a single selection; -1 removes it and still answers LB_ERR.
LRESULT SetCurrentSelection(Window* w, int index) {
  ListState& s = StateOf(w);
  if (Multiple(w)) return LB_ERR;
  // The caret stays where it was when the selection is removed.
  if (!HasEntry(s.entries, index)) {
    s.selected = -1;
    InvalidateRect(w->handle, nullptr, TRUE);
    return LB_ERR;
  }
  // Sends no LBN_SELCHANGE: that is left to ListSelect, for selections made by the person.
  s.selected = s.caret = index;
  ShowEntry(w, index);
  InvalidateRect(w->handle, nullptr, TRUE);
  return index;
}

// With several selections: the caret entry, when anything is selected.
LRESULT CurrentSelection(Window* w) {
  const ListState& s = StateOf(w);
  if (!Multiple(w)) return s.selected;
  for (const ListEntry& e : s.entries)
    if (e.selected) return s.caret >= 0 ? s.caret : LB_ERR;
  return LB_ERR;
}

LRESULT SelectionState(Window* w, int index) {
  const ListState& s = StateOf(w);
  // Must come before IsSelected, which does not check the index.
  if (!HasEntry(s.entries, index)) return LB_ERR;
  return IsSelected(w, s, index) ? 1 : 0;
}

LRESULT SelectionCount(Window* w) {
  if (!Multiple(w)) return LB_ERR;
  const ListState& s = StateOf(w);
  return std::count_if(s.entries.begin(), s.entries.end(), [](const ListEntry& e) { return e.selected; });
}

// Writes at most room positions, in list order.
LRESULT SelectedItems(Window* w, WPARAM room, int* out) {
  if (!Multiple(w) || !out) return LB_ERR;
  const ListState& s = StateOf(w);
  LRESULT n = 0;
  // With entries 1, 4 and 6 selected and room for 2, writes 1 and 4 and answers 2.
  for (size_t i = 0; i < s.entries.size() && static_cast<WPARAM>(n) < room; ++i)
    if (s.entries[i].selected) out[n++] = static_cast<int>(i);
  return n;
}

// The range's ends in the low and high words, either way round.
LRESULT SelectRange(Window* w, bool select, DWORD range) {
  if (!Multiple(w)) return LB_ERR;
  ListState& s = StateOf(w);
  // 16 bits per end are enough to reach every entry, as kMaxListEntries is 32767.
  int first = LOWORD(range);
  int last = HIWORD(range);
  if (first > last) std::swap(first, last);
  // Stops at the end of the list without an error: in a list of 4, the range 2 to 9 changes
  // entries 2 and 3. Caret and anchor do not move.
  for (int i = first; i <= last && HasEntry(s.entries, i); ++i) s.entries[static_cast<size_t>(i)].selected = select;
  InvalidateRect(w->handle, nullptr, TRUE);
  return LB_OKAY;
}

// By prefix, for a single selection only.
LRESULT SelectString(Window* w, int start, LPARAM text) {
  if (Multiple(w)) return LB_ERR;
  ListState& s = StateOf(w);
  // Begins after start and wraps around, so the entry at start is tried last. Without a match, the
  // old selection stays.
  int found = FindEntry(s.entries, start, TextFromParam(text), false);
  if (found < 0) return LB_ERR;
  s.selected = s.caret = found;
  ShowEntry(w, found);
  InvalidateRect(w->handle, nullptr, TRUE);
  return found;
}

// An index past the last top scrolls as far as the list goes.
LRESULT SetTopIndex(Window* w, int index) {
  const int count = static_cast<int>(StateOf(w).entries.size());
  // An empty list accepts any index that is not negative; SetTop then brings it to 0.
  if (index < 0 || (index >= count && count > 0)) return LB_ERR;
  SetTop(w, index);
  return LB_OKAY;
}

LRESULT SetCaretIndex(Window* w, int index) {
  ListState& s = StateOf(w);
  if (!HasEntry(s.entries, index)) return LB_ERR;
  // Moves the caret and scrolls to it, but selects nothing.
  s.caret = index;
  ShowEntry(w, index);
  return LB_OKAY;
}

LRESULT CaretIndex(Window* w) {
  const ListState& s = StateOf(w);
  // Without a caret, a list with several selections answers 0, and a single-selection list its
  // selected entry, or -1 if there is none.
  return s.caret >= 0 ? s.caret : (Multiple(w) ? 0 : s.selected);
}

LRESULT SetAnchorIndex(Window* w, int index) {
  ListState& s = StateOf(w);
  if (!HasEntry(s.entries, index)) return LB_ERR;
  // Painting does not depend on the anchor, so no repaint is needed.
  s.anchor = index;
  return LB_OKAY;
}

// In the list's client coordinates, from the top index.
LRESULT ItemRect(Window* w, int index, RECT* rect) {
  const ListState& s = StateOf(w);
  if (!rect || !HasEntry(s.entries, index)) return LB_ERR;
  // Not clipped to the window: with top 3 and rows of 13, entry 1 lies from -26 to -13.
  int top = (index - s.top) * ItemHeight();
  *rect = RECT{0, top, w->rect.right - w->rect.left, top + ItemHeight()};
  return LB_OKAY;
}

LRESULT NotifyFocus(Window* w, WORD code) {
  if (w->style & LBS_NOTIFY) NotifyParent(w, code);
  return 0;
}

// A tap on the scroll bar scrolls; on an entry it is the person's selection.
LRESULT Tap(Window* w, LPARAM where) {
  const POINT at{static_cast<SHORT>(LOWORD(static_cast<DWORD>(where))),
                 static_cast<SHORT>(HIWORD(static_cast<DWORD>(where)))};
  if (TapBar(w, at)) return 0;
  const ListState& s = StateOf(w);
  // With top 3 and rows of 13, a tap at y = 30 is on entry 5.
  int row = s.top + at.y / ItemHeight();
  if (HasEntry(s.entries, row)) {
    int position[] = {row};
    // ListSelect replaces the whole selection, so in a list with several selections a tap leaves
    // just this entry selected.
    ListSelect(w, position);
  } else {
    // Below the last entry a tap only gives the list the focus.
    SetFocus(w->handle);
  }
  return 0;
}

}  // namespace

// Goes by the class's window procedure, not by its name.
bool IsListBox(const Window* w) { return w->windowClass && w->windowClass->proc == ListBoxProc; }

// The person's selection becomes exactly the given entries.
bool ListSelect(Window* w, std::span<const int> positions) {
  // False means that the request was refused and nothing changed; true is also the answer when the
  // window vanished while taking the focus.
  ListState& s = StateOf(w);
  int count = static_cast<int>(s.entries.size());
  if (positions.empty() || (!Multiple(w) && positions.size() != 1) || (w->style & LBS_NOSEL)) return false;
  // All positions are checked before anything changes, so one bad position leaves the old
  // selection whole.
  for (int p : positions)
    if (p < 0 || p >= count) return false;
  HWND handle = w->handle;
  SetFocus(handle);
  // A focus change notifies the parent, whose handler may destroy this window; the old pointer and
  // state must not be used after it.
  if (!(w = Find(handle))) return true;
  ListState& now = StateOf(w);
  if (Multiple(w)) {
    for (ListEntry& e : now.entries) e.selected = false;
    for (int p : positions) now.entries[static_cast<size_t>(p)].selected = true;
    // The anchor takes the first position and the caret the last: 2, 5, 7 gives anchor 2 and caret
    // 7.
    now.anchor = positions.front();
  } else {
    now.selected = positions.front();
  }
  now.caret = positions.back();
  ShowEntry(w, now.caret);
  InvalidateRect(handle, nullptr, TRUE);
  // Comes last, so that a parent asking for the selection from its handler gets the new one, and
  // because the window may be gone afterwards.
  if (w->style & LBS_NOTIFY) NotifyParent(w, LBN_SELCHANGE);
  return true;
}

LRESULT ListBoxProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(handle);
  if (!w) return 0;
  // The cast turns a wParam of -1 back into -1, which several requests give a meaning of its own.
  const int index = static_cast<int>(wParam);
  switch (message) {
    case WM_CREATE: return 0;
    case LB_ADDSTRING: return AddString(w, lParam);
    case LB_INSERTSTRING: return InsertString(w, index, lParam);
    case LB_DELETESTRING: return Delete(w, index);
    case LB_RESETCONTENT: return ResetContent(w);
    case LB_GETCOUNT: return static_cast<LRESULT>(StateOf(w).entries.size());
    case LB_SETCURSEL: return SetCurrentSelection(w, index);
    case LB_GETCURSEL: return CurrentSelection(w);
    // Here the index is in lParam and wParam says whether to select.
    case LB_SETSEL: return SetSelection(w, wParam != 0, static_cast<int>(lParam));
    case LB_GETSEL: return SelectionState(w, index);
    case LB_GETSELCOUNT: return SelectionCount(w);
    case LB_GETSELITEMS: return SelectedItems(w, wParam, reinterpret_cast<int*>(lParam));
    case LB_SELITEMRANGE: return SelectRange(w, wParam != 0, static_cast<DWORD>(lParam));
    // Takes the raw wParam: being unsigned, -1 becomes a huge number and is refused as past the
    // end.
    case LB_GETTEXT: return EntryTextOut(StateOf(w).entries, wParam, lParam, false);
    case LB_GETTEXTLEN: return EntryTextOut(StateOf(w).entries, wParam, lParam, true);
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return FindEntry(StateOf(w).entries, index, TextFromParam(lParam), message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: return SelectString(w, index, lParam);
    case LB_GETTOPINDEX: return StateOf(w).top;
    case LB_SETTOPINDEX: return SetTopIndex(w, index);
    case LB_GETITEMDATA: return EntryData(StateOf(w).entries, index);
    case LB_SETITEMDATA: return SetEntryData(StateOf(w).entries, index, lParam);
    case LB_SETCARETINDEX: return SetCaretIndex(w, index);
    case LB_GETCARETINDEX: return CaretIndex(w);
    case LB_SETANCHORINDEX: return SetAnchorIndex(w, index);
    case LB_GETANCHORINDEX: return StateOf(w).anchor;
    case LB_GETITEMHEIGHT: return ItemHeight();
    case LB_SETITEMHEIGHT: return LB_OKAY;
    case LB_GETITEMRECT: return ItemRect(w, index, reinterpret_cast<RECT*>(lParam));
    case LB_INITSTORAGE: return ReserveEntries(StateOf(w).entries, wParam);
    case WM_SETFOCUS: return NotifyFocus(w, LBN_SETFOCUS);
    case WM_KILLFOCUS: return NotifyFocus(w, LBN_KILLFOCUS);
    case WM_PAINT: return PaintWith(handle, Paint);
    // A list that grows may show its last entries with room below them.
    case WM_SIZE: SetTop(w, StateOf(w).top); return 0;
    // The thumb position is a signed 16-bit value; the entry limit keeps every top index within
    // its range.
    case WM_VSCROLL: Scroll(w, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam))); return 0;
    case WM_LBUTTONDOWN: return Tap(w, lParam);
    default: return DefWindowProcW(handle, message, wParam, lParam);
  }
}

void DescribeListItems(Window* w, ControlInfo& info) {
  ListState& s = StateOf(w);
  info.multiSelect = Multiple(w);
  info.selected.clear();
  for (size_t i = 0; i < s.entries.size(); ++i) {
    // Appended without clearing first, so info.items must arrive empty for the positions in
    // info.selected to match it.
    info.items.push_back(s.entries[i].text);
    if (info.multiSelect && s.entries[i].selected) info.selected.push_back(static_cast<int>(i));
  }
  // Always one element, -1 when nothing is selected, whereas a list with several selections then
  // reports an empty vector.
  if (!info.multiSelect) info.selected = {s.selected};
  info.top = s.top;
}

}  // namespace vt::wm
