// Tick count, local and system time and Sleep on the device clock.
#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

#include "kernel/clock.h"
#include "registry/internal.h"
#include "vt/device.h"
#include "vt/kernel.h"

namespace {

std::atomic<VtClockAdvanceHook> advanceHook{nullptr};
std::atomic<VtSleepObserver> sleepObserver{nullptr};

constexpr uint64_t kUnixEpochMsSince1601 = 11644473600000ull;
constexpr int64_t kMsPerDay = 86400000;

// Civil date of a day count since 1970-01-01 (proleptic Gregorian).
void CivilFromDays(int64_t z, int& y, unsigned& m, unsigned& d) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  unsigned doe = static_cast<unsigned>(z - era * 146097);
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int>(yy + (m <= 2));
}

void ToSystemTime(uint64_t msSince1601, SYSTEMTIME& out) {
  int64_t unixMs = static_cast<int64_t>(msSince1601) - static_cast<int64_t>(kUnixEpochMsSince1601);
  int64_t days = unixMs >= 0 ? unixMs / kMsPerDay : (unixMs - kMsPerDay + 1) / kMsPerDay;
  int64_t msOfDay = unixMs - days * kMsPerDay;
  int y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  out.wYear = static_cast<WORD>(y);
  out.wMonth = static_cast<WORD>(m);
  out.wDay = static_cast<WORD>(d);
  out.wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
  out.wHour = static_cast<WORD>(msOfDay / 3600000);
  out.wMinute = static_cast<WORD>(msOfDay / 60000 % 60);
  out.wSecond = static_cast<WORD>(msOfDay / 1000 % 60);
  out.wMilliseconds = static_cast<WORD>(msOfDay % 1000);
}

// The host's offset of local time from UTC at a given local time, in ms.
int64_t HostUtcOffsetMs(uint64_t localMsSince1601) {
  time_t secs = static_cast<time_t>((static_cast<int64_t>(localMsSince1601) -
                                     static_cast<int64_t>(kUnixEpochMsSince1601)) / 1000);
  struct tm local {};
  localtime_r(&secs, &local);
  return static_cast<int64_t>(local.tm_gmtoff) * 1000;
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

void VtSetClockAdvanceHook(VtClockAdvanceHook hook) { advanceHook.store(hook); }
void VtSetSleepObserver(VtSleepObserver observer) { sleepObserver.store(observer); }

void VtAdvanceDeviceClock(uint64_t milliseconds) {
  if (!vt::ClockIsVirtual()) return;
  vt::AdvanceClock(milliseconds);
  if (VtClockAdvanceHook hook = advanceHook.load()) hook(vt::ClockMilliseconds());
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
  if (VtSleepObserver observer = sleepObserver.load()) observer(milliseconds);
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
  if (time) ToSystemTime(vt::ClockMilliseconds(), *time);
}

void GetSystemTime(LPSYSTEMTIME time) {
  if (!time) return;
  uint64_t local = vt::ClockMilliseconds();
  ToSystemTime(static_cast<uint64_t>(static_cast<int64_t>(local) - HostUtcOffsetMs(local)), *time);
}

}  // extern "C"
