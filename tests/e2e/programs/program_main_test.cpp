// The programs' main() of platform/winmain: the command line (only --help is
// taken), and a device that cannot be used, each said on one line of stderr.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "device_fixture.h"

namespace vt::test {
namespace {

constexpr const char* kTodayKey = "HKLM\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo";
constexpr const char* kPrograms[] = {"VTScreenSaver", "VantaloOptions"};

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class ProgramMainTest : public ToolDeviceTest {
 protected:
  void SetUp() override {
    ToolDeviceTest::SetUp();
    Init();
    // An empty script ends a run at once, so that a program that ran by
    // mistake cannot keep the test waiting.
    std::ofstream(dir_ + "/empty.script");
  }
  RunResult Program(const char* program, const std::vector<std::string>& args) {
    return RunTool(program, args, {"VANTALO_DEVICE=" + dir_, "VANTALO_SCRIPT=" + dir_ + "/empty.script"});
  }
  std::string Flags() { return Vantalo({"reg", "get", kTodayKey, "Flags"}).out; }
};

TEST_F(ProgramMainTest, HelpPrintsTheUsageAndOtherArgumentsAreRefusedTouchingNothing) {
  const std::string flags = Flags();
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    RunResult help = Program(program, {"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_EQ(help.out.rfind(std::string("Usage: ") + program + " [--help]\n", 0), 0u) << help.out;
    for (const char* word : {"VANTALO_DEVICE", "VANTALO_SCRIPT"}) EXPECT_NE(help.out.find(word), std::string::npos);
    EXPECT_EQ(help.out.find("\"event\""), std::string::npos) << "the program ran: " << help.out;

    for (const std::vector<std::string>& args : {std::vector<std::string>{"--frob"}, {"now"}, {"--help", "x"}}) {
      RunResult refused = Program(program, args);
      EXPECT_EQ(refused.exitCode, 2) << args[0];
      EXPECT_EQ(refused.out, "");
      EXPECT_EQ(Count(refused.err, "\n"), 1u) << refused.err;
      EXPECT_NE(refused.err.find("'" + args[0] + "'"), std::string::npos) << refused.err;
    }
  }
  EXPECT_EQ(Flags(), flags);  // the launcher's request bit was not set
}

TEST_F(ProgramMainTest, ADeviceThatCannotBeUsedIsSaidOnceWithItsWayOut) {
  const struct {
    const char* what;
    std::string profile;  // device.json, or empty to keep it
    bool damageRegistry;
    const char* says;
  } cases[] = {
      // what               device.json                      registry damaged  the error line says
      {"wrong field type", R"({"dpi": "96"})", false, "\"dpi\" must be a whole number"},
      {"not an object", "[1]", false, "is not a JSON object"},
      {"damaged registry", "", true, "init --reset-registry"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveTree(dir_);
    dir_ = MakeTempDevice();
    Init();
    if (!c.profile.empty()) std::ofstream(dir_ + "/device.json", std::ios::trunc) << c.profile;
    if (c.damageRegistry) std::ofstream(dir_ + "/registry.db", std::ios::trunc) << std::string(4096, 'x');
    std::ofstream(dir_ + "/empty.script");
    for (const char* program : kPrograms) {
      RunResult r = Program(program, {});
      EXPECT_EQ(r.exitCode, 1) << program;
      EXPECT_EQ(r.out, "") << program;
      EXPECT_EQ(Count(r.err, "\n"), 1u) << r.err;
      EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
      EXPECT_EQ(Count(r.err, "`vantalo"), 1u) << r.err;  // the way out, once
    }
  }
}

}  // namespace
}  // namespace vt::test
