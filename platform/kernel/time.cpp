// Tick count, local and system time and Sleep on the device clock.
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "kernel/calendar.h"
#include "kernel/clock.h"
#include "kernel/host_clock.h"
#include "registry/internal.h"
#include "vt/device.h"
#include "vt/kernel.h"

namespace {

// Told of every advance of the virtual clock, and of every Sleep; none at first.
std::atomic<VtClockAdvanceHook> gAdvanceHook{nullptr};
std::atomic<VtSleepObserver> gSleepObserver{nullptr};

// The host's offset of local time from UTC at a given local time, in ms.
int64_t HostUtcOffsetMs(int64_t localMsSince1601) {
  using namespace std::chrono;
  const milliseconds unixMs{localMsSince1601 - vt::kUnixEpochMsSince1601};
  return vt::HostUtcOffsetSeconds(floor<seconds>(unixMs).count()) * 1000;
}

// The tick count counts from the first time it is asked, on whichever clock
// runs; switching clocks goes on counting from where it stood.
struct TickState {
  std::mutex lock;
  bool started = false;
  bool virtualClock = false;
  uint64_t base = 0;     // clock reading at the last call
  uint64_t carried = 0;  // ticks counted up to that reading
};

uint64_t RealMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

void VtSetClockAdvanceHook(VtClockAdvanceHook hook) { gAdvanceHook.store(hook); }
void VtSetSleepObserver(VtSleepObserver observer) { gSleepObserver.store(observer); }

void VtAdvanceDeviceClock(uint64_t milliseconds) {
  if (!vt::ClockIsVirtual()) return;
  vt::AdvanceClock(milliseconds);
  if (VtClockAdvanceHook hook = gAdvanceHook.load()) hook(vt::ClockMilliseconds());
}

extern "C" {

DWORD GetTickCount() {
  static TickState state;
  std::lock_guard<std::mutex> guard(state.lock);
  bool isVirtual = vt::ClockIsVirtual();
  uint64_t now = isVirtual ? vt::ClockMilliseconds() : RealMs();
  if (!state.started || state.virtualClock != isVirtual) {
    state.started = true;
    state.virtualClock = isVirtual;
    state.base = now;
  }
  // The virtual clock restarts when another device is attached: ticks never run backwards.
  if (now > state.base) state.carried += now - state.base;
  state.base = now;
  uint64_t ticks = state.carried;
  return static_cast<DWORD>(ticks);
}

// Under a virtual clock Sleep moves the clock instead of waiting, so a scripted
// run never waits for real.
void Sleep(DWORD milliseconds) {
  vt::reg::CommitBeforeWait();
  if (VtSleepObserver observer = gSleepObserver.load()) observer(milliseconds);
  if (vt::ClockIsVirtual()) {
    VtAdvanceDeviceClock(milliseconds);
    return;
  }
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void GetLocalTime(LPSYSTEMTIME time) {
  if (time) *time = vt::SystemTimeAt(static_cast<int64_t>(vt::ClockMilliseconds()));
}

void GetSystemTime(LPSYSTEMTIME time) {
  if (!time) return;
  const int64_t local = static_cast<int64_t>(vt::ClockMilliseconds());
  *time = vt::SystemTimeAt(local - HostUtcOffsetMs(local));
}

}  // extern "C"
