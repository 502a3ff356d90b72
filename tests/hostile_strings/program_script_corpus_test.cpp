// The seeds of the programs' script fuzz target (tests/malformed/
// program_script) run by both programs: every bad line is an error event with
// its line number, the program still ends with its exit event, and the
// process exits with that code.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "device_fixture.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

TEST(ProgramScriptCorpus, BothProgramsReportBadLinesAndEndCleanly) {
  const std::string device = MakeTempDevice();
  ASSERT_EQ(RunTool("vantalo", {"--device", device, "init"}).exitCode, 0);
  for (const auto& entry : fs::directory_iterator(fs::path(VT_SOURCE_DIR) / "tests/malformed/program_script")) {
    for (const char* program : {"VTScreenSaver", "VantaloOptions"}) {
      SCOPED_TRACE(entry.path().filename().string() + " in " + program);
      RunResult run = RunTool(program, {}, {"VANTALO_DEVICE=" + device, "VANTALO_SCRIPT=" + entry.path().string()});
      std::istringstream lines(run.out);
      Json last;
      for (std::string line; std::getline(lines, line);) {
        last = Json::parse(line, nullptr, false);
        ASSERT_TRUE(last.is_object()) << line;
        if (last["event"] == "error") {
          EXPECT_TRUE(last["line"].is_number()) << line;
          EXPECT_TRUE(last["message"].is_string()) << line;
        }
      }
      ASSERT_TRUE(last.is_object()) << run.err;
      EXPECT_EQ(last["event"], "exit");
      EXPECT_EQ(last["code"], run.exitCode);
    }
  }
  RemoveTree(device);
}

}  // namespace
}  // namespace vt::test
