// A device from `vantalo init` and `vantalo options` runs on it: the harness of
// the end-to-end tests of the options dialog and its pages.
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

inline Json Control(const Json& page, int id) {
  if (!page.is_object()) return nullptr;
  for (const Json& c : page["controls"])
    if (c["id"] == id) return c;
  return nullptr;
}

// What one run of `vantalo options` printed, one event a line.
struct ToolRun {
  int exitCode;
  std::vector<Json> events;
  std::string err;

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
  // The n-th dump of a page.
  Json Page(const std::string& name, size_t n = 0) const {
    for (const Json& e : Of("dump"))
      if (e.value("page", "") == name && n-- == 0) return e;
    return nullptr;
  }
  Json Dialog() const {
    for (const Json& e : Of("dump"))
      if (e.contains("dialog")) return e["dialog"];
    return nullptr;
  }
  // A control in the first dump of its page.
  Json Control(const std::string& page, int id) const { return vt::test::Control(Page(page), id); }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const Json& e : Of("message-box")) out.push_back(e["text"]);
    return out;
  }
  // The person's view: boxes and browsers in order.
  std::vector<std::string> Popups() const {
    std::vector<std::string> out;
    for (const Json& e : events) {
      if (e["event"] == "message-box")
        out.push_back("box " + e["text"].get<std::string>() + " [" + e["buttons"].get<std::string>() + "]");
      if (e["event"] == "file-browser")
        out.push_back("browse " + e["title"].get<std::string>() + " | " + e["initialDir"].get<std::string>());
    }
    return out;
  }
  // The host calls other than LanguageString, as "Name(args)=result".
  std::vector<std::string> HostCalls() const {
    std::vector<std::string> out;
    for (const Json& e : Of("host"))
      if (e["call"] != "LanguageString")
        out.push_back(e["call"].get<std::string>() + e["args"].dump() + "=" + e["result"].dump());
    return out;
  }
  std::vector<Json> HostCalls(const std::string& call) const {
    std::vector<Json> out;
    for (const Json& e : Of("host"))
      if (e["call"] == call) out.push_back(e);
    return out;
  }
};

class OptionsCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = MakeTempDevice();
    dir_ = base_ + "/device";
  }
  void TearDown() override { RemoveTree(base_); }

  void Init(std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"--device", dir_, "init"});
    RunResult r = RunTool("vantalo", args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  ToolRun Options(const std::string& script, std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"--device", dir_, "options", "--script", "-"});
    RunResult r = RunTool("vantalo", args, {}, script);
    ToolRun run{r.exitCode, {}, r.err};
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      Json event = Json::parse(line, nullptr, false);
      EXPECT_FALSE(event.is_discarded()) << "not JSON: " << line;
      run.events.push_back(event);
    }
    return run;
  }
  // `vantalo reg get` as printed, empty when the value is missing.
  std::string RegOutput(const std::string& key, const std::string& name) {
    return RunTool("vantalo", {"--device", dir_, "reg", "get", key, name}).out;
  }
  std::string Reg(const std::string& key, const std::string& name) {
    std::string out = RegOutput(key, name);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  std::string Reg(const std::string& name) { return Reg(kTodayKey, name); }
  void SetReg(const std::string& key, const std::string& name, const std::string& value) {
    ASSERT_EQ(RunTool("vantalo", {"--device", dir_, "reg", "set", key, name, value}).exitCode, 0);
  }
  void SetReg(const std::string& name, const std::string& value) { SetReg(kTodayKey, name, value); }

  std::string base_, dir_;
};

}  // namespace vt::test
