// VantaloOptions end to end: the Today item key before and after, the
// events in their order, and the exit code.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "device_fixture.h"
#include "vt/windows.h"

namespace {

using Json = nlohmann::json;

// Runs VantaloOptions as a child process on a prepared device folder and compares the registry,
// the reported events and the exit code with what is expected. A test first writes the Today
// item's values; the program then gets the device folder and an optional script of answers through
// environment variables. Its standard output is one JSON event per line, which Run parses and
// Describe shortens so that a whole sequence compares as a list of words. Value reads the registry
// back from the test process afterwards.
constexpr const char16_t* kTodayItemKey = u"SOFTWARE\\Microsoft\\Today\\Items\\Vantalo";
// Describe and the box checks compare the full text, so any change of wording in the program has
// to be repeated here.
constexpr const char* kQuestion =
    "Vantalo is disabled! Options can't be changed if Vantalo is not enabled! Do you want to enable Vantalo?";
constexpr const char* kNotInstalled = "Vantalo is not installed correctly! Please reinstall Vantalo!";

// A failed read becomes nullopt, which keeps a missing value apart from a stored 0.
std::optional<DWORD> Value(const char16_t* name) {
  DWORD value = 0;
  if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, name, &value))) return std::nullopt;
  return value;
}

class Launcher : public vt::test::DeviceTest {
 protected:
  struct Outcome {
    int exitCode;
    std::vector<Json> events;
  };

  // Returns the exit code and the parsed events. With an empty script VANTALO_SCRIPT stays unset;
  // otherwise the text is written to script.txt in the device folder first.
  Outcome Run(const std::string& script) {
    std::vector<std::string> env{"VANTALO_DEVICE=" + dir_};
    if (!script.empty()) {
      std::string path = dir_ + "/script.txt";
      // The temporary stream closes at the end of this statement, so the script is complete on
      // disk before the program starts.
      std::ofstream(path, std::ios::binary | std::ios::trunc) << script;
      env.push_back("VANTALO_SCRIPT=" + path);
    }
    vt::test::RunResult r = vt::test::RunTool("VantaloOptions", {}, env);
    Outcome outcome{r.exitCode, {}};
    std::istringstream lines(r.out);
    // A line that is not JSON makes parse throw, which fails the test.
    for (std::string line; std::getline(lines, line);) outcome.events.push_back(Json::parse(line));
    EXPECT_EQ(r.err, "");
    return outcome;
  }
};

// What an event says, in one short word list: its kind and what matters of it.
std::string Describe(const Json& e) {
  std::string kind = e["event"];
  if (kind == "message-box") {
    return std::string(e["text"] == kQuestion ? "question" : e["text"] == kNotInstalled ? "not-installed" : "other") +
           ":" + std::string(e["answer"]);
  }
  if (kind == "broadcast") return "broadcast:" + std::string(e["message"]) + "/" + std::string(e["wparam"]);
  if (kind == "sleep") return "sleep:" + std::to_string(int(e["ms"]));
  if (kind == "exit") return "exit:" + std::to_string(int(e["code"]));
  // Other kinds appear by name alone, so an unexpected event, such as an error, still breaks the
  // comparison of the sequence.
  return kind;
}

TEST_F(Launcher, EnablesTheItemAndRequestsTheOptions) {
  // One row per starting state. A successful run adds bit 0x200 and keeps the others: 0x20 becomes
  // 0x220, 0x1 becomes 0x201, and 0x220 stays. Enabling is not undone when the flags then prove
  // missing, so that row ends with Enabled at 1 and exit code 1.
  struct Case {
    const char* name;
    std::optional<DWORD> enabled, flags;  // before; nullopt: missing
    const char* script;
    std::optional<DWORD> enabledAfter, flagsAfter;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"enabled", 1, 0x20, "", 1, 0x220, {"exit:0"}},
      {"already requested", 1, 0x220, "", 1, 0x220, {"exit:0"}},
      {"enable on yes", 0, 0x20, "answer yes\n", 1, 0x220,
       {"question:yes", "broadcast:0x0000001a/0x000000f2", "sleep:3000", "exit:0"}},
      {"declined", 0, 0x20, "answer no\n", 0, 0x20, {"question:no", "exit:1"}},
      {"no flags after enabling", 0, std::nullopt, "answer yes\n", 1, std::nullopt,
       {"question:yes", "broadcast:0x0000001a/0x000000f2", "sleep:3000", "not-installed:ok", "exit:1"}},
      {"no item key", std::nullopt, std::nullopt, "", std::nullopt, std::nullopt, {"not-installed:ok", "exit:1"}},
      {"no enabled value", std::nullopt, 0x20, "", std::nullopt, 0x20, {"not-installed:ok", "exit:1"}},
      // Without an answer the question takes its first button, Yes.
      {"unanswered", 0, 0x1, "wait 1\n", 1, 0x201,
       {"question:yes", "broadcast:0x0000001a/0x000000f2", "sleep:3000", "exit:0"}},
  };
  for (const Case& c : cases) {
    HKEY software = nullptr;
    RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Today\\Items", 0, KEY_ALL_ACCESS, &software);
    if (software) {
      // Deletes the whole item key, so that a value left by the previous row cannot pass for one
      // this row declares missing.
      RegDeleteKeyW(software, u"Vantalo");
      RegCloseKey(software);
    }
    // A nullopt writes nothing; with both missing, the item key itself stays absent.
    if (c.enabled) RegistrySetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, u"Enabled", *c.enabled);
    if (c.flags) RegistrySetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, u"Flags", *c.flags);

    Outcome outcome = Run(c.script);
    std::vector<std::string> events;
    for (const Json& e : outcome.events) events.push_back(Describe(e));
    EXPECT_EQ(events, c.events) << c.name;
    // The last expected event also determines the expected process exit code, so the reported and
    // the real code must agree.
    EXPECT_EQ(outcome.exitCode, c.events.back() == "exit:0" ? 0 : 1) << c.name;
    EXPECT_EQ(Value(u"Enabled"), c.enabledAfter) << c.name;
    EXPECT_EQ(Value(u"Flags"), c.flagsAfter) << c.name;
  }
}

TEST_F(Launcher, MessageBoxEventsCarryTheBoxAsShown) {
  // Flags is left out on purpose: after the answer yes the run goes on to the second box, the
  // not-installed notice.
  RegistrySetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, u"Enabled", 0);
  Outcome outcome = Run("answer yes\n");
  ASSERT_FALSE(outcome.events.empty());
  // Compares the entire object, so an extra or missing field fails too. The parentheses keep the
  // macro from splitting the braces at their commas.
  EXPECT_EQ(outcome.events.front(), (Json{{"event", "message-box"},
                                          {"owner", nullptr},
                                          {"text", kQuestion},
                                          {"caption", "Vantalo"},
                                          {"buttons", "yesno"},
                                          {"topmost", true},
                                          {"answer", "yes"},
                                          {"queued", true}}));
  // The item is enabled but not installed right: the notice has OK only.
  std::vector<Json> boxes;
  for (const Json& e : outcome.events)
    if (e["event"] == "message-box") boxes.push_back(e);
  // Must be an ASSERT, because the lines below index boxes[1].
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1]["text"], kNotInstalled);
  EXPECT_EQ(boxes[1]["buttons"], "ok");
  EXPECT_EQ(boxes[1]["topmost"], true);
}

TEST_F(Launcher, AnAnswerTheBoxDoesNotOfferIsReported) {
  RegistrySetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, u"Enabled", 0);
  RegistrySetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, u"Flags", 0);
  Outcome outcome = Run("answer ok\n");
  ASSERT_GE(outcome.events.size(), 2u);
  EXPECT_EQ(outcome.events[0]["event"], "error");
  EXPECT_EQ(outcome.events[0]["line"], 1);
  EXPECT_EQ(outcome.events[1]["answer"], "yes");
  EXPECT_EQ(outcome.events[1]["queued"], false);
}

// The programs' main: a device folder that is not there, or a script that
// cannot be read, ends the run before the program starts.
TEST_F(Launcher, MissingDeviceOrScriptEndsBeforeTheProgram) {
  struct Case {
    std::string device;
    std::string script;
    // A missing device gives 1, an unreadable script 2.
    int exitCode;
  };
  const Case cases[] = {
      /* device                 script                    exit */
      {dir_ + "/missing", "", 1},
      {dir_, dir_ + "/missing.txt", 2},
      {dir_, dir_, 2},  // a folder is no script
  };
  // With these values a program that did start would set 0x200 in Flags, so finding 0 afterwards
  // proves that it never ran.
  RegistrySetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, u"Enabled", 1);
  RegistrySetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, u"Flags", 0);
  for (const Case& c : cases) {
    std::vector<std::string> env{"VANTALO_DEVICE=" + c.device};
    if (!c.script.empty()) env.push_back("VANTALO_SCRIPT=" + c.script);
    vt::test::RunResult r = vt::test::RunTool("VantaloOptions", {}, env);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.device << " " << c.script;
    // Not even an exit event is written; the reason goes to standard error alone.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
    EXPECT_EQ(Value(u"Flags"), 0u);
  }
}

}  // namespace
