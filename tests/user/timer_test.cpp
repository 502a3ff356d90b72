/*
 * Sets timers on a virtual clock and checks which fire, when and in what order. TimerWindow
 * empties gFired, takes gStart and creates a window whose TimerProc appends each WM_TIMER to
 * gFired, so a test calls it before setting any timer. Most tests then move time with
 * AdvanceDeviceClock, which also delivers what falls due, and compare the log.
 */
#include <thread>

#include "wm_fixture.h"

namespace vt::test {
namespace {

class TimerTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    UseVirtualClock(true);
  }
};

struct Fired {
  UINT_PTR id;
  uint64_t at;  // ms since the test began
  bool operator==(const Fired&) const = default;
};
std::vector<Fired> gFired;
uint64_t gStart = 0;
bool gKillTwoAfterFirst = false;

LRESULT TimerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    // Times are relative to gStart, so an expected {1, 1000} holds whatever the clock read at the
    // start.
    gFired.push_back({wParam, ClockMilliseconds() - gStart});
    // The kill comes from inside the handler and after the record, so timer 2 logs one firing and
    // no more.
    if (gKillTwoAfterFirst && wParam == 2) KillTimer(window, 2);
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND TimerWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = TimerProc;
  wc.lpszClassName = u"Timers";
  RegisterClassW(&wc);
  gFired.clear();
  gStart = ClockMilliseconds();
  return CreateWindowExW(0, u"Timers", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(TimerTest, AWaitFiresDueTimersInOrderEachAtItsTime) {
  HWND w = TimerWindow();
  SetTimer(w, 1, 1000, nullptr);
  SetTimer(w, 2, 1500, nullptr);
  AdvanceDeviceClock(3200);
  // At 3000 both are due, timer 1 for the third time and timer 2 for the second, and 1 goes first.
  const std::vector<Fired> expected = {{1, 1000}, {2, 1500}, {1, 2000}, {1, 3000}, {2, 3000}};
  EXPECT_EQ(gFired, expected);
  EXPECT_EQ(ClockMilliseconds() - gStart, 3200u);
}

TEST_F(TimerTest, KilledAndRestartedTimers) {
  HWND w = TimerWindow();
  gKillTwoAfterFirst = true;
  SetTimer(w, 1, 1000, nullptr);
  SetTimer(w, 2, 1000, nullptr);  // set later: fires after 1 at the same time
  AdvanceDeviceClock(500);
  SetTimer(w, 1, 1000, nullptr);  // restarting moves it to 1500
  // The clock ends at 2100, short of timer 1's next firing at 2500 but past 2000, where timer 2
  // would show again had its kill failed.
  AdvanceDeviceClock(1600);
  // TimerWindow does not reset this global, so it is cleared here before another test uses timer
  // 2.
  gKillTwoAfterFirst = false;
  const std::vector<Fired> expected = {{2, 1000}, {1, 1500}};
  EXPECT_EQ(gFired, expected);
  EXPECT_TRUE(KillTimer(w, 1));
  EXPECT_FALSE(KillTimer(w, 1));
  EXPECT_FALSE(KillTimer(w, 2));
  EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(0x777), 1, 10, nullptr), 0u);
}

TEST_F(TimerTest, SleepLetsTimersComeDueButFiresNothingItself) {
  HWND w = TimerWindow();
  SetTimer(w, 1, 1000, nullptr);
  Sleep(3000);
  EXPECT_TRUE(gFired.empty());
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  DispatchMessageW(&msg);
  // Three elapses waited in the queue as one.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(gFired.size(), 1u);
}

TEST_F(TimerTest, DestroyingTheWindowKillsItsTimers) {
  HWND w = TimerWindow();
  SetTimer(w, 1, 100, nullptr);
  DestroyWindow(w);
  AdvanceDeviceClock(1000);
  EXPECT_TRUE(gFired.empty());
}

TEST_F(TimerTest, AnotherThreadMaySetAndKillTimers) {
  HWND w = TimerWindow();
  std::thread worker([w] {
    SetTimer(w, 1, 1000, nullptr);
    SetTimer(w, 2, 1000, nullptr);
    KillTimer(w, 2);
  });
  // Joining first means both timers are set, and 2 killed, before the clock moves.
  worker.join();
  AdvanceDeviceClock(1000);
  EXPECT_EQ(gFired, (std::vector<Fired>{{1, 1000}}));
}

int gProcCalls = 0;
void CountingTimerProc(HWND, UINT, UINT_PTR, DWORD) { ++gProcCalls; }

TEST_F(TimerTest, ATimerProcIsCalledInsteadOfTheWindow) {
  HWND w = TimerWindow();
  SetTimer(w, 4, 200, CountingTimerProc);
  // Without a window the returned id is what names the timer, so it is kept for KillTimer. By 600
  // it has fired at 300 and 600, the window's at 200, 400 and 600.
  UINT_PTR threadTimer = SetTimer(nullptr, 0, 300, CountingTimerProc);
  EXPECT_NE(threadTimer, 0u);
  AdvanceDeviceClock(600);
  EXPECT_EQ(gProcCalls, 5);  // 3 of the window's, 2 of the thread's
  EXPECT_TRUE(gFired.empty());
  EXPECT_TRUE(KillTimer(nullptr, threadTimer));
}

}  // namespace
}  // namespace vt::test
