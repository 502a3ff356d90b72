// The window manager's own records: windows, classes, the message queue and
// the hooks between its files. Window records belong to the UI thread; only
// the handle table's membership and the queue are shared with other threads.
#pragma once
#include <any>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vt/commctrl.h"
#include "vt/person.h"
#include "vt/user.h"
#include "vt/windows.h"

namespace vt::wm {

inline constexpr DWORD kErrorCannotFindClass = 1407;
inline constexpr DWORD kErrorControlIdNotFound = 1421;
inline constexpr DWORD kErrorNoScrollbars = 1447;

struct WindowClass {
  std::u16string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int windowExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HBRUSH background = nullptr;
};

// One scroll bar: the window's own vertical or horizontal one, or a control's.
struct ScrollBar {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
  int track = 0;
  bool set = false;  // a range was ever given
};

struct Window {
  HWND handle = nullptr;
  const WindowClass* windowClass = nullptr;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  int id = 0;
  std::u16string text;
  Window* parent = nullptr;  // child windows
  Window* owner = nullptr;   // top-level windows
  std::vector<Window*> children;  // Z order, topmost first (creation order)
  RECT rect{};                    // in the parent's client coordinates, or the screen's
  LONG userData = 0;
  HFONT font = nullptr;
  ScrollBar vscroll;
  ScrollBar hscroll;

  // Dialogs.
  bool isDialog = false;
  DLGPROC dialogProc = nullptr;
  int dialogDepth = 0;        // calls of the dialog procedure under way
  UINT dialogMessage = 0;     // the message of the innermost one
  LONG msgResult = 0;
  LONG dialogUser = 0;
  bool dialogEnded = false;
  int dialogResult = 0;
  SIZE baseUnits{6, 13};
  HFONT ownedFont = nullptr;  // the template's font, deleted with the dialog

  // Painting.
  bool invalid = false;
  bool erase = false;
  RECT updateRect{};
  bool frameInvalid = false;  // the non-client area (its scroll bar) waits to be drawn
  // Its place in the queue of windows waiting for WM_PAINT (paint.cpp).
  bool paintQueued = false;
  Window* paintPrev = nullptr;
  Window* paintNext = nullptr;

  bool destroying = false;
  uint64_t serial = 0;  // creation order
  std::any control;     // a standard control's own state
};

// ---- Handles (window.cpp) ----------------------------------------------------
// The window behind a live handle, or null (without touching the last error).
Window* Find(HWND handle);
// As Find, but sets ERROR_INVALID_WINDOW_HANDLE for a bad handle.
Window* FindChecked(HWND handle);
// Whether the handle is live; safe from any thread.
bool IsLive(HWND handle);
Window* TopLevelOf(Window* window);
std::vector<Window*> TopLevels();  // topmost first
bool IsVisible(const Window* window);  // it and all its ancestors have WS_VISIBLE
bool IsEnabled(const Window* window);
RECT ClientRect(const Window* window);  // (0, 0, width, height), less the non-client scroll bar
POINT ClientOrigin(const Window* window);  // screen coordinates of its client area
std::u16string ClassNameOf(const Window* window);
// Case-insensitive comparison of class names.
bool SameClassName(std::u16string_view a, std::u16string_view b);

// ---- Classes (class.cpp) ------------------------------------------------------
const WindowClass* FindClass(std::u16string_view name);
// The standard controls, registered once per process.
void RegisterStandardClasses();
void RegisterBuiltInClass(const WCHAR* name, WNDPROC proc, UINT style = 0);

// ---- Messages (message.cpp) ----------------------------------------------------
// Calls a window's procedure (nothing for a dead window).
LRESULT Send(Window* window, UINT message, WPARAM wParam, LPARAM lParam);
// Sends WM_COMMAND with the control's id and code to the control's parent.
void NotifyParent(Window* control, WORD code);
// The next message: posted ones, then WM_QUIT, then paints, then due timers;
// with wait, the wait point in between. False when nothing was there (without
// wait) or when the device was switched off.
bool NextMessage(MSG& msg, HWND filter, UINT min, UINT max, bool remove, bool wait);
// One step of waiting when nothing is there: polls the registry
// notifications, then runs the idle hook (or waits for a post or a timer).
// False once the device is switched off.
bool WaitPoint(HWND filter = nullptr, UINT min = 0, UINT max = 0);
// Drops queued messages of a destroyed window.
void ForgetWindowMessages(HWND window);
// Wakes a waiting UI thread (posted message, new timer, clock moved).
void WakeWaiters();
std::mutex& QueueLock();

// ---- The person's side (device/person.cpp, message_box.cpp) --------------------------------------
void Notice(const DeviceNotice& notice);

// ---- Timers (timer.cpp) -------------------------------------------------------------
// The earliest due timer as a WM_TIMER for the filter; reschedules it when removed.
bool TakeDueTimer(MSG& msg, HWND filter, uint64_t now, bool remove);
// The due time of the next timer, or UINT64_MAX.
uint64_t NextTimerDue();
void KillWindowTimers(HWND window);
void InstallClockHook();

// ---- Painting (paint.cpp) ----------------------------------------------------------------
bool TakePaint(MSG& msg, HWND filter);
void ForgetPaint(Window* window);
// The window, or an ancestor, was shown: what of it waited for its paint out
// of sight waits in the queue again.
void QueueShownPaints(Window* window);
// Moves the screen's pixels of area (client coordinates) by dx, dy (ScrollWindowEx).
void ScrollPixels(Window* window, RECT area, int dx, int dy);

// ---- Activation (activation.cpp) ------------------------------------------------------------
void WindowDestroyed(Window* window);  // activation and focus leave it
// A message box or file browser opens over owner: owner and its top-level
// window lose activation; Restore gives it back afterwards.
struct PopupActivation {
  std::vector<HWND> deactivated;  // in the order they got WA_INACTIVE
  HWND previousActive = nullptr;
  HWND previousFocus = nullptr;
};
PopupActivation BeginPopup(HWND owner);
void EndPopup(const PopupActivation& popup);
void ActivateWindow(Window* window);

// ---- Scroll bars (controls/scrollbar.cpp) ----------------------------------------------------------------
ScrollBar* BarOf(Window* window, int bar);
void ApplyScrollInfo(ScrollBar& bar, const SCROLLINFO& info);
void SetTrackPosition(ScrollBar& bar, int track);
// The highest position the page leaves: the maximum less the page plus one.
int HighestPosition(const ScrollBar& bar);
// Whether the range leaves anything to scroll (a bar without it is hidden, or disabled).
bool RangeScrolls(const ScrollBar& bar);
LRESULT ScrollBarControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- The non-client area (nonclient.cpp) ---------------------------------------------------------
// The width of the window's own vertical scroll bar at its right edge, 0 while it has none.
int VerticalBarWidth(const Window* window);
// After SetScrollInfo changed the range or page of the window's own vertical
// bar: shows or hides it, as the range needs.
void UpdateVerticalBar(Window* window, bool disableNoScroll);
// Draws what waits of the non-client area (nothing for a window out of sight).
void PaintFrame(Window* window);
// A tap at a point of the window (client coordinates) that lies on its own
// vertical bar scrolls as the bar's part asks; false when it is not on the bar.
bool TapVerticalBar(Window* window, POINT point);

// ---- Dialogs (dialog.cpp) ----------------------------------------------------------------
LRESULT DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline constexpr const WCHAR* kDialogClass = u"Dialog";

// ---- Controls -------------------------------------------------------------------------
LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TabControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// What a person does to a control, beyond the messages a program can send.
// Returns false when the control does not take the action.
bool ButtonTap(Window* button);
bool EditType(Window* edit, std::u16string_view text);
bool ComboType(Window* combo, std::u16string_view text);
bool ComboSelect(Window* combo, int position);
// The dropped list of a combo box, a top-level window just below its field of
// this height, with the capture (combo_list.cpp).
HWND OpenComboList(Window* combo, int fieldHeight);
bool ListSelect(Window* list, std::span<const int> positions);
bool TabSelect(Window* tab, int index);
// Entries and selection of a list, combo or tab control for descriptions.
void DescribeComboItems(Window* combo, ControlInfo& info);
void DescribeListItems(Window* list, ControlInfo& info);
void DescribeTabItems(Window* tab, ControlInfo& info);
bool IsButton(const Window* window);
bool IsEdit(const Window* window);
bool IsComboBox(const Window* window);
bool IsListBox(const Window* window);
bool IsTabControl(const Window* window);

// Text helpers shared by the controls.
LRESULT CopyTextOut(std::u16string_view text, WPARAM maxCount, LPARAM buffer);
std::u16string TextFromParam(LPARAM text);
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
int CompareNoCase(std::u16string_view a, std::u16string_view b);

}  // namespace vt::wm
