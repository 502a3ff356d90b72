// VTScreenSaver end to end: scripted runs on the virtual clock, and two
// instances on one device.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "device_fixture.h"
#include "vt/windows.h"

namespace {

using Json = nlohmann::json;
using vt::test::RunResult;

constexpr const char16_t* kPhoneKey = u"System\\State\\Phone";
constexpr const char16_t* kStateKey = u"System\\State";

// One JSON object per line; blank lines are skipped, and a malformed line makes parse throw, which
// fails the test.
std::vector<Json> Events(const std::string& out) {
  std::vector<Json> events;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) events.push_back(Json::parse(line));
  return events;
}

// Needs the key "event" in all the objects it is given: on a const Json, operator[] cannot add a
// missing key.
std::vector<Json> OfKind(const std::vector<Json>& events, const std::string& kind) {
  std::vector<Json> found;
  for (const Json& e : events)
    if (e["event"] == kind) found.push_back(e);
  return found;
}

// The time line of every repaint, in order.
std::vector<std::string> Times(const std::vector<Json>& events) {
  // The clock is told from the other three lines by its position, top 60, so a repaint adds one
  // entry here.
  std::vector<std::string> times;
  for (const Json& e : OfKind(events, "draw-text"))
    if (e["top"] == 60) times.push_back(e["text"]);
  return times;
}

// Gives the tests a locked device with a known clock, operator and signal. Run starts the program
// on it as a child process and leaves the parsed output in events_.
class ScreenSaver : public vt::test::DeviceTest {
 protected:
  void SetUp() override {
    vt::DeviceProfile profile;
    // The times expected below count from this start, so a repaint after one second reads
    // 07:05.10.
    profile.clockStart = "2007-03-15 07:05:09";
    UseProfile(profile);
    // The values must be written after UseProfile, which deletes the previous device folder and
    // attaches to a new one.
    RegistrySetString(HKEY_LOCAL_MACHINE, kPhoneKey, u"Current Operator Name", u"Telco");
    RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhoneKey, u"Signal Strength", 73);
    RegistrySetDWORD(HKEY_LOCAL_MACHINE, kStateKey, u"Lock", 1);
  }

  // Replaces events_ on each call, so a test has to check one run before it starts the next. The
  // run ends with its script; an empty script still gives the first paint.
  RunResult Run(const std::string& script) {
    std::string path = dir_ + "/script.txt";
    // The temporary stream is destroyed at the end of this statement, so the script is flushed and
    // closed before the child opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << script;
    RunResult r = vt::test::RunTool("VTScreenSaver", {}, {"VANTALO_DEVICE=" + dir_, "VANTALO_SCRIPT=" + path});
    events_ = Events(r.out);
    return r;
  }

  std::vector<Json> events_;
};

TEST_F(ScreenSaver, DrawsDateTimeOperatorAndSignalWithTheirFonts) {
  RunResult r = Run("");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  struct Line {
    const char* text;
    int top;
    int height;
  };
  // The rows stand in drawing order, since they are compared with the events by index.
  const Line expected[] = {
      /* text                top  height */
      {"07:05.09", 60, 48},
      {"2007/03/15", 20, 24},
      {"Operator: Telco", 140, 16},
      {"Phone: 73%", 160, 16},
  };
  std::vector<Json> drawn = OfKind(events_, "draw-text");
  ASSERT_EQ(drawn.size(), 4u) << r.out;
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(drawn[i]["text"], expected[i].text) << i;
    EXPECT_EQ(drawn[i]["top"], expected[i].top) << i;
    EXPECT_EQ(drawn[i]["height"], expected[i].height) << i;
    EXPECT_EQ(drawn[i]["weight"], FW_BOLD) << i;
    EXPECT_EQ(drawn[i]["format"], DT_CENTER | DT_SINGLELINE) << i;
  }
  std::vector<Json> fullscreen = OfKind(events_, "fullscreen");
  ASSERT_FALSE(fullscreen.empty());
  EXPECT_EQ(fullscreen.front()["flags"], "0x0000002a");
  EXPECT_FALSE(OfKind(events_, "foreground").empty());
  EXPECT_EQ(events_.back(), (Json{{"event", "exit"}, {"code", 0}}));
}

TEST_F(ScreenSaver, DrawsTheDateOfAnyYearOfTheDeviceClock) {
  struct Case {
    const char* clock;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      /* clock                  date            time */
      {"2040-06-01 10:00:00", "2040/06/01", "10:00.00"},
      {"2038-01-19 03:14:08", "2038/01/19", "03:14.08"},
      {"1965-06-15 12:00:00", "1965/06/15", "12:00.00"},
      {"30827-12-31 23:59:59", "30827/12/31", "23:59.59"},
  };
  for (const Case& c : cases) {
    vt::DeviceProfile profile = vt::Profile();
    profile.clockStart = c.clock;
    std::string error;
    ASSERT_TRUE(vt::WriteProfile(dir_, profile, error)) << error;
    RunResult r = Run("");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<Json> drawn = OfKind(events_, "draw-text");
    ASSERT_EQ(drawn.size(), 4u) << r.out;
    EXPECT_EQ(drawn[0]["text"].get<std::string>(), c.time) << c.clock;
    EXPECT_EQ(drawn[1]["text"].get<std::string>(), c.date) << c.clock;
  }
}

TEST_F(ScreenSaver, MissingPhoneValuesAndLongNames) {
  struct Case {
    std::optional<std::u16string> name;
    bool signal;
    std::string operatorLine;
    std::string signalLine;
  };
  // "Operator: " takes 10 of the 255 characters, so 245 of these 300 remain. The 1024-character
  // name below needs 1025 places with its terminator, one more than the value buffer has.
  const std::u16string longName(300, u'x');
  const Case cases[] = {
      /* operator name           signal  operator line                              signal line */
      {std::nullopt, false, "Operator: ", "Phone: 0%"},
      // The line buffer holds 255 characters and the terminator.
      {longName, true, "Operator: " + std::string(245, 'x'), "Phone: 73%"},
      // Past the 1024-character value buffer the name cannot be read.
      {std::u16string(1024, u'y'), true, "Operator: ", "Phone: 73%"},
  };
  for (const Case& c : cases) {
    // The cases share one device, so both values are removed first; otherwise a row without a
    // value would see the one from SetUp or from the row before.
    RegistryDeleteValue(HKEY_LOCAL_MACHINE, kPhoneKey, u"Current Operator Name");
    RegistryDeleteValue(HKEY_LOCAL_MACHINE, kPhoneKey, u"Signal Strength");
    if (c.name) RegistrySetString(HKEY_LOCAL_MACHINE, kPhoneKey, u"Current Operator Name", c.name->c_str());
    if (c.signal) RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhoneKey, u"Signal Strength", 73);
    RunResult r = Run("");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<Json> drawn = OfKind(events_, "draw-text");
    ASSERT_EQ(drawn.size(), 4u) << r.out;
    EXPECT_EQ(drawn[2]["text"], c.operatorLine);
    EXPECT_EQ(drawn[3]["text"], c.signalLine);
  }
}

TEST_F(ScreenSaver, RepaintsEverySecondOfTheDeviceClock) {
  // Repaints fall at 0, 1, 2 and 3 seconds, and the extra half second keeps the end of the script
  // away from a tick. Four repaints of four lines make 16 texts.
  RunResult r = Run("wait 3.5\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Times(events_), (std::vector<std::string>{"07:05.09", "07:05.10", "07:05.11", "07:05.12"}));
  EXPECT_EQ(OfKind(events_, "draw-text").size(), 16u);
}

TEST_F(ScreenSaver, AnyTapEndsItAtOnce) {
  // A tap without a position, one in the first corner and one at the far corner. The wait of 5
  // after it would add repaints if the window were still there.
  for (const char* tap : {"tap", "tap 0 0", "tap 239 319"}) {
    RunResult r = Run(std::string("wait 1\n") + tap + "\nwait 5\n");
    EXPECT_EQ(r.exitCode, 0) << tap << r.err;
    EXPECT_EQ(Times(events_), (std::vector<std::string>{"07:05.09", "07:05.10"})) << tap;
    EXPECT_EQ(events_.back(), (Json{{"event", "exit"}, {"code", 0}})) << tap;
  }
}

TEST_F(ScreenSaver, UnlockEndsItOnlyAfterTheFirstSecond) {
  // The unlock at 0.5 s must be ignored, or the repaint at 1 s would be missing. After the lock
  // and unlock at 1.5 s the program must be gone before 2 s, or 07:05.11 would appear.
  RunResult r = Run("wait 0.5\nlock 0\nwait 1\nlock 1\nlock 0\nwait 5\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Times(events_), (std::vector<std::string>{"07:05.09", "07:05.10"}));
  EXPECT_EQ(events_.back(), (Json{{"event", "exit"}, {"code", 0}}));
}

TEST_F(ScreenSaver, LockToAnotherValueNeverEndsIt) {
  // At 1.5 s an unlock would already count, so the two values test the number itself. The run
  // lasts 3.5 s in all, which gives repaints at 0, 1, 2 and 3 seconds.
  RunResult r = Run("wait 1.5\nlock 2\nlock 0x10\nwait 2\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Times(events_).size(), 4u) << r.out;
}

TEST_F(ScreenSaver, WithoutTheStateKeyOnlyATapEndsIt) {
  HKEY machine = nullptr;
  // A key is deleted by name through its parent. The phone key lies below State, and the delete
  // has to succeed although State has that subkey.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System", 0, KEY_ALL_ACCESS, &machine), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteKeyW(machine, u"State"), ERROR_SUCCESS);
  RegCloseKey(machine);
  // The repaint at 2 s shows that the unlock at 1.5 s had no effect; the tap comes at 2.5 s.
  RunResult r = Run("wait 1.5\nlock 1\nlock 0\nwait 1\ntap\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Times(events_), (std::vector<std::string>{"07:05.09", "07:05.10", "07:05.11"}));
}

TEST_F(ScreenSaver, PowerOffStopsRepaintsAndPowerOnBringsItForward) {
  // Power goes off at 07:05.10 and on again at 07:05.13. Switching on does not repaint by itself;
  // the next tick does, at 07:05.14.
  RunResult r = Run("wait 1\npower off\nwait 3\npower on\nwait 1\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Times(events_), (std::vector<std::string>{"07:05.09", "07:05.10", "07:05.14"}));
  // Power on: the window comes forward before its next repaint.
  size_t lastOffPaint = 0, onPaint = 0, foreground = 0;
  // Keeps the last index of each kind. The window also comes forward at its start, so if power on
  // did not bring it forward, the index would stay below lastOffPaint and the check would fail.
  for (size_t i = 0; i < events_.size(); ++i) {
    if (events_[i]["event"] == "draw-text" && events_[i]["text"] == "07:05.10") lastOffPaint = i;
    if (events_[i]["event"] == "draw-text" && events_[i]["text"] == "07:05.14") onPaint = i;
    if (events_[i]["event"] == "foreground") foreground = i;
  }
  EXPECT_GT(foreground, lastOffPaint) << r.out;
  EXPECT_LT(foreground, onPaint) << r.out;
  EXPECT_TRUE(OfKind(events_, "error").empty()) << r.out;
}

TEST_F(ScreenSaver, ScriptLinesItCannotTakeAreReportedAndTheRunGoesOn) {
  RunResult r = Run("# a comment\nbogus\npower sideways\ntap 240 10\nscreenshot no-such-folder/shot.png\nwait -1\n\nwait 1\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<int> lines;
  for (const Json& e : OfKind(events_, "error")) lines.push_back(e["line"]);
  EXPECT_EQ(lines, (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(Times(events_), (std::vector<std::string>{"07:05.09", "07:05.10"}));
}

// A program started in the background with its output in a file.
class Background {
 public:
  Background(const std::string& program, const std::string& device) {
    char name[] = "/tmp/vt-background-XXXXXX";
    int fd = mkstemp(name);
    // Copied after mkstemp, which replaces the X characters in name with the real ones.
    outPath_ = name;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fd, 1);
      setenv("VANTALO_DEVICE", device.c_str(), 1);
      // A script path inherited from the test's environment would put the child on a scripted run
      // instead of the host's clock.
      unsetenv("VANTALO_SCRIPT");
      std::string path = std::string(VT_BIN_DIR) + "/" + program;
      execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit skips the exit handlers and stdio buffers copied from
      // the test process, which would otherwise run or print twice.
      _exit(127);
    }
    close(fd);
  }
  ~Background() {
    // Kill and WaitExit set pid_ to -1 once the child is reaped. Without this test, kill(-1,
    // SIGKILL) would hit all processes the user may signal.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    unlink(outPath_.c_str());
  }
  std::vector<Json> Output() const {
    std::ifstream in(outPath_);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    // The child may be in the middle of a line, and parsing half an object would throw. Without a
    // newline the whole text is dropped, and the next poll sees more.
    all.erase(all.find_last_of('\n') == std::string::npos ? 0 : all.find_last_of('\n') + 1);  // whole lines only
    return Events(all);
  }
  // Polls until the predicate holds over the output, at most `limit`.
  template <class Predicate>
  bool WaitFor(Predicate predicate, std::chrono::milliseconds limit) const {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (predicate(Output())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last look, for output that arrived during the final sleep.
    return predicate(Output());
  }
  // Ends it as a crash would: its windows stay in the device's list.
  void Kill() {
    kill(pid_, SIGKILL);
    // Waits until the process is really gone, so that a program started next cannot meet it still
    // running.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // The exit code, or -1 when it has not ended within `limit`.
  int WaitExit(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      // WNOHANG makes waitpid return 0 while the child runs. After a timeout pid_ is kept, so the
      // destructor still ends the child.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        // A death by signal is reported as 128 plus its number, for example 137 for SIGKILL, so it
        // cannot pass for exit code 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  std::string outPath_;
};

// The first instance runs on the host's clock without a script; the second
// finds it on the same device, brings it forward and ends at once.
TEST_F(ScreenSaver, SecondInstanceEndsAtOnceAndTheFirstComesForward) {
  Background first("VTScreenSaver", dir_);
  auto foregrounds = [](const std::vector<Json>& events) { return OfKind(events, "foreground").size(); };
  ASSERT_TRUE(first.WaitFor([](const std::vector<Json>& e) { return !OfKind(e, "draw-text").empty(); },
                            std::chrono::seconds(10)));
  // The first has already come forward at its own start, so the later check looks for a higher
  // count, not just for an event.
  size_t before = foregrounds(first.Output());

  // With 5 seconds of script, a second instance that stayed would print repaints; a lone exit
  // event shows that it left without drawing.
  RunResult second = Run("wait 5\n");
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(events_, (std::vector<Json>{Json{{"event", "exit"}, {"code", 0}}})) << second.out;
  EXPECT_TRUE(first.WaitFor([&](const std::vector<Json>& e) { return foregrounds(e) > before; },
                            std::chrono::seconds(5)));

  // An unlock from outside ends the first once it is armed, which it is by
  // its second repaint after the first.
  ASSERT_TRUE(first.WaitFor([](const std::vector<Json>& e) { return Times(e).size() >= 3; },
                            std::chrono::seconds(10)));
  // The first has no script, so the unlock is written by this process, which is attached to the
  // same device folder.
  RegistrySetDWORD(HKEY_LOCAL_MACHINE, kStateKey, u"Lock", 0);
  EXPECT_EQ(first.WaitExit(std::chrono::seconds(10)), 0);
  EXPECT_EQ(first.Output().back(), (Json{{"event", "exit"}, {"code", 0}}));

  // With the first gone, a new start runs as the only instance.
  Run("");
  // Lock is still 0 from the step above, and the new run paints its four lines all the same.
  EXPECT_EQ(OfKind(events_, "draw-text").size(), 4u);
}


// Locked and unlocked again by another process between two of its polls,
// which come about once a second on the host's clock: it still ends.
TEST_F(ScreenSaver, AnUnlockRightAfterALockBetweenTwoPollsEndsIt) {
  RegistrySetDWORD(HKEY_LOCAL_MACHINE, kStateKey, u"Lock", 0);
  Background saver("VTScreenSaver", dir_);
  ASSERT_TRUE(saver.WaitFor([](const std::vector<Json>& e) { return Times(e).size() >= 3; },
                            std::chrono::seconds(10)));
  RegistrySetDWORD(HKEY_LOCAL_MACHINE, kStateKey, u"Lock", 1);
  RegistrySetDWORD(HKEY_LOCAL_MACHINE, kStateKey, u"Lock", 0);
  EXPECT_EQ(saver.WaitExit(std::chrono::seconds(10)), 0);
}

TEST_F(ScreenSaver, AnInstanceThatDiedLeavesNoWindowBehind) {
  {
    Background first("VTScreenSaver", dir_);
    ASSERT_TRUE(first.WaitFor([](const std::vector<Json>& e) { return !OfKind(e, "draw-text").empty(); },
                              std::chrono::seconds(10)));
    first.Kill();
  }
  // If the dead program's window still counted, this run would end like a second instance, without
  // any repaint.
  RunResult r = Run("wait 1\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Times(events_), (std::vector<std::string>{"07:05.09", "07:05.10"}));
}

}  // namespace
