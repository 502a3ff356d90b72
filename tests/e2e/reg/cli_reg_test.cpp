// `vantalo reg` end to end: output formats, JSON listing, exit codes.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "device_fixture.h"

namespace {

// Runs the registry command as a separate process per step and judges its exit code, stdout and
// stderr, so a value read back has really gone through the device's storage. SetUp makes a device
// folder per test and TearDown removes it; Reg puts the device option and the subcommand in front
// of the words a test gives. No init is run, so a test finds only the keys it has set itself.
class CliRegTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = vt::test::MakeTempDevice(); }
  void TearDown() override { vt::test::RemoveTree(dir_); }
  vt::test::RunResult Reg(std::vector<std::string> args) {
    // The vector is taken by value, so the caller's words stay as they are: {"get", key, "v"} runs
    // as --device DIR reg get key v.
    args.insert(args.begin(), {"--device", dir_, "reg"});
    return vt::test::RunTool("vantalo", args);
  }
  std::string dir_;
};

constexpr const char* kItem = "HKLM\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo";

TEST_F(CliRegTest, EveryTypeRoundTripsThroughSetAndGet) {
  struct Case {
    const char* set;
    const char* get;
  };
  // Shows which spellings are normalised: a dword comes back as eight lowercase digits, so 1e
  // gives 0000001e, and binary comes back in lowercase. Only the first colon ends the type, so
  // text may hold more of them.
  const Case cases[] = {
      /* set                        get */
      {"dword:1e", "dword:0000001e"},
      {"dword:0xFFFFFFFF", "dword:ffffffff"},
      {"string:\\Windows\\Vantalo\\default.xml", "string:\\Windows\\Vantalo\\default.xml"},
      {"string:", "string:"},
      {"string:Отображать: a:b", "string:Отображать: a:b"},
      {"expand:%windir%\\x", "expand:%windir%\\x"},
      {"multi:A|B", "multi:A|B"},
      {"multi:one", "multi:one"},
      {"binary:0A0bff", "binary:0a0bff"},
      {"binary:", "binary:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    auto set = Reg({"set", kItem, "Value", c.set});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(set.out, "");
    // Reads back under the long root name and in other letter case, so the lookup must ignore case
    // and treat both root names as one.
    auto get = Reg({"get", "hkey_local_machine\\software\\MICROSOFT\\today\\items\\vantalo", "VALUE"});
    ASSERT_EQ(get.exitCode, 0) << get.err;
    EXPECT_EQ(get.out, std::string(c.get) + "\n");
  }
}

TEST_F(CliRegTest, ListPrintsValuesAndSubkeysInOrder) {
  for (auto [name, data] : std::vector<std::pair<const char*, const char*>>{
           {"Flags", "dword:0000001e"}, {"ThemeFile", "string:\\t.xml"}, {"Path", "expand:%x%"},
           {"List", "multi:a|b"}, {"Raw", "binary:00ff"}, {"", "string:default"}}) {
    ASSERT_EQ(Reg({"set", kItem, name, data}).exitCode, 0);
  }
  // Zeta is created before Alpha so that a sorted listing would fail: subkeys are expected in the
  // order of their creation.
  ASSERT_EQ(Reg({"set", std::string(kItem) + "\\Zeta", "x", "dword:0"}).exitCode, 0);
  ASSERT_EQ(Reg({"set", std::string(kItem) + "\\Alpha", "x", "dword:0"}).exitCode, 0);
  auto list = Reg({"list", kItem});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(list.out.find('\n'), list.out.size() - 1) << "one line";
  auto expected = nlohmann::json::parse(R"({"key":"HKLM\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo","values":[
      {"name":"Flags","type":"dword","value":30},
      {"name":"ThemeFile","type":"string","value":"\\t.xml"},
      {"name":"Path","type":"expand","value":"%x%"},
      {"name":"List","type":"multi","value":["a","b"]},
      {"name":"Raw","type":"binary","value":"00ff"},
      {"name":"","type":"string","value":"default"}],
    "subkeys":["Zeta","Alpha"]})");
  // JSON objects compare equal whatever their key order, but arrays do not, so this checks the
  // order of values and subkeys. The dword 0x1e is listed as the number 30.
  EXPECT_EQ(nlohmann::json::parse(list.out), expected) << list.out;
}

TEST_F(CliRegTest, DeleteTakesAValueOrTheWholeKey) {
  ASSERT_EQ(Reg({"set", "HKCU\\A\\B\\C", "v", "dword:1"}).exitCode, 0);
  ASSERT_EQ(Reg({"set", "HKCU\\A", "w", "dword:2"}).exitCode, 0);
  EXPECT_EQ(Reg({"delete", "HKCU\\A", "w"}).exitCode, 0);
  EXPECT_EQ(Reg({"get", "HKCU\\A", "w"}).exitCode, 1);
  // Without a value name the whole key goes, and B and C under it go too. The root stays and lists
  // as empty.
  EXPECT_EQ(Reg({"delete", "HKEY_CURRENT_USER\\a"}).exitCode, 0);
  auto gone = Reg({"list", "HKCU\\A\\B\\C"});
  EXPECT_EQ(gone.exitCode, 1);
  EXPECT_EQ(Reg({"list", "HKCU"}).out, "{\"key\":\"HKCU\",\"values\":[],\"subkeys\":[]}\n");
}

TEST_F(CliRegTest, FailuresAndBadUsageExitWithOneLineOnStderr) {
  ASSERT_EQ(Reg({"set", "HKU\\K", "v", "dword:1"}).exitCode, 0);
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  // Exit code 1 means that a well-formed request found nothing; 2 means that the words themselves
  // are wrong, as with nine hex digits for a dword or an odd number of them for binary.
  const Case cases[] = {
      /* arguments                                       exit */
      {{"get", "HKU\\K", "missing"}, 1},
      {{"get", "HKU\\Nothing", "v"}, 1},
      {{"list", "HKU\\Nothing"}, 1},
      {{"delete", "HKU\\K", "missing"}, 1},
      {{"delete", "HKU\\Nothing"}, 1},
      {{"get", "HKXX\\K", "v"}, 2},
      {{"set", "HKU\\K", "v", "dword:xyz"}, 2},
      {{"set", "HKU\\K", "v", "dword:123456789"}, 2},
      {{"set", "HKU\\K", "v", "binary:abc"}, 2},
      {{"set", "HKU\\K", "v", "multi:a||b"}, 2},
      {{"set", "HKU\\K", "v", "qword:1"}, 2},
      {{"set", "HKU\\K", "v"}, 2},
      {{"delete", "HKU"}, 2},
      {{"list", "HKU\\K\\\\L"}, 2},
      {{"frobnicate"}, 2},
  };
  for (const Case& c : cases) {
    auto run = Reg(c.args);
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(run.out, "");
    // Must come before the next check: on empty text find gives npos and size() - 1 wraps round to
    // the same number, so the two would compare equal.
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
  EXPECT_EQ(Reg({"get", "HKU\\K", "v"}).out, "dword:00000001\n") << "failed sets changed nothing";
  for (const char* command : {"get", "set", "delete", "list"}) {
    auto help = Reg({command, "--help"});
    EXPECT_EQ(help.exitCode, 0) << command;
    EXPECT_NE(help.out.find("KEY"), std::string::npos) << command;
  }
}

}  // namespace
