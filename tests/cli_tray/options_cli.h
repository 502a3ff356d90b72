// A device from `vantalo init` and `vantalo options` runs on it, for the
// end-to-end tests of single pages.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "device_fixture.h"

namespace vt::test {

using Json = nlohmann::json;

inline constexpr const char* kTodayKey = "HKLM\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo";

// What one `vantalo options` run gave back. The events keep the order in which the tool printed
// them, and the helpers below copy out the ones a test asks for.
struct ToolRun {
  int exitCode;
  std::vector<Json> events;
  std::string err;

  // An event without an "event" member counts as kind "", so it is passed over and does not throw.
  std::vector<Json> Of(const std::string& kind) const {
    std::vector<Json> out;
    for (const Json& e : events)
      if (e.value("event", "") == kind) out.push_back(e);
    return out;
  }
  // The dumps of a page, in order.
  std::vector<Json> Pages(const std::string& name) const {
    std::vector<Json> out;
    for (const Json& e : Of("dump"))
      if (e.value("page", "") == name) out.push_back(e);
    return out;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const Json& e : Of("message-box")) out.push_back(e["text"]);
    return out;
  }
};

// Gives null for an id the page does not have. Indexing that null gives null again, so a check
// such as Control(page, id)["text"] fails as unequal instead of crashing.
inline Json Control(const Json& page, int id) {
  for (const Json& c : page["controls"])
    if (c["id"] == id) return c;
  return nullptr;
}

class OptionsCliTest : public ::testing::Test {
 protected:
  // Only builds the path; the device itself is made when a test calls Init. TearDown removes base_
  // and with it everything below.
  void SetUp() override {
    base_ = MakeTempDevice();
    dir_ = base_ + "/device";
  }
  void TearDown() override { RemoveTree(base_); }

  // Extra arguments end up behind "init", because the fixed ones are inserted at the front.
  void Init(std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"--device", dir_, "init"});
    RunResult r = RunTool("vantalo", args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  // Runs the script and reads the output as one JSON event per line. The exit code is handed back
  // unchecked, so each test asserts it first.
  ToolRun Options(const std::string& script) {
    RunResult r = RunTool("vantalo", {"--device", dir_, "options", "--script", "-"}, {}, script);
    ToolRun run{r.exitCode, {}, r.err};
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      // The false turns parse exceptions off: a bad line becomes a discarded value, and the check
      // below can show its text.
      Json event = Json::parse(line, nullptr, false);
      EXPECT_FALSE(event.is_discarded()) << "not JSON: " << line;
      run.events.push_back(event);
    }
    return run;
  }
  std::string Reg(const std::string& key, const std::string& name) {
    RunResult r = RunTool("vantalo", {"--device", dir_, "reg", "get", key, name});
    // Cuts the trailing newlines: for "abc\n" the last other character is at 2, so 3 are kept.
    // Output of newlines alone gives npos, and npos + 1 is 0, hence "". A failed lookup stays
    // distinct from an empty value.
    return r.exitCode == 0 ? r.out.substr(0, r.out.find_last_not_of('\n') + 1) : "<missing>";
  }
  std::string Reg(const std::string& name) { return Reg(kTodayKey, name); }
  void SetReg(const std::string& key, const std::string& name, const std::string& value) {
    ASSERT_EQ(RunTool("vantalo", {"--device", dir_, "reg", "set", key, name, value}).exitCode, 0);
  }
  void SetReg(const std::string& name, const std::string& value) { SetReg(kTodayKey, name, value); }
  std::string base_, dir_;
};

}  // namespace vt::test
