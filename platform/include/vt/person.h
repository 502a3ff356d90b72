// The person at the device, for the tools and tests: answering message boxes,
// running a script at the message loop's wait point, tapping and typing into
// controls as a finger would, and looking at the windows for dumps.
// Not part of the device API: system code never includes this header.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "user.h"

namespace vt {

// ---- Message boxes ------------------------------------------------------------
struct MessageBoxRequest {
  HWND owner;             // as passed to MessageBoxW
  std::u16string text;
  std::u16string caption;
  UINT type;              // MB_ flags as passed
};
// Returns the button pressed (IDOK, IDCANCEL, IDYES, IDNO, ...). Without a
// handler a message box asks on the terminal when stdin is one, else takes its
// first button. Pass an empty function to remove the handler.
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxHandler(MessageBoxHandler handler);
// The first button of a message box type: IDOK for MB_OK and MB_OKCANCEL, IDYES for MB_YESNO, ...
int FirstButton(UINT type);
// "ok", "okcancel", "yesno", "yesnocancel", "retrycancel", "abortretryignore".
std::string ButtonsName(UINT type);
// Whether a box of the type has a button with the answer's id.
bool MessageBoxOffers(UINT type, int answer);
// Asks on the terminal (stderr, stdin) until one of the box's buttons is named;
// an empty line or the end of input takes the first button.
int AskOnTerminal(const MessageBoxRequest& request);

// ---- File browsers ---------------------------------------------------------------
struct FileBrowserRequest {
  HWND owner;
  std::u16string title;
  std::u16string initialDir;
};
// Returns the chosen device path, or nothing for Cancel. Without a handler
// every file browser is cancelled. Pass an empty function to remove it.
using FileBrowserHandler = std::function<std::optional<std::u16string>(const FileBrowserRequest&)>;
void SetFileBrowserHandler(FileBrowserHandler handler);
// For the file browser itself: the person's answer (what the handler throws counts as Cancel).
std::optional<std::u16string> AnswerFileBrowser(const FileBrowserRequest& request);

// ---- The wait point --------------------------------------------------------------
// Called by the message loop when nothing is queued, nothing needs painting and
// no timer is due (after the registry notifications were polled). It performs
// the next script line and returns false when the script has ended: from then
// on the device counts as switched off — every message loop ends (GetMessageW
// returns FALSE, a modal dialog ends with -1) — until a new hook is set.
// A line that opens a modal dialog or runs a message loop is called back from
// inside that loop: the hook must take the next line there. Without a hook
// the loop waits for posted messages and the next timer.
using IdleHook = std::function<bool()>;
void SetIdleHook(IdleHook hook);
bool DeviceSwitchedOff();

// Moves the device clock forward as a script's `wait` does: timers that come
// due on the way fire in order, each at its own time, and what they post or
// invalidate is handled before the clock moves on.
void AdvanceDeviceClock(uint64_t milliseconds);
// Handles everything queued, paints and due timers, without waiting.
void PumpMessages();

// ---- Notices of what a program did to the device, for the programs' events ----------
struct DeviceNotice {
  enum class Kind { foreground, fullscreen, broadcast };
  Kind kind;
  HWND window;      // foreground, fullscreen
  DWORD flags;      // fullscreen: the SHFS_ flags
  UINT message;     // broadcast
  WPARAM wParam;    // broadcast
  LPARAM lParam;    // broadcast
};
using NoticeObserver = std::function<void(const DeviceNotice&)>;
void SetNoticeObserver(NoticeObserver observer);

// ---- Acting ------------------------------------------------------------------------
enum class ActResult {
  done,
  noControl,    // no such window or no control with that id
  hidden,       // the control (or one of its ancestors) is not visible
  disabled,     // the control (or one of its ancestors) is disabled
  wrongKind,    // the control does not take this action (typing into a static, ...)
  badPosition,  // a list position that does not exist
};
const char* ActResultText(ActResult result);

// The child control of a window with this id (searched in the whole subtree).
HWND FindControl(HWND window, int id);
// A tap: buttons behave as the real ones (an automatic check box toggles, an
// automatic radio button checks itself and unchecks its group) and then send
// WM_COMMAND BN_CLICKED to the parent.
ActResult Tap(HWND control);
// Replaces the text of an edit or of an editable combo as typed: ES_NUMBER
// refuses non-digits, the text limit refuses what does not fit; then EN_CHANGE
// or CBN_EDITCHANGE.
ActResult TypeText(HWND control, std::u16string_view text);
// Selects list or combo entries by position (several only in a multi-select
// list) and sends LBN_SELCHANGE (with LBS_NOTIFY) or CBN_SELCHANGE.
ActResult SelectItems(HWND control, std::span<const int> positions);
// Taps a tab of a tab control: TCN_SELCHANGING, the change, TCN_SELCHANGE.
ActResult SelectTab(HWND tabControl, int index);
// Sends the parent WM_COMMAND with this notification code from the control.
ActResult NotifyParent(HWND control, int code);
// Sends WM_VSCROLL with the request code; a track position is set on the
// window's vertical scroll bar first, as a drag of the thumb does.
void ScrollRequest(HWND window, int code, std::optional<int> trackPosition);
// A tap on the screen at (x, y): WM_LBUTTONDOWN and WM_LBUTTONUP to the
// window that has the capture, else to the topmost visible window there, in
// its client coordinates.
void TapScreen(int x, int y);
// Another program takes activation: the active window gets WA_INACTIVE.
void LoseActivation();

// ---- Looking -------------------------------------------------------------------------
struct ControlInfo {
  HWND window;
  int id;
  std::string className;  // "button", "edit", "static", "combobox", "listbox", "tab", "scrollbar", or the class
  bool visible;
  bool enabled;
  bool checked;
  std::u16string text;
  std::vector<std::u16string> items;  // list, combo and tab entries
  bool multiSelect;                   // a list with LBS_MULTIPLESEL or LBS_EXTENDEDSEL
  std::vector<int> selected;          // single selection: one entry, -1 for none
  int top;                            // first shown entry of a list or combo, else 0
  struct Box { int x, y, w, h; } rect;  // in the parent's client coordinates
};
// Every descendant control of a window, in creation order (a window's own
// children before their children).
std::vector<ControlInfo> DescribeControls(HWND window);
ControlInfo DescribeControl(HWND control);
// Top-level windows, topmost first.
std::vector<HWND> TopLevelWindows();

// ---- Counting, for leak checks ---------------------------------------------------------
// Windows that exist now, and open kernel handles (files, events, ...).
size_t LiveWindowCount();
size_t LiveKernelHandleCount();

}  // namespace vt
