// The tab control. Its tabs lie along the bottom edge, as on the device; the
// display area is the rest of the control less a small margin.
#include <algorithm>

#include "vt/device.h"
#include "user/controls/paint.h"

namespace vt::wm {
namespace {

struct Tab {
  std::u16string text;
  LPARAM param = 0;
  int image = -1;
  DWORD state = 0;
};

struct TabState {
  std::vector<Tab> tabs;
  int selected = -1;
  int focus = -1;
  DWORD version = 0;
  DWORD itemSize = 0;
  int first = 0;  // the first tab shown when the strip is wider than the control
};

TabState& StateOf(Window* w) {
  if (!w->control.has_value()) w->control = TabState{};
  return std::any_cast<TabState&>(w->control);
}

int Scaled(int pixels) { return DpiScaled(pixels); }
int StripHeight() { return Scaled(20); }
int Margin() { return Scaled(2); }

// Tabs are as wide as their text in the system font, plus padding. A strip
// wider than the control scrolls: it starts at the first tab shown, and two
// arrow buttons at its right end move it by one tab.
int TabWidth(const Tab& t) { return Scaled(12) + TextWidth(gdi::SystemFontDescription(), t.text); }
int ArrowWidth() { return Scaled(13); }

bool Overflows(Window* w) {
  TabState& s = StateOf(w);
  int total = 0;
  for (const Tab& t : s.tabs) total += TabWidth(t);
  return total > w->rect.right - w->rect.left;
}

RECT TabRect(Window* w, int index) {
  TabState& s = StateOf(w);
  int height = w->rect.bottom - w->rect.top;
  int left = 0;
  for (int i = std::min(s.first, index); i < std::max(s.first, index); ++i)
    left += (index < s.first ? -1 : 1) * TabWidth(s.tabs[static_cast<size_t>(i)]);
  int width = TabWidth(s.tabs[static_cast<size_t>(index)]);
  return RECT{left, height - StripHeight(), left + width, height};
}

// Where the tabs may show: the strip less its arrows when it scrolls.
LONG StripRight(Window* w) {
  LONG right = w->rect.right - w->rect.left;
  return Overflows(w) ? right - 2 * ArrowWidth() : right;
}

// Scrolls the strip so that the selected tab shows whole.
void ShowSelected(Window* w) {
  TabState& s = StateOf(w);
  if (!Overflows(w)) {
    s.first = 0;
    return;
  }
  s.first = std::clamp(s.first, 0, std::max(0, static_cast<int>(s.tabs.size()) - 1));
  if (s.selected < 0) return;
  if (s.selected < s.first) s.first = s.selected;
  while (s.first < s.selected && TabRect(w, s.selected).right > StripRight(w)) ++s.first;
}

// What the tabs' changes repaint: the strip alone. The pages above it, the
// parent's children, are not the tab control's to draw.
void InvalidateStrip(Window* w) {
  RECT strip = ClientRect(w);
  strip.top = std::max(strip.top, strip.bottom - StripHeight());
  InvalidateRect(w->handle, &strip, TRUE);
}

void Notify(Window* w, UINT code, LRESULT* answer) {
  if (!w->parent) return;
  NMHDR header{w->handle, static_cast<UINT_PTR>(w->id), code};
  LRESULT result = Send(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&header));
  if (answer) *answer = result;
}

BOOL GetItem(TabState& s, int index, TCITEMW* item) {
  if (!item || index < 0 || index >= static_cast<int>(s.tabs.size())) return FALSE;
  const Tab& t = s.tabs[static_cast<size_t>(index)];
  if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0)
    CopyTextOut(t.text, static_cast<WPARAM>(item->cchTextMax), reinterpret_cast<LPARAM>(item->pszText));
  if (item->mask & TCIF_PARAM) item->lParam = t.param;
  if (item->mask & TCIF_IMAGE) item->iImage = t.image;
  if (item->mask & TCIF_STATE) item->dwState = t.state & item->dwStateMask;
  return TRUE;
}

void SetItem(Tab& t, const TCITEMW& item) {
  if ((item.mask & TCIF_TEXT) && item.pszText) t.text = item.pszText;
  if (item.mask & TCIF_PARAM) t.param = item.lParam;
  if (item.mask & TCIF_IMAGE) t.image = item.iImage;
  if (item.mask & TCIF_STATE) t.state = (t.state & ~item.dwStateMask) | (item.dwState & item.dwStateMask);
}

void DrawArrow(Canvas& canvas, RECT box, bool left, COLORREF ink) {
  FillBox(canvas, box, kFace);
  FrameBox(canvas, box, kInk);
  const int half = std::max(2, static_cast<int>(box.bottom - box.top) / 4);
  const int middle = (box.top + box.bottom) / 2, centre = (box.left + box.right) / 2;
  // A triangle of vertical strokes, its point towards where the strip moves.
  for (int i = 0; i < half; ++i) {
    const int x = left ? centre - half / 2 + i : centre + half / 2 - i;
    FillBox(canvas, RECT{x, middle - i, x + 1, middle + i + 1}, ink);
  }
}

void Paint(Window* w, Canvas& canvas) {
  TabState& s = StateOf(w);
  RECT box = ClientRect(w);
  FillBox(canvas, RECT{box.left, box.bottom - StripHeight(), box.right, box.bottom}, kFace);
  const LONG right = StripRight(w);
  for (int i = s.first; i < static_cast<int>(s.tabs.size()); ++i) {
    const RECT whole = TabRect(w, i);
    if (whole.left >= right) break;
    RECT r = whole;
    r.right = std::min(r.right, right);
    if (i == s.selected) FillBox(canvas, r, kPaper);
    FrameBox(canvas, r, kInk);
    // A tab cut by the arrows shows the start of its text: the text keeps its
    // place in the whole tab, and the arrows drawn below cover the rest.
    DrawLines(canvas, whole, s.tabs[static_cast<size_t>(i)].text, kInk, Align::center, true);
  }
  // The strip's edge towards the page, open over the chosen tab, which
  // belongs to the page it shows.
  const LONG edge = box.bottom - StripHeight();
  FillBox(canvas, RECT{box.left, edge, box.right, edge + 1}, kInk);
  if (s.selected >= s.first && s.selected < static_cast<int>(s.tabs.size())) {
    const RECT chosen = TabRect(w, s.selected);
    if (chosen.left < right)
      FillBox(canvas, RECT{chosen.left + 1, edge, std::min(chosen.right, right) - 1, edge + 1}, kPaper);
  }
  if (Overflows(w)) {
    const int count = static_cast<int>(s.tabs.size());
    const bool more = count > 0 && TabRect(w, count - 1).right > right;
    DrawArrow(canvas, RECT{right, box.bottom - StripHeight(), right + ArrowWidth(), box.bottom}, true,
              s.first > 0 ? kInk : kGrayed);
    DrawArrow(canvas, RECT{right + ArrowWidth(), box.bottom - StripHeight(), box.right, box.bottom}, false,
              more ? kInk : kGrayed);
  }
}

}  // namespace

bool IsTabControl(const Window* w) { return w->windowClass && w->windowClass->proc == TabControlProc; }

// A tap on another tab: the parent may refuse it at TCN_SELCHANGING; the
// tab already shown sends nothing.
bool TabSelect(Window* w, int index) {
  TabState& s = StateOf(w);
  if (index < 0 || index >= static_cast<int>(s.tabs.size())) return false;
  HWND handle = w->handle;
  if (!(w->style & TCS_FOCUSNEVER)) SetFocus(handle);
  if (!(w = Find(handle)) || StateOf(w).selected == index) return true;
  LRESULT refused = 0;
  Notify(w, TCN_SELCHANGING, &refused);
  if (refused || !(w = Find(handle))) return true;
  StateOf(w).selected = index;
  StateOf(w).focus = index;
  ShowSelected(w);
  InvalidateStrip(w);
  Notify(w, TCN_SELCHANGE, nullptr);
  return true;
}

LRESULT TabControlProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(handle);
  if (!w) return 0;
  TabState& s = StateOf(w);
  int count = static_cast<int>(s.tabs.size());
  int index = static_cast<int>(wParam);
  switch (message) {
    case WM_CREATE: return 0;
    // The first tab inserted becomes the selected one.
    case TCM_INSERTITEMW: {
      auto* item = reinterpret_cast<const TCITEMW*>(lParam);
      if (!item || index < 0) return -1;
      index = std::min(index, count);
      Tab t;
      SetItem(t, *item);
      s.tabs.insert(s.tabs.begin() + index, std::move(t));
      if (s.selected < 0) {
        s.selected = 0;
      } else if (s.selected >= index) {
        ++s.selected;
      }
      InvalidateStrip(w);
      return index;
    }
    case TCM_GETITEMCOUNT: return count;
    case TCM_GETITEMW: return GetItem(s, index, reinterpret_cast<TCITEMW*>(lParam));
    case TCM_SETITEMW: {
      auto* item = reinterpret_cast<const TCITEMW*>(lParam);
      if (!item || index < 0 || index >= count) return FALSE;
      SetItem(s.tabs[static_cast<size_t>(index)], *item);
      InvalidateStrip(w);
      return TRUE;
    }
    case TCM_DELETEITEM:
      if (index < 0 || index >= count) return FALSE;
      s.tabs.erase(s.tabs.begin() + index);
      if (s.selected == index) s.selected = -1;
      else if (s.selected > index) --s.selected;
      InvalidateStrip(w);
      return TRUE;
    case TCM_DELETEALLITEMS:
      s.tabs.clear();
      s.selected = s.focus = -1;
      InvalidateStrip(w);
      return TRUE;
    case TCM_GETCURSEL: return s.selected;
    // Changes the tab without notifying anyone; answers the previous one.
    case TCM_SETCURSEL: {
      if (index < 0 || index >= count) return -1;
      int old = s.selected;
      s.selected = index;
      ShowSelected(w);
      InvalidateStrip(w);
      return old;
    }
    case TCM_GETCURFOCUS: return s.focus >= 0 ? s.focus : s.selected;
    case TCM_SETCURFOCUS:
      if (index >= 0 && index < count) s.focus = index;
      return 0;
    case TCM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect || index < 0 || index >= count) return FALSE;
      *rect = TabRect(w, index);
      return TRUE;
    }
    case TCM_GETROWCOUNT: return 1;
    case TCM_SETITEMSIZE: {
      DWORD old = s.itemSize;
      s.itemSize = static_cast<DWORD>(lParam);
      return static_cast<LRESULT>(old);
    }
    // wParam FALSE: a window rectangle becomes its display area; TRUE: back.
    case TCM_ADJUSTRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect) return 0;
      int m = Margin();
      if (wParam) {
        rect->left -= m;
        rect->top -= m;
        rect->right += m;
        rect->bottom += StripHeight() + m;
      } else {
        rect->left += m;
        rect->top += m;
        rect->right -= m;
        rect->bottom -= StripHeight() + m;
      }
      return 0;
    }
    case CCM_SETVERSION: {
      DWORD old = s.version;
      s.version = static_cast<DWORD>(wParam);
      return static_cast<LRESULT>(old);
    }
    case CCM_GETVERSION: return static_cast<LRESULT>(s.version);
    case WM_PAINT: return PaintWith(handle, Paint);
    case WM_LBUTTONDOWN: {
      POINT p{static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam))), static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)))};
      const LONG right = StripRight(w);
      if (p.x >= right && Overflows(w)) {
        // The arrows move the strip by one tab, never past either end.
        if (p.x < right + ArrowWidth()) s.first = std::max(0, s.first - 1);
        else if (count > 0 && TabRect(w, count - 1).right > right) ++s.first;
        InvalidateStrip(w);
        return 0;
      }
      for (int i = s.first; i < count; ++i) {
        RECT r = TabRect(w, i);
        if (PtInRect(&r, p)) {
          TabSelect(w, i);
          break;
        }
      }
      return 0;
    }
    default: return DefWindowProcW(handle, message, wParam, lParam);
  }
}

void DescribeTabItems(Window* w, ControlInfo& info) {
  TabState& s = StateOf(w);
  for (const Tab& t : s.tabs) info.items.push_back(t.text);
  info.selected = {s.selected};
}

}  // namespace vt::wm
