// Windows: the handle table, creation and destruction, the window tree,
// geometry, visibility, enabling, texts and window words.
#include <algorithm>
#include <map>
#include <unordered_map>

#include "vt/device.h"
#include "user/window_manager.h"
#include "user/window_list.h"

namespace vt::wm {
namespace {

// Handles are never reused within a process, so a stale handle never finds a
// newer window. They start high and step by 4 like the device's.
struct HandleTable {
  // Owns the records; the Window pointers in topLevels, children, parent and owner are borrowed
  // and dangle once Release erases the entry. Entries are added and erased under QueueLock(),
  // because IsLive reads the map from other threads.
  std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
  std::vector<Window*> topLevels;  // Z order, topmost first
  uintptr_t next = 0x00010010;
  uint64_t serial = 0;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

uintptr_t Key(HWND handle) { return reinterpret_cast<uintptr_t>(handle); }

// Leaves window->parent as it is and does nothing when the window is not in the list.
void Unlink(Window* window) {
  auto& list = window->parent ? window->parent->children : Table().topLevels;
  list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

// The front of a list is the top of the z-order, for children as for top-level windows.
void Link(Window* window, bool atBottom) {
  auto& list = window->parent ? window->parent->children : Table().topLevels;
  if (atBottom) {
    list.push_back(window);
  } else {
    list.insert(list.begin(), window);
  }
}

// Sends WM_DESTROY to the window and then to its children, as the device does.
void SendDestroy(Window* window) {
  // Set before the message goes out, so a handler that calls DestroyWindow on this window again
  // returns at once instead of starting a second round.
  window->destroying = true;
  HWND handle = window->handle;
  Send(window, WM_DESTROY, 0, 0);
  // The handler may have destroyed the parent, which releases this window too; only the handle can
  // tell, as the pointer would then dangle.
  if (!Find(handle)) return;
  // Handles are copied because a child's handler may destroy its siblings or change the list; each
  // one is looked up again before use.
  std::vector<HWND> children;
  for (Window* child : window->children) children.push_back(child->handle);
  for (HWND child : children)
    if (Window* w = Find(child); w && !w->destroying) SendDestroy(w);
}

// Frees the record and those of all its descendants, children first. Only the window at the root
// of the destruction is unlinked by DestroyWindow; the lists below it vanish with their parents.
// The pointer is dead after this call.
void Release(Window* window) {
  for (Window* child : std::vector<Window*>(window->children)) Release(child);
  KillWindowTimers(window->handle);
  ForgetWindowMessages(window->handle);
  ForgetPaint(window);
  if (window->ownedFont) DeleteObject(window->ownedFont);
  // Taken only now: KillWindowTimers locks the same mutex, which is not recursive, so holding it
  // from the start would deadlock.
  std::lock_guard<std::mutex> guard(QueueLock());
  Table().windows.erase(Key(window->handle));
}

}  // namespace

// Takes no lock, so it is for the UI thread, which owns the records. The pointer holds only until
// the window is destroyed: after any Send, which may run a handler that does so, callers look the
// handle up again.
Window* Find(HWND handle) {
  if (!handle) return nullptr;
  auto& windows = Table().windows;
  auto it = windows.find(Key(handle));
  return it == windows.end() ? nullptr : it->second.get();
}

Window* FindChecked(HWND handle) {
  Window* window = Find(handle);
  if (!window) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return window;
}

// The question other threads may ask, as SetTimer does. It locks QueueLock() itself, so the caller
// must not hold it, and the answer may be outdated as soon as it returns.
bool IsLive(HWND handle) {
  std::lock_guard<std::mutex> guard(QueueLock());
  return Table().windows.count(Key(handle)) != 0;
}

// Follows parents, not owners. Null gives null, which leaves a top-level window created without a
// parent unowned.
Window* TopLevelOf(Window* window) {
  while (window && window->parent) window = window->parent;
  return window;
}

// A copy, so a loop over it survives changes to the z-order; the pointers in it still die with
// their windows.
std::vector<Window*> TopLevels() { return Table().topLevels; }

// One hidden ancestor hides everything below it. Owners play no part, so a hidden owner does not
// hide the windows it owns.
bool IsVisible(const Window* window) {
  for (; window; window = window->parent)
    if (!(window->style & WS_VISIBLE)) return false;
  return true;
}

bool IsEnabled(const Window* window) {
  for (; window; window = window->parent)
    if (window->style & WS_DISABLED) return false;
  return true;
}

// The scroll bar takes its width from the right side only. The width stops at zero: a window 10
// wide with a bar 16 wide gets 0, not -6.
RECT ClientRect(const Window* window) {
  const LONG width = std::max<LONG>(0, window->rect.right - window->rect.left - VerticalBarWidth(window));
  return RECT{0, 0, width, window->rect.bottom - window->rect.top};
}

// Each rect is relative to the parent's client area, and a client area starts at its window's top
// left corner, so the positions simply add up: a child at (5,7) in a window at (100,50) gives
// (105,57).
POINT ClientOrigin(const Window* window) {
  POINT origin{0, 0};
  for (; window; window = window->parent) {
    origin.x += window->rect.left;
    origin.y += window->rect.top;
  }
  return origin;
}

std::u16string ClassNameOf(const Window* window) {
  return window->windowClass ? window->windowClass->name : std::u16string();
}

bool SameClassName(std::u16string_view a, std::u16string_view b) { return EqualsNoCase(a, b); }

}  // namespace vt::wm

// A window under destruction still counts until Release erases it.
size_t vt::LiveWindowCount() { return vt::wm::Table().windows.size(); }

using namespace vt::wm;

extern "C" {

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parentHandle, HMENU menu, HINSTANCE instance, LPVOID param) {
  RegisterStandardClasses();
  if (!className) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Integer class names are not looked up and end as an unknown class.
  const WindowClass* windowClass = IS_INTRESOURCE(className) ? nullptr : FindClass(className);
  if (!windowClass) {
    SetLastError(kErrorCannotFindClass);
    return nullptr;
  }
  Window* parent = nullptr;
  // HWND_BROADCAST counts as no parent here, so together with WS_CHILD it fails the check below.
  if (parentHandle && parentHandle != HWND_BROADCAST) {
    parent = FindChecked(parentHandle);
    if (!parent) return nullptr;
  }
  if ((style & WS_CHILD) && !parent) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }

  auto& table = Table();
  auto record = std::make_unique<Window>();
  Window* window = record.get();
  {
    // The handle is drawn and entered under the lock that IsLive takes. Moving the record into the
    // map does not move the Window itself, so the raw pointer taken above stays good.
    std::lock_guard<std::mutex> guard(QueueLock());
    window->handle = reinterpret_cast<HWND>(table.next);
    table.next += 4;
    table.windows.emplace(Key(window->handle), std::move(record));
  }
  window->serial = ++table.serial;
  window->windowClass = windowClass;
  window->proc = windowClass->proc;
  window->instance = instance;
  window->style = style;
  window->exStyle = exStyle;
  window->text = windowName ? std::u16string(windowName) : std::u16string();
  // For a child the menu argument carries its id. Without WS_CHILD the parent argument names an
  // owner instead, and a child given there stands for its top-level window.
  if (style & WS_CHILD) {
    window->parent = parent;
    window->id = static_cast<int>(reinterpret_cast<uintptr_t>(menu));
  } else {
    window->owner = TopLevelOf(parent);
  }
  if (x == CW_USEDEFAULT) x = 0;
  if (y == CW_USEDEFAULT) y = 0;
  // A default in either dimension replaces both with the screen size, even if the other was given.
  if (width == CW_USEDEFAULT || height == CW_USEDEFAULT) {
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
  }
  // Negative sizes become zero, so right and bottom never lie before left and top.
  window->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  // A new child goes below its siblings, a new top-level window above the others. Linking comes
  // before WM_CREATE, so the handler already finds the window in the tree.
  Link(window, window->parent != nullptr);

  // The structure lists height before width and y before x. Position and size are those left after
  // the defaults were filled in.
  CREATESTRUCTW create{param,  instance, menu,     parentHandle, height,  width,
                       y,      x,        static_cast<LONG>(style), windowName, className, exStyle};
  HWND handle = window->handle;
  LRESULT created = Send(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
  if (!Find(handle)) return nullptr;
  // A handler refuses creation with -1. The window is then destroyed in the usual way, WM_DESTROY
  // included, and the error is set last so that nothing in that teardown overwrites it.
  if (created == -1) {
    DestroyWindow(handle);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Reads the style from the record, not the argument, since the WM_CREATE handler may have shown
  // or hidden the window.
  if (window->style & WS_VISIBLE) InvalidateRect(handle, nullptr, TRUE);
  if (!window->parent) PublishCreated(handle, ClassNameOf(window), window->text);
  return handle;
}

BOOL DestroyWindow(HWND handle) {
  Window* window = FindChecked(handle);
  if (!window) return FALSE;
  // The call that began the destruction is still running further up the stack and finishes it.
  if (window->destroying) return TRUE;
  // Owned top-level windows go first, as on the device.
  std::vector<HWND> owned;
  // Handles are gathered first, as destroying one owned window can take others with it; the loop
  // below skips those already gone.
  for (Window* top : TopLevels())
    if (top->owner == window) owned.push_back(top->handle);
  for (HWND handle : owned)
    if (Find(handle)) DestroyWindow(handle);
  window = Find(handle);
  if (!window) return TRUE;
  // Done while the window is still linked, so it may be invalidated along with its parent; Release
  // takes it out of the paint queue again.
  if (window->style & WS_VISIBLE) {
    if (window->parent) InvalidateRect(window->parent->handle, nullptr, TRUE);
  }
  WindowDestroyed(window);
  SendDestroy(window);
  window = Find(handle);
  if (!window) return TRUE;
  // A window that gained this owner late, for instance in a WM_DESTROY handler, is still alive
  // here. Its owner is cleared, or it would point to a freed record.
  for (Window* top : TopLevels())
    if (top->owner == window) top->owner = nullptr;
  if (!window->parent) PublishDestroyed(handle);
  // Must precede Release: it reads window->parent, and the list would otherwise keep a dangling
  // pointer.
  Unlink(window);
  Release(window);
  return TRUE;
}

BOOL IsWindow(HWND handle) { return Find(handle) ? TRUE : FALSE; }

// A window is not its own child, and owned windows are not children. A dead handle gives FALSE
// without setting an error.
BOOL IsChild(HWND parentHandle, HWND handle) {
  Window* window = Find(handle);
  for (Window* p = window ? window->parent : nullptr; p; p = p->parent)
    if (p->handle == parentHandle) return TRUE;
  return FALSE;
}

// For a top-level window the answer is its owner. Null means either none or a bad handle, for
// which only the last error differs.
HWND GetParent(HWND handle) {
  Window* window = FindChecked(handle);
  if (!window) return nullptr;
  if (window->parent) return window->parent->handle;
  return window->owner ? window->owner->handle : nullptr;
}

HWND GetWindow(HWND handle, UINT relation) {
  Window* window = FindChecked(handle);
  if (!window) return nullptr;
  if (relation == GW_CHILD) return window->children.empty() ? nullptr : window->children.front()->handle;
  if (relation == GW_OWNER) return window->owner ? window->owner->handle : nullptr;
  // The list always holds the window itself, so front and back exist. Next means one step down the
  // z-order, previous one step up.
  const auto& list = window->parent ? window->parent->children : Table().topLevels;
  auto it = std::find(list.begin(), list.end(), window);
  switch (relation) {
    case GW_HWNDFIRST: return list.front()->handle;
    case GW_HWNDLAST: return list.back()->handle;
    case GW_HWNDNEXT: return (it + 1) == list.end() ? nullptr : (*(it + 1))->handle;
    case GW_HWNDPREV: return it == list.begin() ? nullptr : (*(it - 1))->handle;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

// This process's windows first, then those other processes of the device
// have published (a second instance of a program finds the first).
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  for (Window* window : TopLevels()) {
    if (window->destroying) continue;
    // Class names match without regard to case, titles exactly. An integer class name is no filter
    // here and lets every class pass.
    if (className && !IS_INTRESOURCE(className) && !SameClassName(ClassNameOf(window), className)) continue;
    if (windowName && window->text != windowName) continue;
    return window->handle;
  }
  return FindPublishedWindow(className, windowName);
}

LONG GetWindowLongW(HWND handle, int index) {
  Window* window = FindChecked(handle);
  if (!window) return 0;
  switch (index) {
    case GWL_WNDPROC: return static_cast<LONG>(reinterpret_cast<uintptr_t>(window->proc));
    case GWL_ID: return window->id;
    case GWL_STYLE: return static_cast<LONG>(window->style);
    case GWL_EXSTYLE: return static_cast<LONG>(window->exStyle);
    case GWL_USERDATA: return window->userData;
  }
  // The DWL_ indexes hold for dialogs only; on other windows they end as an invalid parameter.
  if (window->isDialog) {
    switch (index) {
      case DWL_MSGRESULT: return window->msgResult;
      case DWL_DLGPROC: return static_cast<LONG>(reinterpret_cast<uintptr_t>(window->dialogProc));
      case DWL_USER: return window->dialogUser;
    }
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

LONG SetWindowLongW(HWND handle, int index, LONG value) {
  Window* window = FindChecked(handle);
  if (!window) return 0;
  LONG old = GetWindowLongW(handle, index);
  switch (index) {
    case GWL_WNDPROC: window->proc = reinterpret_cast<WNDPROC>(static_cast<uintptr_t>(value)); return old;
    case GWL_ID: window->id = value; return old;
    case GWL_STYLE:
      window->style = static_cast<DWORD>(value);
      // True only when the visible bit goes from clear to set. Updates that TakePaint dropped from
      // the queue while the window was hidden are queued again. Unlike ShowWindow, this sends no
      // WM_SHOWWINDOW and invalidates nothing new.
      if (window->style & ~static_cast<DWORD>(old) & WS_VISIBLE) QueueShownPaints(window);
      return old;
    case GWL_EXSTYLE: window->exStyle = static_cast<DWORD>(value); return old;
    case GWL_USERDATA: window->userData = value; return old;
  }
  if (window->isDialog) {
    switch (index) {
      case DWL_MSGRESULT: window->msgResult = value; return old;
      case DWL_DLGPROC:
        window->dialogProc = reinterpret_cast<DLGPROC>(static_cast<uintptr_t>(value));
        return old;
      case DWL_USER: window->dialogUser = value; return old;
    }
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

BOOL SetWindowTextW(HWND handle, LPCWSTR text) {
  Window* window = FindChecked(handle);
  if (!window) return FALSE;
  // Setting and reading the text go through messages, so the window procedure has its say;
  // FindWindowW, by contrast, compares the record's text directly.
  return Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND handle, LPWSTR text, int maxCount) {
  Window* window = FindChecked(handle);
  if (!window || !text || maxCount <= 0) return 0;
  return static_cast<int>(Send(window, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthW(HWND handle) {
  Window* window = FindChecked(handle);
  return window ? static_cast<int>(Send(window, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

// The result tells whether the window was visible before, not whether the call worked. Only the
// window's own bit counts, so a child can be shown or hidden inside a hidden parent.
BOOL ShowWindow(HWND handle, int command) {
  Window* window = FindChecked(handle);
  if (!window) return FALSE;
  bool wasVisible = (window->style & WS_VISIBLE) != 0;
  bool show = command != SW_HIDE;
  if (show == wasVisible) return wasVisible ? TRUE : FALSE;
  Send(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  if (!Find(handle)) return wasVisible ? TRUE : FALSE;
  if (show) {
    window->style |= WS_VISIBLE;
    // InvalidateRect does not go below a window with WS_CLIPCHILDREN, so older updates of
    // descendants are queued again here.
    QueueShownPaints(window);
    InvalidateRect(handle, nullptr, TRUE);
    if (!window->parent && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE) ActivateWindow(window);
  } else {
    // Cleared before the parent is invalidated, so that Invalidate passes over this window and the
    // parent paints its place.
    window->style &= ~WS_VISIBLE;
    if (window->parent) InvalidateRect(window->parent->handle, nullptr, TRUE);
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND handle) {
  Window* window = Find(handle);
  return window && IsVisible(window) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND handle, BOOL enable) {
  Window* window = FindChecked(handle);
  if (!window) return FALSE;
  bool wasDisabled = (window->style & WS_DISABLED) != 0;
  // Nothing to change: enabling an enabled window compares false with false and returns FALSE,
  // with no WM_ENABLE and no repaint.
  if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
  if (enable) {
    window->style &= ~WS_DISABLED;
  } else {
    window->style |= WS_DISABLED;
    // A disabled window must not keep the focus, whether it holds it itself or through a
    // descendant.
    if (GetFocus() == handle || IsChild(handle, GetFocus())) SetFocus(nullptr);
  }
  Send(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  InvalidateRect(handle, nullptr, TRUE);
  return wasDisabled ? TRUE : FALSE;
}

// Looks at the window's own bit only; IsEnabled also asks the ancestors.
BOOL IsWindowEnabled(HWND handle) {
  Window* window = Find(handle);
  return window && !(window->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* window = FindChecked(handle);
  if (!window) return FALSE;
  // Noted before the flags below can show or hide the window, for the redraw decision further
  // down.
  const bool wasShown = IsVisible(window);
  RECT old = window->rect;
  RECT now = old;
  if (!(flags & SWP_NOMOVE)) {
    // The size is kept: {10,10,50,30} moved to (0,0) becomes {0,0,40,20}.
    now.right = x + (old.right - old.left);
    now.bottom = y + (old.bottom - old.top);
    now.left = x;
    now.top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    // Measured from the new left and top, so a move and a resize in one call combine.
    now.right = now.left + std::max(cx, 0);
    now.bottom = now.top + std::max(cy, 0);
  }
  if (!(flags & SWP_NOZORDER)) {
    auto& list = window->parent ? window->parent->children : Table().topLevels;
    // These four values are positions, not handles, and must not be looked up.
    Window* after = insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM || insertAfter == HWND_TOPMOST ||
                            insertAfter == HWND_NOTOPMOST
                        ? nullptr
                        : Find(insertAfter);
    Unlink(window);
    if (insertAfter == HWND_BOTTOM) {
      list.push_back(window);
    } else if (after && after != window) {
      // Searched only after Unlink, which shifts the list. The window lands directly below the
      // given one, or at the bottom if that one is no sibling. An unknown handle, or the window's
      // own, puts it on top.
      auto it = std::find(list.begin(), list.end(), after);
      list.insert(it == list.end() ? list.end() : it + 1, window);
    } else {
      list.insert(list.begin(), window);
    }
    if (insertAfter == HWND_TOPMOST) window->exStyle |= WS_EX_TOPMOST;
    if (insertAfter == HWND_NOTOPMOST) window->exStyle &= ~WS_EX_TOPMOST;
  }
  bool moved = now.left != old.left || now.top != old.top;
  // Compares sizes, not edges, as a plain move changes right and bottom too.
  bool sized = (now.right - now.left) != (old.right - old.left) || (now.bottom - now.top) != (old.bottom - old.top);
  window->rect = now;
  // SW_SHOWNA leaves activation to the end of this function, where SWP_NOACTIVATE is honoured. The
  // new rect is already stored, so the repaint covers the new place.
  if (flags & SWP_SHOWWINDOW) ShowWindow(handle, SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW) ShowWindow(handle, SW_HIDE);
  if (!Find(handle)) return TRUE;
  if (moved || sized) {
    // A window out of sight before and after uncovers and covers nothing.
    if (!(flags & SWP_NOREDRAW) && (wasShown || IsVisible(window))) {
      // The parent paints what the move uncovered. The window is invalidated separately, since a
      // parent with WS_CLIPCHILDREN does not pass its update on.
      if (window->parent) InvalidateRect(window->parent->handle, nullptr, TRUE);
      InvalidateRect(handle, nullptr, TRUE);
    }
    WINDOWPOS pos{handle, insertAfter, now.left, now.top, now.right - now.left, now.bottom - now.top, flags};
    Send(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (!Find(handle)) return TRUE;
    // Coordinates are cut to 16 bits: a left of -5 travels as 0xFFFB, and the receiver must read
    // it as signed.
    if (moved) Send(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(now.left), static_cast<WORD>(now.top)));
    if (sized && Find(handle)) {
      // WM_SIZE carries the client size, without the scroll bar, whereas WINDOWPOS above holds the
      // whole window's.
      const RECT client = ClientRect(window);
      Send(window, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    }
  }
  if (!(flags & SWP_NOACTIVATE) && !window->parent && Find(handle) && IsVisible(window)) ActivateWindow(window);
  return TRUE;
}

BOOL GetClientRect(HWND handle, LPRECT rect) {
  Window* window = FindChecked(handle);
  if (!window || !rect) return FALSE;
  *rect = ClientRect(window);
  return TRUE;
}

BOOL GetWindowRect(HWND handle, LPRECT rect) {
  Window* window = FindChecked(handle);
  if (!window || !rect) return FALSE;
  // A child's rect is relative to its parent's client area and is shifted to the screen; a
  // top-level window's is in screen coordinates already.
  POINT origin = window->parent ? ClientOrigin(window->parent) : POINT{0, 0};
  *rect = window->rect;
  OffsetRect(rect, origin.x, origin.y);
  return TRUE;
}

// The low word of the result is the horizontal, the high word the vertical offset.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  // A null handle stands for the screen, whose origin is (0,0).
  POINT a{0, 0};
  POINT b{0, 0};
  if (from) {
    Window* window = FindChecked(from);
    if (!window) return 0;
    a = ClientOrigin(window);
  }
  if (to) {
    Window* window = FindChecked(to);
    if (!window) return 0;
    b = ClientOrigin(window);
  }
  // From a window at (100,50) to one at (30,20) the offset is (70,30), so the point (5,5) becomes
  // (75,35).
  int dx = a.x - b.x;
  int dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // Windows with the same origin give 0, just like a failure; the cleared error lets a caller tell
  // them apart.
  SetLastError(0);
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL ScreenToClient(HWND handle, LPPOINT point) {
  Window* window = FindChecked(handle);
  if (!window || !point) return FALSE;
  POINT origin = ClientOrigin(window);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

BOOL ClientToScreen(HWND handle, LPPOINT point) {
  Window* window = FindChecked(handle);
  if (!window || !point) return FALSE;
  POINT origin = ClientOrigin(window);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

// The deepest visible window under a point of the screen. Children show only
// in their parent's client area: a point on a window's own scroll bar is the
// window's.
HWND WindowFromPoint(POINT point) {
  // Topmost first, so the first window that contains the point wins. Disabled windows are found as
  // well.
  for (Window* top : TopLevels()) {
    if (!(top->style & WS_VISIBLE) || top->destroying || !PtInRect(&top->rect, point)) continue;
    Window* window = top;
    POINT local{point.x - top->rect.left, point.y - top->rect.top};
    // Each round goes one level down, with the point made relative to the child it entered, and
    // stops where no visible child contains it. Children are tried from the top of the z-order, so
    // the uppermost of overlapping ones is taken.
    for (bool descended = true; descended;) {
      descended = false;
      const RECT client = ClientRect(window);
      if (!PtInRect(&client, local)) break;
      for (Window* child : window->children) {
        if ((child->style & WS_VISIBLE) && PtInRect(&child->rect, local)) {
          local.x -= child->rect.left;
          local.y -= child->rect.top;
          window = child;
          descended = true;
          break;
        }
      }
    }
    return window->handle;
  }
  return nullptr;
}

}  // extern "C"
