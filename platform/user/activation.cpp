// Activation, foreground and focus. The active window is a top-level window
// of this process; it is also the foreground window while the process has it.
#include "vt/program_runner.h"
#include "user/window_manager.h"
#include "user/window_list.h"

namespace vt::wm {
namespace {

struct ActivationState {
  HWND active = nullptr;
  HWND focus = nullptr;
  HWND capture = nullptr;
};

ActivationState& State() {
  static ActivationState state;
  return state;
}

HWND Live(HWND handle) { return Find(handle) ? handle : nullptr; }

void SendActivate(HWND target, WORD state, HWND other) {
  if (Window* window = Find(target))
    Send(window, WM_ACTIVATE, MAKEWPARAM(state, 0), reinterpret_cast<LPARAM>(other));
}

}  // namespace

void ActivateWindow(Window* window) {
  Window* top = TopLevelOf(window);
  if (!top) return;
  ActivationState& s = State();
  HWND old = Live(s.active);
  if (old == top->handle) return;
  s.active = top->handle;
  SetWindowPos(top->handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (old) SendActivate(old, WA_INACTIVE, top->handle);
  SendActivate(top->handle, WA_ACTIVE, old);
}

// A window that goes away gets no WM_ACTIVATE: it may be going because the
// device was switched off, and it must not take that as a tap elsewhere.
// Its owner becomes active in its place.
void WindowDestroyed(Window* window) {
  ActivationState& s = State();
  if (Window* focus = Find(s.focus); focus && (focus == window || IsChild(window->handle, focus->handle)))
    s.focus = nullptr;
  if (s.capture == window->handle || IsChild(window->handle, s.capture)) s.capture = nullptr;
  if (s.active == window->handle) {
    s.active = nullptr;
    if (window->owner && !window->owner->destroying && !DeviceSwitchedOff()) ActivateWindow(window->owner);
  }
}

PopupActivation BeginPopup(HWND ownerHandle) {
  ActivationState& s = State();
  PopupActivation popup;
  popup.previousActive = Live(s.active);
  popup.previousFocus = Live(s.focus);
  if (Window* owner = Find(ownerHandle)) {
    popup.deactivated.push_back(owner->handle);
    Window* top = TopLevelOf(owner);
    if (top != owner) popup.deactivated.push_back(top->handle);
  } else if (popup.previousActive) {
    popup.deactivated.push_back(popup.previousActive);
  }
  s.active = nullptr;
  for (HWND handle : popup.deactivated) SendActivate(handle, WA_INACTIVE, nullptr);
  return popup;
}

void EndPopup(const PopupActivation& popup) {
  ActivationState& s = State();
  if (!Live(s.active)) s.active = Live(popup.previousActive);
  if (!Live(s.focus)) s.focus = Live(popup.previousFocus);
  for (auto it = popup.deactivated.rbegin(); it != popup.deactivated.rend(); ++it)
    SendActivate(*it, WA_ACTIVE, nullptr);
}

}  // namespace vt::wm

namespace vt {

void LoseActivation() {
  auto& s = wm::State();
  HWND old = wm::Live(s.active);
  s.active = nullptr;
  if (old) wm::SendActivate(old, WA_INACTIVE, nullptr);
}

}  // namespace vt

using namespace vt::wm;

extern "C" {

// The device's form for bringing an application forward passes the handle
// with its lowest bit set.
// A worker thread's call is handed to the UI thread, which owns the window
// records; a window of another process is brought forward by that process.
BOOL SetForegroundWindow(HWND handle) {
  auto bare = reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(handle) & ~uintptr_t{1});
  if (vt::OffUiThread() && IsLive(bare)) {
    if (vt::RunOnUiThread([handle] { SetForegroundWindow(handle); })) return TRUE;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  Window* window = vt::OffUiThread() ? nullptr : Find(bare);
  if (!window) return ForegroundPublishedWindow(bare) ? TRUE : FALSE;
  Notice(vt::DeviceNotice{vt::DeviceNotice::Kind::foreground, bare, 0, 0, 0, 0});
  ActivateWindow(window);
  return TRUE;
}

HWND GetForegroundWindow() { return Live(State().active); }

HWND SetActiveWindow(HWND handle) {
  Window* window = FindChecked(handle);
  if (!window) return nullptr;
  HWND old = Live(State().active);
  ActivateWindow(window);
  return old;
}

HWND GetActiveWindow() { return Live(State().active); }

HWND SetFocus(HWND handle) {
  ActivationState& s = State();
  HWND old = Live(s.focus);
  if (!handle) {
    s.focus = nullptr;
    if (old) SendMessageW(old, WM_KILLFOCUS, 0, 0);
    return old;
  }
  Window* window = FindChecked(handle);
  if (!window) return nullptr;
  if (old == handle) return old;
  Window* top = TopLevelOf(window);
  if (Live(s.active) != top->handle) ActivateWindow(top);
  s.focus = handle;
  if (old) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
  if (Find(handle) && s.focus == handle) SendMessageW(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() { return Live(State().focus); }

HWND GetCapture() { return Live(State().capture); }

HWND SetCapture(HWND handle) {
  HWND old = Live(State().capture);
  State().capture = Find(handle) ? handle : nullptr;
  return old;
}

BOOL ReleaseCapture() {
  State().capture = nullptr;
  return TRUE;
}

}  // extern "C"
