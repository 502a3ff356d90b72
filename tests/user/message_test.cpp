/*
 * Checks the message queue: the order in which GetMessageW hands out messages, how waiting ends,
 * and how broadcasts travel. DispatchLog records what reaches a window, and the idle hook steps in
 * when the queue has nothing to give. Time comes from a virtual clock that the tests advance
 * themselves, so timers fall due at a known point.
 */
#include <atomic>
#include <thread>

#include "wm_fixture.h"

namespace vt::test {
namespace {

class MessageTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    UseVirtualClock(true);
  }
  void TearDown() override {
    SetIdleHook(nullptr);
    WmTest::TearDown();
  }
};

std::vector<UINT> gDispatched;
LRESULT DispatchLog(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Creation and activation messages are left out, so the tests can compare the whole log exactly.
  if (message >= WM_USER || message == WM_TIMER || message == WM_PAINT) gDispatched.push_back(message);
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND LoggingWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DispatchLog;
  wc.lpszClassName = u"DispatchLog";
  RegisterClassW(&wc);
  // Cleared before the window exists, so the log covers this window from its creation on.
  gDispatched.clear();
  return CreateWindowExW(0, u"DispatchLog", u"", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(MessageTest, PostedMessagesComeFirstThenPaintThenTimersThenQuit) {
  HWND w = LoggingWindow();
  SetTimer(w, 1, 10, nullptr);
  // 20 ms pass on a 10 ms timer before anything is read. The timer is therefore due from the first
  // GetMessageW on, and still has to wait for the posts and the paint.
  AdvanceClock(20);
  PostMessageW(w, WM_USER + 1, 0, 0);
  PostMessageW(w, WM_USER + 2, 0, 0);
  int steps = 0;
  // Called only when nothing else is pending, so the quit is posted after the timer message has
  // gone out.
  SetIdleHook([&] {
    if (++steps == 1) PostQuitMessage(3);
    return true;
  });
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
  EXPECT_EQ(msg.wParam, 3u);
  // The window was invalidated when it was shown; the timer was due from the start.
  EXPECT_EQ(gDispatched, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_PAINT, WM_TIMER}));
  EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x4444), WM_USER, 0, 0));
}

TEST_F(MessageTest, AnIdleHookThatEndsSwitchesTheDeviceOff) {
  int calls = 0;
  // Answers true, true, false, so the third call ends the wait.
  SetIdleHook([&] { return ++calls < 3; });
  MSG msg;
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(DeviceSwitchedOff());
  // Every later loop ends at once.
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(calls, 3);
  SetIdleHook(nullptr);
  EXPECT_FALSE(DeviceSwitchedOff());
}

TEST_F(MessageTest, AnotherThreadsPostWakesTheLoop) {
  HWND w = LoggingWindow();
  // Without this the pending WM_PAINT would be returned at once, and the loop would never have to
  // wait for the worker.
  ValidateRect(w, nullptr);
  std::thread worker([w] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PostMessageW(w, WM_USER + 5, 0, 0);
  });
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER + 5);
  worker.join();
}

TEST_F(MessageTest, PeekDoesNotWaitAndCanLeaveTheMessage) {
  HWND w = LoggingWindow();
  ValidateRect(w, nullptr);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  PostMessageW(w, WM_USER, 7, 0);
  // PM_NOREMOVE only looks, so the next call must find the same message with wParam 7; after
  // PM_REMOVE the queue is empty.
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageTest, BroadcastReachesTopLevelWindowsAndIsNoticed) {
  HWND w = LoggingWindow();
  std::vector<DeviceNotice> notices;
  SetNoticeObserver([&](const DeviceNotice& n) { notices.push_back(n); });
  DWORD result = 99;
  EXPECT_TRUE(SendMessageTimeoutW(HWND_BROADCAST, WM_USER + 9, 0xF2, 0, SMTO_NORMAL, 5000, &result));
  EXPECT_EQ(gDispatched, std::vector<UINT>{WM_USER + 9});
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].kind, DeviceNotice::Kind::broadcast);
  EXPECT_EQ(notices[0].wParam, 0xF2u);
  // The lowest bit of the handle is set on purpose. The call must still find the window, and the
  // notice carries the plain handle.
  SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(w) | 1));
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].kind, DeviceNotice::Kind::foreground);
  EXPECT_EQ(notices[1].window, w);
  EXPECT_EQ(GetForegroundWindow(), w);
  // The observer holds a reference to the local vector, so it is removed before that goes out of
  // scope.
  SetNoticeObserver(nullptr);
}

}  // namespace
}  // namespace vt::test
