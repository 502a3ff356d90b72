// Power cuts under the registry. A writer in this process sets, deletes and
// flushes values and keys while a file layer under SQLite records every write
// and sync of the hive; the hive is then rebuilt as a power cut after a random
// one of those operations leaves it, and opened with the ordinary code. It
// must open and be the registry as it stood after one of the writer's steps:
// none before its last RegFlushKey that returned before the cut, none after
// the last step that had begun. That holds every flushed change, leaves no
// value half written and brings back no change that was never made.
//
// VT_POWER_CUT_TRIALS sets the number of trials (default 2000, shared out over
// the shards), VT_POWER_CUT_SEED the seed of the first; a failure prints the
// seed that repeats it, the steps and the cut.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "hive_snapshot.h"
#include "power_cut_disk.h"
#include "power_cut_vfs.h"
#include "vt/device.h"
#include "vt/registry.h"

namespace fs = std::filesystem;
using vt::test::HiveSnapshot;

namespace {

constexpr int kShards = 8;

int TotalTrials() {
  const char* text = std::getenv("VT_POWER_CUT_TRIALS");
  return text ? std::max(1, std::atoi(text)) : 2000;
}

unsigned FirstSeed() {
  static const unsigned seed = [] {
    const char* text = std::getenv("VT_POWER_CUT_SEED");
    return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 0)) : std::random_device{}();
  }();
  return seed;
}

using vt::test::ReadHostFile;
using vt::test::WriteHostFile;

// Keys below HKLM; each path's parents come before it.
constexpr const char* kKeys[] = {"Software\\Trial\\A", "Software\\Trial\\A\\B", "Software\\Trial\\C",
                                 "Software\\Trial\\C\\D\\E"};
constexpr const char* kNames[] = {"Number", "Text", "Blob", "List"};

struct Value {
  std::string name;
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
};

struct Step {
  enum Kind { Set, DeleteValue, MakeKey, DeleteKey, Flush } kind = Set;
  std::string key;
  std::vector<Value> values;  // Set: one or several, written through one handle
  std::string name;           // DeleteValue

  std::string Describe() const {
    static constexpr const char* kTypes[] = {"none", "string", "expand", "binary", "dword", "", "", "multi"};
    switch (kind) {
      case Set: {
        std::string text = "set " + key;
        for (const Value& v : values)
          text += " " + v.name + "=" + kTypes[v.type] + "(" + std::to_string(v.bytes.size()) + " bytes)";
        return text;
      }
      case DeleteValue: return "delete " + key + "|" + name;
      case MakeKey: return "make " + key;
      case DeleteKey: return "delete " + key;
      case Flush: return "flush";
    }
    return {};
  }
};

std::u16string Wide(const std::string& text) { return vt::FromUtf8(text); }

std::vector<BYTE> TextBytes(const std::vector<std::string>& texts, bool multi) {
  std::vector<BYTE> bytes;
  for (const std::string& text : texts) {
    for (char c : text) bytes.insert(bytes.end(), {static_cast<BYTE>(c), 0});
    bytes.insert(bytes.end(), {0, 0});
  }
  if (multi) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

Value RandomValue(std::mt19937& random) {
  std::uniform_int_distribution<int> pick(0, 99);
  auto text = [&](int most) {
    std::string t(std::uniform_int_distribution<int>(0, most)(random), 'a');
    for (char& c : t) c = static_cast<char>('a' + pick(random) % 26);
    return t;
  };
  Value v;
  v.name = kNames[pick(random) % std::size(kNames)];
  switch (pick(random) % 4) {
    case 0: {
      v.type = REG_DWORD;
      uint32_t n = random();
      v.bytes = {BYTE(n), BYTE(n >> 8), BYTE(n >> 16), BYTE(n >> 24)};
      break;
    }
    case 1:
      v.type = REG_SZ;
      v.bytes = TextBytes({text(60)}, false);
      break;
    case 2: {
      // Sizes around and across pages, so that a value spans several.
      v.type = REG_BINARY;
      static constexpr int kSizes[] = {0, 7, 1000, 4000, 4100, 9000, 20000};
      v.bytes.resize(kSizes[pick(random) % std::size(kSizes)]);
      for (BYTE& b : v.bytes) b = static_cast<BYTE>(random());
      break;
    }
    default:
      v.type = REG_MULTI_SZ;
      v.bytes = TextBytes({text(20), text(20)}, true);
  }
  return v;
}

std::vector<Step> RandomSteps(std::mt19937& random) {
  std::uniform_int_distribution<int> pick(0, 99);
  std::vector<Step> steps(std::uniform_int_distribution<int>(6, 30)(random));
  for (Step& step : steps) {
    const int roll = pick(random);
    step.key = kKeys[pick(random) % std::size(kKeys)];
    if (roll < 35) {
      step.kind = Step::Set;
      step.values.push_back(RandomValue(random));
    } else if (roll < 45) {
      step.kind = Step::Set;  // several values, one commit
      for (int n = 0; n < 3; ++n) step.values.push_back(RandomValue(random));
    } else if (roll < 60) {
      step.kind = Step::DeleteValue;
      step.name = kNames[pick(random) % std::size(kNames)];
    } else if (roll < 68) {
      step.kind = Step::MakeKey;
    } else if (roll < 78) {
      step.kind = Step::DeleteKey;
    } else {
      step.kind = Step::Flush;
    }
  }
  return steps;
}

// The registry the writer means to leave after each step, as a snapshot.
void ApplyToModel(const Step& step, HiveSnapshot& model) {
  const std::string key = "HKLM\\" + step.key;
  auto makeKey = [&] {
    for (size_t cut = key.find('\\', 5); ; cut = key.find('\\', cut + 1)) {
      model[key.substr(0, cut)] = "";
      if (cut == std::string::npos) break;
    }
  };
  switch (step.kind) {
    case Step::Set:
      makeKey();
      for (const Value& v : step.values) model[key + "|" + v.name] = vt::test::ValueEntry(v.type, v.bytes.data(), v.bytes.size());
      break;
    case Step::DeleteValue: model.erase(key + "|" + step.name); break;
    case Step::MakeKey: makeKey(); break;
    case Step::DeleteKey:
      for (auto it = model.lower_bound(key); it != model.end() && it->first.compare(0, key.size(), key) == 0;) {
        char after = it->first.size() > key.size() ? it->first[key.size()] : '\0';
        if (after == '\0' || after == '\\' || after == '|') it = model.erase(it);
        else ++it;
      }
      break;
    case Step::Flush: break;
  }
}

// Runs one step through the device API; every step closes what it opened,
// which commits it. False when the flush of a Flush step failed.
bool RunStep(const Step& step) {
  const std::u16string key = Wide(step.key);
  HKEY handle = nullptr;
  switch (step.kind) {
    case Step::Set:
      if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr) !=
          ERROR_SUCCESS)
        return false;
      for (const Value& v : step.values)
        RegSetValueExW(handle, Wide(v.name).c_str(), 0, v.type, v.bytes.data(), static_cast<DWORD>(v.bytes.size()));
      return RegCloseKey(handle) == ERROR_SUCCESS;
    case Step::DeleteValue:
      if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS, &handle) != ERROR_SUCCESS) return true;
      RegDeleteValueW(handle, Wide(step.name).c_str());
      return RegCloseKey(handle) == ERROR_SUCCESS;
    case Step::MakeKey:
      if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr) !=
          ERROR_SUCCESS)
        return false;
      return RegCloseKey(handle) == ERROR_SUCCESS;
    case Step::DeleteKey: {
      const std::u16string parent = key.substr(0, key.rfind(u'\\'));
      if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, parent.c_str(), 0, KEY_ALL_ACCESS, &handle) != ERROR_SUCCESS) return true;
      RegDeleteKeyW(handle, key.substr(key.rfind(u'\\') + 1).c_str());
      return RegCloseKey(handle) == ERROR_SUCCESS;
    }
    case Step::Flush: return RegFlushKey(HKEY_LOCAL_MACHINE) == ERROR_SUCCESS;
  }
  return false;
}

// One trial: the steps it ran, and what went wrong (empty when nothing did).
struct TrialResult {
  std::string failure;
  std::string steps;
  size_t operations = 0;   // recorded by the file layer
  bool pastFlush = false;  // the hive came back with steps after its last flush
};

// What a recovered hive has that no state from `first` to `last` explains.
std::string Diagnose(const HiveSnapshot& now, const std::vector<HiveSnapshot>& states, size_t first, size_t last) {
  for (const auto& [entry, value] : now) {
    bool ever = false;
    for (const HiveSnapshot& state : states) {
      auto it = state.find(entry);
      ever = ever || (it != state.end() && it->second == value);
    }
    if (!ever) return entry + " holds what it never held (half written, or never made): " + value.substr(0, 80);
  }
  for (const auto& [entry, value] : states[first]) {
    bool kept = true;
    for (size_t k = first; k <= last; ++k) {
      auto it = states[k].find(entry);
      kept = kept && it != states[k].end() && it->second == value;
    }
    auto it = now.find(entry);
    if (kept && (it == now.end() || it->second != value)) return entry + " was flushed and is lost";
  }
  return "a mix of states the writer went through, not one of them";
}

TrialResult RunTrial(unsigned seed) {
  std::mt19937 random(seed);
  TrialResult result;
  const std::string dir = fs::canonical(vt::test::MakeTempDevice({}, vt::test::MemoryTempFolder())).string();
  const std::string rebuilt = vt::test::MakeTempDevice({}, vt::test::MemoryTempFolder());
  struct Folders {
    const std::string &dir, &rebuilt;
    ~Folders() {
      std::string ignored;
      vt::AttachDevice(dir, ignored);  // let go of the rebuilt hive before removing it
      vt::test::RemoveTree(rebuilt);
      vt::test::RemoveTree(dir);
    }
  } removedAtTheEnd{dir, rebuilt};
  std::string error;
  if (!vt::AttachDevice(dir, error)) return {"cannot attach: " + error, {}};

  // The registry before the trial, flushed: the first state.
  HiveSnapshot model;
  std::vector<Step> steps;
  for (const char* key : kKeys) {
    Step step;
    step.key = key;
    step.values = {RandomValue(random), RandomValue(random)};
    steps.push_back(step);
  }
  steps.emplace_back().kind = Step::Flush;
  for (const Step& step : steps) {
    RunStep(step);
    ApplyToModel(step, model);
  }

  vt::test::PowerCutDisk disk;
  for (const char* file : {"/registry.db", "/registry.db-wal"})
    if (fs::exists(dir + file)) disk.Seed(dir + file, ReadHostFile(dir + file));
  std::vector<HiveSnapshot> states{model};
  std::vector<size_t> startedAt;     // operations recorded before each step began
  std::vector<size_t> endedAt;       // and when it returned
  std::vector<size_t> flushedBy;     // the step index + 1 of each flush that returned, by position
  std::vector<size_t> flushedAt;
  steps = RandomSteps(random);
  vt::test::RecordHiveFiles(&disk, dir);
  for (size_t i = 0; i < steps.size(); ++i) {
    startedAt.push_back(disk.Operations());
    const bool done = RunStep(steps[i]);
    endedAt.push_back(disk.Operations());
    ApplyToModel(steps[i], model);
    states.push_back(model);
    if (steps[i].kind == Step::Flush && done) {
      flushedBy.push_back(i + 1);
      flushedAt.push_back(disk.Operations());
    }
  }
  vt::test::RecordHiveFiles(nullptr, {});
  for (size_t i = 0; i < steps.size(); ++i) result.steps += std::to_string(i + 1) + ". " + steps[i].Describe() + "\n";

  result.operations = disk.Operations();
  const size_t cut = std::uniform_int_distribution<size_t>(0, disk.Operations())(random);
  for (const auto& [path, bytes] : disk.AfterCut(cut, random)) WriteHostFile(rebuilt + path.substr(dir.size()), bytes);
  // The states the hive may be in: from the last flush that returned before
  // the cut to the last step that wrote before it, or that needed no write
  // and returned before it.
  size_t first = 0, last = 0;
  for (size_t k = 0; k < flushedAt.size(); ++k)
    if (flushedAt[k] <= cut) first = flushedBy[k];
  for (size_t i = 0; i < steps.size(); ++i)
    if (startedAt[i] < cut || endedAt[i] <= cut) last = i + 1;
  const std::string where = "cut after operation " + std::to_string(cut) + " of " +
                            std::to_string(disk.Operations()) + "; states " + std::to_string(first) + " to " +
                            std::to_string(last) + " allowed\n";

  std::optional<HiveSnapshot> now = vt::test::TakeHiveSnapshot(rebuilt, error);
  if (!now) {
    result.failure = "the hive does not open: " + error + "; " + where;
  } else {
    bool matched = false;
    for (size_t k = first; k <= last && !matched; ++k) {
      matched = *now == states[k];
      result.pastFlush = matched && states[k] != states[first];
    }
    if (!matched) result.failure = Diagnose(*now, states, first, last) + "; " + where;
  }
  return result;
}

class PowerCutRegistry : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { vt::test::InstallPowerCutVfs(); }
};

TEST_P(PowerCutRegistry, FlushedChangesSurviveAndNothingIsHalfWritten) {
  const unsigned each = static_cast<unsigned>((TotalTrials() + kShards - 1) / kShards);
  size_t operations = 0, pastFlush = 0;
  for (unsigned t = 0; t < each; ++t) {
    const unsigned seed = FirstSeed() + static_cast<unsigned>(GetParam()) * each + t;
    TrialResult trial = RunTrial(seed);
    ASSERT_EQ(trial.failure, "") << "VT_POWER_CUT_SEED=" << seed << " VT_POWER_CUT_TRIALS=1 repeats it; steps:\n"
                                 << trial.steps;
    operations += trial.operations;
    pastFlush += trial.pastFlush;
  }
  std::cout << "power cut trials: " << each << ", " << operations / each << " file operations each on average; "
            << pastFlush << " came back with unflushed steps kept\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, PowerCutRegistry, ::testing::Range(0, kShards));

// The trials would prove nothing if they could not see a loss: a hive that is
// never synced loses flushed changes to them.
TEST(PowerCutRegistryCheck, AHiveThatIsNeverSyncedFailsTheTrials) {
  vt::test::InstallPowerCutVfs();
  vt::SetHiveSynced(false);
  int failed = 0;
  for (unsigned t = 0; t < 50; ++t) failed += !RunTrial(FirstSeed() + t).failure.empty();
  vt::SetHiveSynced(true);
  EXPECT_GT(failed, 0);
}

}  // namespace
