// A device switched off in the middle of a write: `vantalo` is killed with
// SIGKILL at a random moment while it saves the options, imports a backup or
// writes a backup over an existing one. Afterwards the hive must open, every
// value must hold either what it held before or what a completed run gives,
// and the backup at the target path must be the old file or the new one, byte
// for byte.
//
// VT_KILL_TRIALS sets the number of trials over the three operations (default
// 60, shared out evenly; 200 for a dedicated run), VT_KILL_SEED the seed; a
// failure prints the seed, the trial and the kill delay.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "hive_snapshot.h"
#include "vt/windows.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr char kTodayKey[] = "HKLM\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo";

int TrialsPerOperation() {
  const char* text = std::getenv("VT_KILL_TRIALS");
  int total = text ? std::atoi(text) : 60;
  return std::max(1, (total + 2) / 3);
}

unsigned Seed() {
  const char* text = std::getenv("VT_KILL_SEED");
  return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 0)) : std::random_device{}();
}

using vt::test::ReadHostFile;
using vt::test::WriteHostFile;
using Snapshot = vt::test::HiveSnapshot;

// Attaches to the device and reads its whole hive; nullopt (with the reason)
// when the hive does not open, cannot be read through or is empty.
std::optional<Snapshot> TakeSnapshot(const std::string& dir, std::string& error) {
  std::optional<Snapshot> all = vt::test::TakeHiveSnapshot(dir, error);
  if (all && all->empty()) {
    error = "the hive is empty";
    return std::nullopt;
  }
  return all;
}

// Each value is as before or as after a completed run, absent only when one
// of the two has it absent. Returns the first offender, empty when none.
std::string CheckEachValueOldOrNew(const Snapshot& before, const Snapshot& after, const Snapshot& now) {
  std::set<std::string> names;
  for (const Snapshot* s : {&before, &after, &now})
    for (const auto& [name, value] : *s) names.insert(name);
  auto lookup = [](const Snapshot& s, const std::string& name) {
    auto it = s.find(name);
    return it == s.end() ? std::string("(absent)") : it->second;
  };
  for (const std::string& name : names) {
    std::string was = lookup(before, name), done = lookup(after, name), is = lookup(now, name);
    if (is != was && is != done) return name + " is " + is + ", before " + was + ", after a full run " + done;
  }
  return {};
}

enum class Outcome { Untouched, Partial, Complete };

Outcome Classify(const Snapshot& before, const Snapshot& after, const Snapshot& now) {
  if (now == before) return Outcome::Untouched;
  return now == after ? Outcome::Complete : Outcome::Partial;
}

// Starts `vantalo` with its output discarded.
pid_t Start(const std::vector<std::string>& args) {
  std::string path = std::string(VT_BIN_DIR) + "/vantalo";
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

// Kills the run after `delay` unless it ended before; true when it was killed.
bool RunAndKill(const std::vector<std::string>& args, Clock::duration delay) {
  pid_t pid = Start(args);
  std::this_thread::sleep_for(delay);
  bool killed = kill(pid, SIGKILL) == 0;
  int status = 0;
  waitpid(pid, &status, 0);
  return killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void CopyDevice(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::remove_all(to, ec);
  fs::copy(from, to, fs::copy_options::recursive);
}

class KillTrials : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = vt::test::MakeTempDevice();
    ASSERT_FALSE(base_.empty());
    template_ = base_ + "/template";
    seed_ = Seed();
    random_.seed(seed_);
    Tool({"init", "--phone", "--omap", "--clock", "2007-03-15 07:05:09"});
    // Settings of every kind the pages and the backup carry.
    Reg(kTodayKey, "Flags", "dword:02020000");
    Reg(kTodayKey, "RefreshRate", "dword:0001f405");
    Reg(kTodayKey, "ThemeFile", "string:\\Windows\\Vantalo\\default.xml");
    Reg(kTodayKey, "TrayList", "string:1\x1b\\Windows\\calc.exe\x1b" "0\x1b#4\x1b");
    Reg(kTodayKey, "PhoneFreeNumbers", "string:112;+49 30 1234567;");
    Reg(kTodayKey, "RowView0", "dword:00000001");
    Reg(kTodayKey, "Untouched", "binary:00ff10");
    Reg("HKLM\\SOFTWARE\\Microsoft\\shell\\cumulativecalltimers\\line_0", "OutgoingVoiceDayCustom",
        "dword:00000e10");
    Reg("HKCU\\ControlPanel\\CellBroadCast", "Enable", "dword:00000000");
    Reg("HKCU\\Software\\Microsoft\\Inbox\\Settings", "SaveSent", "dword:00000001");
  }
  void TearDown() override {
    std::string error;
    vt::AttachDevice(base_, error);  // let go of the last trial's hive before removing it
    vt::test::RemoveTree(base_);
  }

  void Tool(std::vector<std::string> args, const std::string& dir = {}) {
    args.insert(args.begin(), {"--device", dir.empty() ? template_ : dir});
    vt::test::RunResult r = vt::test::RunTool("vantalo", args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  void Reg(const std::string& key, const std::string& name, const std::string& value) {
    Tool({"reg", "set", key, name, value});
  }

  Snapshot SnapshotOf(const std::string& dir) {
    std::string error;
    std::optional<Snapshot> s = TakeSnapshot(dir, error);
    EXPECT_TRUE(s) << error;
    return s.value_or(Snapshot{});
  }

  // The reference run on a copy of the template: the state after it, and how
  // long a whole run takes.
  Clock::duration Reference(const std::vector<std::string>& args, Snapshot& after, const std::string& copy) {
    CopyDevice(template_, copy);
    Clock::time_point start = Clock::now();
    Tool(args, copy);
    Clock::duration took = Clock::now() - start;
    after = SnapshotOf(copy);
    return took;
  }

  Clock::duration RandomDelay(Clock::duration whole) {
    // Past the whole run now and then, so that completed runs are checked too.
    std::uniform_int_distribution<long long> pick(0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count() * 11 / 10);
    return std::chrono::microseconds(pick(random_));
  }

  std::string Trace(int trial, Clock::duration delay) const {
    return "VT_KILL_SEED=" + std::to_string(seed_) + " trial " + std::to_string(trial) + ", killed after " +
           std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(delay).count()) + " us";
  }

  // Kill trials of an operation that changes the registry only: each starts
  // from a copy of the template.
  void RegistryTrials(const std::vector<std::string>& args) {
    Snapshot before = SnapshotOf(CopyFor("before"));
    Snapshot after;
    Clock::duration whole = Reference(args, after, base_ + "/reference");
    ASSERT_NE(before, after) << "the operation changes nothing: the trials would prove nothing";
    std::map<Outcome, int> outcomes;
    std::string previous;
    for (int trial = 0; trial < TrialsPerOperation(); ++trial) {
      Clock::duration delay = RandomDelay(whole);
      SCOPED_TRACE(Trace(trial, delay));
      // A folder of its own per trial: this process's hive connection follows
      // the device folder's name, so a reused name would read the last trial's.
      const std::string trialDir = base_ + "/trial" + std::to_string(trial);
      CopyDevice(template_, trialDir);
      std::vector<std::string> full{"--device", trialDir};
      full.insert(full.end(), args.begin(), args.end());
      RunAndKill(full, delay);
      std::string error;
      std::optional<Snapshot> now = TakeSnapshot(trialDir, error);
      ASSERT_TRUE(now) << "the hive does not open after the kill: " << error;
      std::string offender = CheckEachValueOldOrNew(before, after, *now);
      ASSERT_EQ(offender, "");
      ++outcomes[Classify(before, after, *now)];
      if (!previous.empty()) vt::test::RemoveTree(previous);
      previous = trialDir;
    }
    std::cout << "kill trials: " << outcomes[Outcome::Untouched] << " untouched, " << outcomes[Outcome::Partial]
              << " part-way, " << outcomes[Outcome::Complete] << " complete; a whole run takes "
              << std::chrono::duration_cast<std::chrono::milliseconds>(whole).count() << " ms\n";
  }

  std::string CopyFor(const std::string& name) {
    std::string dir = base_ + "/" + name;
    CopyDevice(template_, dir);
    return dir;
  }

  std::string base_, template_;
  unsigned seed_ = 0;
  std::mt19937 random_;
};

TEST_F(KillTrials, SavingTheOptionsLosesNoCommittedValue) {
  // Changes on several pages, then OK: every page is saved in turn.
  const std::string script = base_ + "/save.txt";
  WriteHostFile(script,
                "click 1004\nclick 1516\ntype 1039 30\ntype 1112 2000\n"
                "tab Tools\nclick 1002\nclick 1075\n"
                "tab CallTimes\nclick 1005\nclick 1007\n"
                "tab Omap\nclick 1011\n"
                "ok\n");
  RegistryTrials({"options", "--script", script});
}

TEST_F(KillTrials, ImportingABackupLosesNoCommittedValue) {
  // Many lines, so that the import takes a while: new values, overwritten
  // values and new keys.
  std::string file = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo]\n"
                     "\"Flags\"=dword:00001000\n\"TrayList\"=\"\\Windows\\tasks.exe|Tasks|\"\n";
  for (int i = 0; i < 200; ++i)
    file += "\"Imported" + std::to_string(i) + "\"=dword:" + std::to_string(10000000 + i) + "\n";
  file += "\n";
  for (int k = 0; k < 10; ++k) {
    file += "[HKEY_CURRENT_USER\\Imported\\Key" + std::to_string(k) + "]\n";
    for (int i = 0; i < 20; ++i) file += "\"Text" + std::to_string(i) + "\"=\"value " + std::to_string(i) + "\"\n";
    file += "\n";
  }
  WriteHostFile(template_ + "/fs/Import.reg", file);
  RegistryTrials({"backup", "import", "\\Import.reg"});
}

// The backup writer only reads the registry: all trials run on one device, so
// that whatever a killed writer leaves beside the backup meets the next save.
TEST_F(KillTrials, WritingABackupLeavesTheOldFileOrTheNewOne) {
  const fs::path target = template_ + "/fs/Vantalo.reg";
  const std::string old = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo]\n"
                          "\"Flags\"=dword:00000001\n\n";
  WriteHostFile(target, old);
  Clock::time_point start = Clock::now();
  Tool({"backup", "save", "\\Vantalo.reg"});
  Clock::duration whole = Clock::now() - start;
  const std::string fresh = ReadHostFile(target);
  ASSERT_NE(fresh, old);
  ASSERT_NE(fresh.find("\"TrayList\"="), std::string::npos) << fresh;
  auto folder = [&] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(target.parent_path()))
      names.insert(entry.path().filename().string());
    return names;
  };

  int killed = 0, oldKept = 0;
  std::set<std::string> leftovers;
  for (int trial = 0; trial < TrialsPerOperation(); ++trial) {
    Clock::duration delay = RandomDelay(whole);
    SCOPED_TRACE(Trace(trial, delay));
    WriteHostFile(target, old);
    std::set<std::string> was = folder();
    bool wasKilled = RunAndKill({"--device", template_, "backup", "save", "\\Vantalo.reg"}, delay);
    killed += wasKilled;
    const std::string now = ReadHostFile(target);
    ASSERT_TRUE(now == old || now == fresh) << "the backup is a mix of " << now.size() << " bytes:\n" << now;
    oldKept += now == old;
    for (const std::string& name : folder())
      if (!was.count(name)) {
        EXPECT_TRUE(wasKilled) << "a completed save left " << name << " behind";
        leftovers.insert(name);
      }
  }
  // Killed writers of one target leave one temporary at most, which must not
  // hinder the next save nor end up in it.
  EXPECT_LE(leftovers.size(), 1u);
  Tool({"backup", "save", "\\Vantalo.reg"});
  EXPECT_EQ(ReadHostFile(target), fresh);
  for (const std::string& name : folder()) EXPECT_FALSE(leftovers.count(name)) << "the save left " << name << " behind";
  std::cout << "kill trials: " << killed << " killed (" << oldKept << " kept the old file), "
            << leftovers.size() << " temporary files left by killed writers; a whole run takes "
            << std::chrono::duration_cast<std::chrono::milliseconds>(whole).count() << " ms\n";
}

}  // namespace
