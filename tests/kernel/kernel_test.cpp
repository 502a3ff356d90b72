// Kernel services: heap, handles, events, waits, threads, clock, locale, processes.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "kernel/clock.h"
#include "device_fixture.h"
#include "vt/windows.h"

namespace {

using vt::test::DeviceTest;

// Calls the kernel functions as a program would and checks results, last errors and effects. Heap,
// handle, event and thread tests need no device; the threads all run WorkerMain, which blocks on
// an event that the test controls. The clock tests call Start to set a date through the profile
// and switch to the virtual clock, after which Sleep and timed waits move the time, and TearDown
// goes back to the real clock. The process tests install an event sink and compare the lines it
// receives with the requests made.
TEST(Heap, ReAllocZeroesTheGrownTailAndKeepsTheBlockOnFailure) {
  HANDLE heap = GetProcessHeap();
  auto* block = static_cast<unsigned char*>(HeapAlloc(heap, 0, 4));
  ASSERT_NE(block, nullptr);
  // A nonzero fill lets the checks tell kept bytes from zeroed ones.
  std::memset(block, 0xAB, 4);
  // The block may move, so the pointer is replaced. The zero flag covers only the growth: bytes 0
  // to 3 keep 0xAB, bytes 4 to 63 become zero.
  block = static_cast<unsigned char*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, 64));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(HeapSize(heap, 0, block), 64u);
  EXPECT_EQ(block[3], 0xAB);
  for (int i = 4; i < 64; ++i) ASSERT_EQ(block[i], 0) << i;

  // Sizes the heap refuses itself, whatever the allocator below could give: past
  // the device's 2 GB limit, and sizes that wrap once the block header is added.
  for (size_t huge : {size_t{0x80000000u}, SIZE_MAX - 7, SIZE_MAX}) {
    EXPECT_EQ(HeapReAlloc(heap, 0, block, huge), nullptr) << huge;  // refused, old block still valid
    EXPECT_EQ(HeapAlloc(heap, 0, huge), nullptr) << huge;
  }
  // Growing in place to 128 fails too. The checks below cover this and the refused sizes above:
  // the block still has its 64 bytes and its content.
  EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, block, 128), nullptr);
  EXPECT_EQ(block[3], 0xAB);
  EXPECT_EQ(HeapSize(heap, 0, block), 64u);
  EXPECT_TRUE(HeapFree(heap, 0, block));
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));

  auto* zeroed = static_cast<unsigned char*>(LocalAlloc(LPTR, 16));
  ASSERT_NE(zeroed, nullptr);
  EXPECT_EQ(zeroed[15], 0);
  // LocalFree reports success with null; on failure it hands the handle back.
  EXPECT_EQ(LocalFree(zeroed), nullptr);
}

TEST(Handles, CloseTwiceAndStaleHandlesFail) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  EXPECT_TRUE(CloseHandle(event));
  EXPECT_FALSE(CloseHandle(event));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // WAIT_FAILED, not WAIT_TIMEOUT: a closed handle is an error, not an object that is merely
  // unsignaled.
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
  EXPECT_FALSE(SetEvent(event));
  // A new object never reuses the closed handle's value.
  HANDLE next = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_NE(next, event);
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

TEST(Events, AutoAndManualResetAndNames) {
  // The second argument chooses manual reset and the third the initial state, so this one is
  // auto-reset and starts signaled.
  HANDLE autoEvent = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);  // the wait took the signal
  HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // A manual-reset event stays signaled through both waits below, until ResetEvent.
  EXPECT_TRUE(EventModify(manual, EVENT_SET));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ResetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(EventModify(manual, EVENT_PULSE));  // no waiter: nothing is released, nothing stays set
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  EXPECT_FALSE(EventModify(manual, 99));

  HANDLE a = CreateEventW(nullptr, TRUE, FALSE, u"VantaloTest");
  // Creating a new named event must leave ERROR_SUCCESS, because the last error is how a caller
  // tells a new event from an opened one.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE b = CreateEventW(nullptr, FALSE, TRUE, u"VantaloTest");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_NE(a, b);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);  // the existing event's state wins
  // The two handles differ but name one event, so setting it through a is seen through b.
  SetEvent(a);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);

  HANDLE both[] = {autoEvent, manual};
  // Neither event is signaled here: the first wait above drained autoEvent, and manual was reset
  // and then only pulsed.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);
  SetEvent(manual);
  // The result carries the index of the signaled event, here 1 for manual.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
  // Waiting for all objects at once is refused as an error, even with a zero timeout.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_FAILED);
}

// Shared by a test and its thread. It lives on the test's stack, so the thread has to finish
// before the test returns. The odd start value of seenError shows whether the thread wrote it.
struct Worker {
  HANDLE go;
  std::atomic<int> runs{0};
  DWORD seenError = 1234;
};

DWORD WorkerMain(LPVOID p) {
  auto* w = static_cast<Worker*>(p);
  // Read before any other call, which could change the thread's last error.
  w->seenError = GetLastError();
  if (WaitForSingleObject(w->go, INFINITE) != WAIT_OBJECT_0) return 1;
  ++w->runs;
  // Distinct from the 1 of a failed wait, so the exit code tells which way the thread ended.
  return 42;
}

TEST(Threads, RunWaitAndReportTheirExitCode) {
  Worker w;
  w.go = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  SetLastError(ERROR_ACCESS_DENIED);  // last errors are per thread
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, WorkerMain, &w, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, GetCurrentThreadId());
  // Timing out shows that the worker is still blocked on go, which makes the STILL_ACTIVE check
  // below meaningful.
  EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  SetEvent(w.go);  // wakes the thread blocked in its infinite wait
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  // The new thread began with 0, not with the ERROR_ACCESS_DENIED its creator had set; the next
  // check shows the creator's own value survived.
  EXPECT_EQ(w.seenError, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(CloseHandle(thread));
}

TEST(Threads, SuspendedThreadStartsOnResume) {
  Worker w;
  // Signaled from the start, so only the suspension can hold the worker back.
  w.go = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, WorkerMain, &w, CREATE_SUSPENDED, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 30), WAIT_TIMEOUT);
  EXPECT_EQ(w.runs.load(), 0);
  // ResumeThread returns the suspend count from before the call, and 1 means the thread now runs.
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(w.runs.load(), 1);
}

TEST(Threads, PulseReleasesAWaitingThreadAndLeavesTheEventClear) {
  Worker w;
  w.go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, WorkerMain, &w, 0, nullptr);
  // Pulse until the thread has started waiting and was released by one.
  for (int i = 0; i < 500 && WaitForSingleObject(thread, 0) == WAIT_TIMEOUT; ++i) {
    // A pulse releases only threads already waiting, so one sent too early is lost and must be
    // repeated. The loop ends once the thread exits, or after 500 tries.
    EventModify(w.go, EVENT_PULSE);
    Sleep(2);
  }
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  // The event is manual-reset, so a plain set would have left it signaled here.
  EXPECT_EQ(WaitForSingleObject(w.go, 0), WAIT_TIMEOUT);
}

class VirtualClock : public DeviceTest {
 protected:
  void Start(const char* clock) {
    vt::DeviceProfile p;
    p.clockStart = clock;
    UseProfile(p);
    vt::UseVirtualClock(true);
  }
  // Hook, observer and clock mode are not members of the fixture, so they are put back here or
  // they would carry over into later tests.
  void TearDown() override {
    VtSetClockAdvanceHook(nullptr);
    VtSetSleepObserver(nullptr);
    vt::UseVirtualClock(false);
    DeviceTest::TearDown();
  }
};

std::vector<uint64_t> hookCalls;
void RecordAdvance(uint64_t now) { hookCalls.push_back(now); }
std::vector<DWORD> sleeps;
void RecordSleep(DWORD ms) { sleeps.push_back(ms); }

TEST_F(VirtualClock, SleepAndTimedWaitsMoveTheClockAndCallTheHook) {
  Start("2007-03-15 07:05:09");
  SYSTEMTIME t{};
  GetLocalTime(&t);
  EXPECT_EQ(t.wYear, 2007);
  EXPECT_EQ(t.wMonth, 3);
  EXPECT_EQ(t.wDay, 15);
  EXPECT_EQ(t.wDayOfWeek, 4);  // a Thursday
  EXPECT_EQ(t.wHour, 7);
  EXPECT_EQ(t.wMinute, 5);
  EXPECT_EQ(t.wSecond, 9);

  hookCalls.clear();
  VtSetClockAdvanceHook(RecordAdvance);
  VtSetSleepObserver(RecordSleep);
  uint64_t before = vt::ClockMilliseconds();
  DWORD ticks = GetTickCount();
  Sleep(1500);
  EXPECT_EQ(GetTickCount() - ticks, 1500u);
  ASSERT_EQ(hookCalls.size(), 1u);
  // The hook gets the time after the move, not before it.
  EXPECT_EQ(hookCalls[0], before + 1500);
  GetLocalTime(&t);
  EXPECT_EQ(t.wSecond, 10);
  // 09.000 plus 1500 ms is 10.500, so both the second and the millisecond field move.
  EXPECT_EQ(t.wMilliseconds, 500);

  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(never, 250), WAIT_TIMEOUT);  // spent on the clock, not waited for
  // The 1500 ms sleep and the 250 ms wait add up to 1750, and each called the hook once.
  EXPECT_EQ(vt::ClockMilliseconds(), before + 1750);
  EXPECT_EQ(hookCalls.size(), 2u);
  EXPECT_EQ(sleeps, std::vector<DWORD>{1500});  // a timed wait is no Sleep call
}

TEST_F(VirtualClock, DatesRollOverLeapDaysAndYears) {
  Start("2008-02-29 23:59:59");
  Sleep(1000);
  SYSTEMTIME t{};
  GetLocalTime(&t);
  EXPECT_EQ(t.wMonth, 3);
  EXPECT_EQ(t.wDay, 1);
  EXPECT_EQ(t.wDayOfWeek, 6);  // a Saturday
  EXPECT_EQ(t.wHour, 0);
  // 1 March to 1 January is 306 days. One Sleep could not cover them: a DWORD of milliseconds ends
  // short of 50 days.
  for (int day = 0; day < 306; ++day) Sleep(86400000);  // to New Year's Day
  GetLocalTime(&t);
  EXPECT_EQ(t.wYear, 2009);
  EXPECT_EQ(t.wMonth, 1);
  EXPECT_EQ(t.wDay, 1);
  EXPECT_EQ(t.wDayOfWeek, 4);
}

// year, month, day, weekday (0 Sunday), hour, minute, second, milliseconds
using Fields = std::array<WORD, 8>;
// Packs the date into one array, so that a single comparison covers all eight fields.
Fields FieldsOf(const SYSTEMTIME& t) {
  return {t.wYear, t.wMonth, t.wDay, t.wDayOfWeek, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

// Every year of the device's calendar, a second on where it turns: dates past
// 2038, before 1970 and before 1901 are where a 32-bit time_t breaks.
TEST_F(VirtualClock, CalendarHoldsEveryYearOfTheDevice) {
  struct Case {
    const char* start;
    DWORD sleep;
    Fields local;
  };
  // A sleep of 0 checks the start date itself. The last row lands on the final millisecond of the
  // year 30827: 58 s plus 1999 ms is 59.999.
  const Case cases[] = {
      // start                 sleep   year mo  d wd  h   m   s   ms
      {"1601-01-01 00:00:00", 0, {1601, 1, 1, 1, 0, 0, 0, 0}},
      {"1965-06-15 12:00:00", 0, {1965, 6, 15, 2, 12, 0, 0, 0}},
      {"1969-12-31 23:59:59", 1000, {1970, 1, 1, 4, 0, 0, 0, 0}},
      {"2037-12-31 23:59:59", 1000, {2038, 1, 1, 5, 0, 0, 0, 0}},
      {"2038-01-19 03:14:07", 0, {2038, 1, 19, 2, 3, 14, 7, 0}},
      {"2038-01-19 03:14:07", 1000, {2038, 1, 19, 2, 3, 14, 8, 0}},  // 2^31 seconds after 1970
      {"2040-02-28 23:59:59", 1000, {2040, 2, 29, 3, 0, 0, 0, 0}},
      {"2040-06-01 10:00:00", 0, {2040, 6, 1, 5, 10, 0, 0, 0}},
      {"2100-02-28 23:59:59", 1000, {2100, 3, 1, 1, 0, 0, 0, 0}},   // no leap day
      {"2400-02-28 23:59:59", 1000, {2400, 2, 29, 2, 0, 0, 0, 0}},  // a leap day again
      {"30827-12-31 23:59:58", 1999, {30827, 12, 31, 5, 23, 59, 59, 999}},
  };
  for (const Case& c : cases) {
    // Turned off between cases, so that Start turns the clock on anew with this row's date.
    vt::UseVirtualClock(false);
    Start(c.start);
    Sleep(c.sleep);
    SYSTEMTIME t{};
    GetLocalTime(&t);
    EXPECT_EQ(FieldsOf(t), c.local) << c.start << " + " << c.sleep << " ms";
  }
}

// System time is local time less the host zone's offset on that day, also
// where the day lies past 2038 or the result before 1601.
TEST_F(VirtualClock, SystemTimeTakesTheHostZoneOfThatDay) {
  struct Case {
    const char* zone;
    const char* start;
    Fields utc;
  };
  // In the first zone noon is 16:00 in March, with summer time 4 hours behind, and 17:00 in
  // January, 5 behind. The minus in CET-1 means east of Greenwich, so 00:30 less one hour falls on
  // the last day of 1600.
  const Case cases[] = {
      // zone                     local start              year mo  d wd  h   m  s ms
      {"EST5EDT,M3.2.0,M11.1.0", "2040-03-20 12:00:00", {2040, 3, 20, 2, 16, 0, 0, 0}},  // summer time
      {"EST5EDT,M3.2.0,M11.1.0", "2040-01-20 12:00:00", {2040, 1, 20, 5, 17, 0, 0, 0}},
      {"CET-1", "1601-01-01 00:30:00", {1600, 12, 31, 0, 23, 30, 0, 0}},
  };
  const char* saved = std::getenv("TZ");
  // Copied before the loop, since setenv may invalidate the text getenv returned; saved itself is
  // later tested only for null.
  const std::string savedZone = saved ? saved : "";
  for (const Case& c : cases) {
    setenv("TZ", c.zone, 1);
    // Makes the C library take up the new TZ value.
    tzset();
    vt::UseVirtualClock(false);
    Start(c.start);
    SYSTEMTIME t{};
    GetSystemTime(&t);
    // EXPECT, not ASSERT, so a mismatch does not leave the function before the zone is restored
    // below.
    EXPECT_EQ(FieldsOf(t), c.utc) << c.zone << " " << c.start;
  }
  // A variable that was missing is removed again, because an empty TZ is not the same as none.
  if (saved)
    setenv("TZ", savedZone.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(ClockStart, TakesRealDaysOfTheDeviceCalendarOnly) {
  struct Case {
    const char* text;
    std::optional<uint64_t> msSince1601;
  };
  // 1601 to 1970 is 134774 days, times 86400000 ms gives 11644473600000. Single-digit months, days
  // and hours are taken, while a third hour digit, a sign or a trailing space is refused.
  const Case cases[] = {
      // text                     ms since 1601, or refused
      {"1601-01-01 00:00:00", 0},
      {"1970-01-01 00:00:00", 11644473600000},
      {"2038-01-19 03:14:08", 13791957248000},
      {"2400-02-29 00:00:00", 25219036800000},
      {"30827-12-31 23:59:59", 922314988799000},
      {"2007-3-5 7:05:09", 12817551909000},
      {"1600-12-31 23:59:59", std::nullopt},
      {"30828-01-01 00:00:00", std::nullopt},
      {"2100-02-29 00:00:00", std::nullopt},
      {"2007-04-31 00:00:00", std::nullopt},
      {"2007-13-01 00:00:00", std::nullopt},
      {"2007-00-10 00:00:00", std::nullopt},
      {"2007-03-15 24:00:00", std::nullopt},
      {"2007-03-15 07:60:00", std::nullopt},
      {"2007-03-15 07:05:60", std::nullopt},
      {"2007-03-15 07:05:09 ", std::nullopt},
      {"2007-03-15 007:05:09", std::nullopt},
      {"+2007-03-15 07:05:09", std::nullopt},
      {"2007-03-15", std::nullopt},
      {"", std::nullopt},
  };
  // The optional keeps the valid 0 of the first row apart from a refusal.
  for (const Case& c : cases) EXPECT_EQ(vt::ParseClockStart(c.text), c.msSince1601) << '"' << c.text << '"';
}

TEST_F(DeviceTest, LocaleFollowsTheProfile) {
  vt::DeviceProfile p;
  p.languageId = 0x0419;
  p.codePage = 1251;
  UseProfile(p);
  // The locale and language identifiers both come from the profile's languageId.
  EXPECT_EQ(GetUserDefaultLCID(), 0x0419u);
  EXPECT_EQ(GetUserDefaultLangID(), 0x0419);
  EXPECT_EQ(GetACP(), 1251u);
}

class Processes : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // The sink captures this fixture, so TearDown must remove it before the object is destroyed.
    vt::SetEventSink([this](const std::string& line) { events.push_back(line); });
  }
  void TearDown() override {
    vt::SetEventSink(nullptr);
    DeviceTest::TearDown();
  }
  std::vector<std::string> events;
};

TEST_F(Processes, StartIsRecordedAndSucceedsWhenTheProgramExists) {
  // An empty file is enough: the program has to exist but is not run, which is why its process
  // handle is signaled at once with exit code 0.
  PutFile("\\Windows\\ctlpnl.exe", "");
  WCHAR commandLine[] = u"cplmain.cpl,20,4";
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(u"\\Windows\\ctlpnl.exe", commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             nullptr, &pi));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], R"({"event":"process","path":"\\Windows\\ctlpnl.exe","cmdline":"cplmain.cpl,20,4"})");
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_OBJECT_0);
  DWORD code = 99;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  EXPECT_TRUE(CloseHandle(pi.hThread));

  // Without an application name the program is the command line's first word,
  // a bare name is looked up in \Windows and gets ".exe".
  WCHAR bare[] = u"CTLPNL  cplmain.cpl,20,4";
  // The name keeps its case and gains ".exe", and both spaces after it are dropped from the
  // recorded arguments. The process information may be null.
  EXPECT_TRUE(CreateProcessW(nullptr, bare, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, nullptr));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1], R"({"event":"process","path":"\\Windows\\CTLPNL.exe","cmdline":"cplmain.cpl,20,4"})");
}

TEST_F(Processes, MissingProgramFailsButTheRequestIsRecorded) {
  PROCESS_INFORMATION pi{};
  // A marker value, which shows below that a failed start leaves the structure untouched.
  pi.hProcess = reinterpret_cast<HANDLE>(0x1234);
  EXPECT_FALSE(CreateProcessW(u"\\Windows\\ctlpnl.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              nullptr, &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(pi.hProcess, reinterpret_cast<HANDLE>(0x1234));
  ASSERT_EQ(events.size(), 1u);
  // A null command line is recorded as an empty string.
  EXPECT_EQ(events[0], R"({"event":"process","path":"\\Windows\\ctlpnl.exe","cmdline":""})");
  // A path that climbs above the device's root with ".." starts nothing.
  EXPECT_FALSE(CreateProcessW(u"\\..\\outside.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                              nullptr));
  // With neither a program nor a command line there is nothing to look up, so the error concerns
  // the arguments, not a file.
  EXPECT_FALSE(CreateProcessW(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
