// Messages: sending, the process's queue, the message loop's wait point and
// the default window procedure.
#include <chrono>
#include <condition_variable>
#include <deque>

#include "kernel/clock.h"
#include "registry/internal.h"
#include "vt/device.h"
#include "user/window_manager.h"

namespace vt::wm {
namespace {

struct Queue {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<MSG> posted;
  bool quit = false;
  int quitCode = 0;
  uint64_t wakeups = 0;  // counts WakeWaiters calls, so a wait sees any new work
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

// The script runner's hook and whether it has reported the end of the script.
struct IdleState {
  IdleHook hook;
  bool switchedOff = false;
};

IdleState& Idle() {
  static IdleState state;
  return state;
}

bool InRange(UINT message, UINT min, UINT max) {
  return (min == 0 && max == 0) || (message >= min && message <= max);
}

bool Matches(const MSG& msg, HWND filter) {
  if (!filter) return true;
  return msg.hwnd == filter || IsChild(filter, msg.hwnd);
}

DWORD MessageTime() { return static_cast<DWORD>(ClockMilliseconds()); }

// Blocks until something is posted or the next timer is due. Under a virtual
// clock with no script to drive it, waiting for a timer means time passes.
void WaitForWork() {
  uint64_t due = NextTimerDue();
  uint64_t now = ClockMilliseconds();
  if (due != UINT64_MAX && due <= now) return;
  if (ClockIsVirtual() && due != UINT64_MAX) {
    VtAdvanceDeviceClock(due - now);
    return;
  }
  Queue& q = TheQueue();
  std::unique_lock<std::mutex> guard(q.lock);
  uint64_t seen = q.wakeups;
  auto ready = [&] { return !q.posted.empty() || q.quit || q.wakeups != seen; };
  if (due == UINT64_MAX) {
    q.wake.wait(guard, ready);
  } else {
    q.wake.wait_for(guard, std::chrono::milliseconds(due - now), ready);
  }
}

}  // namespace

std::mutex& QueueLock() { return TheQueue().lock; }

void WakeWaiters() {
  Queue& q = TheQueue();
  {
    std::lock_guard<std::mutex> guard(q.lock);
    ++q.wakeups;
  }
  q.wake.notify_all();
}

// No exception leaves a window procedure: a failed allocation inside one
// answers 0, as an unhandled message does.
LRESULT Send(Window* window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window || !window->proc) return 0;
  try {
    return window->proc(window->handle, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

void NotifyParent(Window* control, WORD code) {
  if (!control->parent) return;
  Send(control->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control->id), code),
       reinterpret_cast<LPARAM>(control->handle));
}

bool NextMessage(MSG& msg, HWND filter, UINT min, UINT max, bool remove, bool wait) {
  Queue& q = TheQueue();
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(q.lock);
      for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!InRange(it->message, min, max) || !Matches(*it, filter)) continue;
        msg = *it;
        if (remove) q.posted.erase(it);
        return true;
      }
      if (q.quit && InRange(WM_QUIT, min, max)) {
        msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, MessageTime(), {0, 0}};
        if (remove) q.quit = false;
        return true;
      }
    }
    if (InRange(WM_PAINT, min, max) && TakePaint(msg, filter)) return true;
    if (InRange(WM_TIMER, min, max) && TakeDueTimer(msg, filter, ClockMilliseconds(), remove)) return true;
    if (!wait || !WaitPoint(filter, min, max)) return false;
  }
}

// The wait point: registry notifications first, then the script, then time.
bool WaitPoint(HWND filter, UINT min, UINT max) {
  vt::reg::CommitBeforeWait();
  VtPollRegistryNotifications();
  MSG pending;
  if (NextMessage(pending, filter, min, max, false, false)) return true;
  IdleState& idle = Idle();
  if (idle.switchedOff) return false;
  if (!idle.hook) {
    WaitForWork();
    return true;
  }
  IdleHook hook = idle.hook;  // the hook may replace itself
  bool goesOn = false;
  try {
    goesOn = hook();
  } catch (...) {
    goesOn = false;
  }
  if (!goesOn) idle.switchedOff = true;
  return goesOn;
}

void ForgetWindowMessages(HWND window) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  std::erase_if(q.posted, [&](const MSG& m) { return m.hwnd == window; });
}

bool PostTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Queue& q = TheQueue();
  {
    std::lock_guard<std::mutex> guard(q.lock);
    q.posted.push_back(MSG{window, message, wParam, lParam, MessageTime(), {0, 0}});
    ++q.wakeups;
  }
  q.wake.notify_all();
  return true;
}

}  // namespace vt::wm

namespace vt {

void SetIdleHook(IdleHook hook) {
  auto& idle = wm::Idle();
  idle.hook = std::move(hook);
  idle.switchedOff = false;
}

bool DeviceSwitchedOff() { return wm::Idle().switchedOff; }

void PumpMessages() {
  MSG msg;
  while (wm::NextMessage(msg, nullptr, 0, 0, true, false)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // left for the program's own loop
      return;
    }
    DispatchMessageW(&msg);
  }
}

}  // namespace vt

using namespace vt::wm;

extern "C" {

LRESULT SendMessageW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (handle == HWND_BROADCAST) {
    vt::DeviceNotice notice{vt::DeviceNotice::Kind::broadcast, nullptr, 0, message, wParam, lParam};
    Notice(notice);
    std::vector<HWND> targets;
    for (Window* top : TopLevels()) targets.push_back(top->handle);
    for (HWND target : targets) Send(Find(target), message, wParam, lParam);
    return 1;
  }
  Window* window = FindChecked(handle);
  return window ? Send(window, message, wParam, lParam) : 0;
}

// Every window of this process answers at once, so no time-out can pass.
LRESULT SendMessageTimeoutW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT,
                            LPDWORD result) {
  if (handle != HWND_BROADCAST && !FindChecked(handle)) return 0;
  LRESULT answer = SendMessageW(handle, message, wParam, lParam);
  if (result) *result = handle == HWND_BROADCAST ? 0 : static_cast<DWORD>(answer);
  return 1;
}

// Thread-safe. A null window posts to the thread's queue.
BOOL PostMessageW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (handle == HWND_BROADCAST) {
    std::vector<HWND> targets;
    for (Window* top : TopLevels()) targets.push_back(top->handle);
    for (HWND target : targets) PostTo(target, message, wParam, lParam);
    return TRUE;
  }
  if (handle && !IsLive(handle)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return PostTo(handle, message, wParam, lParam) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode) {
  auto& q = TheQueue();
  {
    std::lock_guard<std::mutex> guard(q.lock);
    q.quit = true;
    q.quitCode = exitCode;
    ++q.wakeups;
  }
  q.wake.notify_all();
}

BOOL GetMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (!NextMessage(*msg, window, filterMin, filterMax, true, true)) {
    // Switched off: the loop ends as on WM_QUIT.
    *msg = MSG{nullptr, WM_QUIT, 0, 0, 0, {0, 0}};
    return FALSE;
  }
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return NextMessage(*msg, window, filterMin, filterMax, (remove & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

// There is no keyboard on the device stand-in: nothing to translate.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(static_cast<uintptr_t>(msg->lParam));
    try {
      proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    } catch (...) {
    }
    return 0;
  }
  Window* window = Find(msg->hwnd);
  if (!window) return 0;
  LRESULT result = Send(window, msg->message, msg->wParam, msg->lParam);
  // A procedure that neither painted nor validated would be asked again at
  // once, forever; what it left is taken as painted.
  if (msg->message == WM_PAINT && (window = Find(msg->hwnd)) != nullptr && window->invalid)
    ValidateRect(msg->hwnd, nullptr);
  return result;
}

LRESULT DefWindowProcW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = Find(handle);
  if (!window) return 0;
  switch (message) {
    case WM_SETTEXT:
      window->text = TextFromParam(lParam);
      InvalidateRect(handle, nullptr, TRUE);
      return TRUE;
    case WM_GETTEXT: return CopyTextOut(window->text, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(window->text.size());
    case WM_SETFONT:
      window->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(static_cast<DWORD>(lParam))) InvalidateRect(handle, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return static_cast<LRESULT>(reinterpret_cast<uintptr_t>(window->font));
    case WM_CLOSE: DestroyWindow(handle); return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(handle, &paint);
      EndPaint(handle, &paint);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = window->windowClass ? window->windowClass->background : nullptr;
      if (!brush) return 0;
      RECT client = ClientRect(window);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      return 1;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return static_cast<LRESULT>(reinterpret_cast<uintptr_t>(GetStockObject(WHITE_BRUSH)));
    default: return 0;
  }
}

}  // extern "C"
