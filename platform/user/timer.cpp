// Timers on the device clock. A due timer becomes a WM_TIMER when the queue
// has nothing else (several elapses in a row come as one, as on the device);
// a script's wait steps the clock from one due timer to the next.
#include <algorithm>
#include <chrono>
#include <thread>

#include "kernel/clock.h"
#include "vt/device.h"
#include "user/window_manager.h"

namespace vt::wm {
namespace {

inline constexpr UINT kMinimumElapse = 10;  // as the device's USER_TIMER_MINIMUM
inline constexpr UINT kMaximumElapse = 0x7FFFFFFF;

struct Timer {
  HWND window;
  UINT_PTR id;
  UINT elapse;
  uint64_t due;
  TIMERPROC proc;
  uint64_t order;  // setting order breaks ties between timers due together
};

// Guarded by QueueLock(): the screen saver's worker sets and kills timers.
struct Timers {
  std::vector<Timer> list;
  uint64_t order = 0;
  UINT_PTR nextThreadTimerId = 0x7FF0;
};

Timers& All() {
  static Timers timers;
  return timers;
}

bool WindowMatches(HWND window, HWND filter) {
  return !filter || window == filter || IsChild(filter, window);
}

}  // namespace

bool TakeDueTimer(MSG& msg, HWND filter, uint64_t now, bool remove) {
  std::lock_guard<std::mutex> guard(QueueLock());
  Timer* best = nullptr;
  for (Timer& t : All().list) {
    if (t.due > now || !WindowMatches(t.window, filter)) continue;
    if (!best || t.due < best->due || (t.due == best->due && t.order < best->order)) best = &t;
  }
  if (!best) return false;
  msg = MSG{best->window, WM_TIMER, best->id,
            static_cast<LPARAM>(reinterpret_cast<uintptr_t>(best->proc)), GetTickCount(), {0, 0}};
  if (remove) best->due = now + best->elapse;
  return true;
}

uint64_t NextTimerDue() {
  std::lock_guard<std::mutex> guard(QueueLock());
  uint64_t due = UINT64_MAX;
  for (const Timer& t : All().list) due = std::min(due, t.due);
  return due;
}

void KillWindowTimers(HWND window) {
  std::lock_guard<std::mutex> guard(QueueLock());
  std::erase_if(All().list, [&](const Timer& t) { return t.window == window; });
}

void InstallClockHook() {
  static std::once_flag once;
  std::call_once(once, [] { VtSetClockAdvanceHook([](uint64_t) { WakeWaiters(); }); });
}

}  // namespace vt::wm

namespace vt {

void AdvanceDeviceClock(uint64_t milliseconds) {
  using namespace wm;
  uint64_t target = ClockMilliseconds() + milliseconds;
  PumpMessages();
  for (;;) {
    uint64_t now = ClockMilliseconds();
    if (now >= target) break;
    uint64_t due = NextTimerDue();
    uint64_t step = std::min(due, target);
    if (step > now) {
      if (ClockIsVirtual()) {
        VtAdvanceDeviceClock(step - now);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(step - now));
      }
    }
    PumpMessages();
  }
  PumpMessages();
}

}  // namespace vt

using namespace vt::wm;

extern "C" {

// Thread-safe. With a window, setting an existing id restarts that timer;
// without one, a new id is made.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (window && !IsLive(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  InstallClockHook();
  elapse = std::clamp(elapse, kMinimumElapse, kMaximumElapse);
  uint64_t due = vt::ClockMilliseconds() + elapse;
  UINT_PTR result;
  {
    std::lock_guard<std::mutex> guard(QueueLock());
    Timers& timers = All();
    auto it = std::find_if(timers.list.begin(), timers.list.end(),
                           [&](const Timer& t) { return t.window == window && t.id == id; });
    if (!window && it == timers.list.end()) id = ++timers.nextThreadTimerId;
    if (it != timers.list.end()) {
      it->elapse = elapse;
      it->due = due;
      it->proc = proc;
      it->order = ++timers.order;
    } else {
      timers.list.push_back(Timer{window, id, elapse, due, proc, ++timers.order});
    }
    result = window ? (id ? id : 1) : id;
  }
  WakeWaiters();
  return result;
}

// Thread-safe.
BOOL KillTimer(HWND window, UINT_PTR id) {
  std::lock_guard<std::mutex> guard(QueueLock());
  auto& list = All().list;
  auto it = std::find_if(list.begin(), list.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == list.end()) return FALSE;
  list.erase(it);
  return TRUE;
}

}  // extern "C"
