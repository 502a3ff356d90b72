// The "Omap" and "Omap Apps" pages through `vantalo options` scripts, as a
// person at the device sees them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "options_cli.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vt::test::Control;
using vt::test::Json;
using vt::test::ToolRun;

// Drives the two processor pages by control number. Speeds are handled as positions in a list of
// 45, so a script's "select 1014 39" means 247 MHz; the full list stands in
// TheHostsIndexesMatchTheSpeedTable.
class OmapCli : public vt::test::OptionsCliTest {
 protected:
  // Hides the base version in order to default to a device with an Omap processor. Tests that pass
  // their own arguments still get the registry value below.
  void Init(std::vector<std::string> args = {"--omap"}) {
    OptionsCliTest::Init(args);
    // The scaler warns on a device without it; these scripts are about the page.
    SetReg("HKLM\\System\\GWE", "ActivityEvent", "string:PowerManager/ActivityTimer");
  }
  // A value that is missing or of another type is recorded as a failure. The length check then
  // returns 0 for texts of up to six characters, which would otherwise make std::stoul throw.
  unsigned long RegDword(const std::string& name) {
    std::string value = Reg(name);
    EXPECT_EQ(value.rfind("dword:", 0), 0u) << name << ": " << value;
    return value.size() > 6 ? std::stoul(value.substr(6), nullptr, 16) : 0;
  }
};

TEST_F(OmapCli, SpeedListsReadFrom69To312) {
  Init();
  ToolRun run = Options("tab Omap\ndump Omap\ndump Omap Apps\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Json page = run.Page("Omap");
  // Stops here if the page was not dumped, before controls are looked up in it.
  ASSERT_TRUE(page.is_object());
  for (int list : {1014, 1016, 1018}) {
    std::vector<std::string> items = Control(page, list)["items"];
    ASSERT_EQ(items.size(), 45u) << list;
    // Texts are padded to three characters, hence the space before 69.
    EXPECT_EQ(items.front(), " 69");
    EXPECT_EQ(items.back(), "312");
  }
  // The apps page takes its speed list from the same texts.
  std::vector<std::string> apps = Control(run.Page("Omap Apps"), 1079)["items"];
  ASSERT_EQ(apps.size(), 45u);
  EXPECT_EQ(apps.front(), " 69");
  EXPECT_EQ(apps.back(), "312");
}

TEST_F(OmapCli, SpeedChoicesWarnWhereTheyMakeNoSense) {
  Init();
  // Equal speeds are the interesting cases. 195 against an original of 195 passes for both the set
  // speed and the minimum, but a boost of 247 against a set speed of 247 warns, because boost must
  // be strictly higher.
  ToolRun run = Options(
      "tab Omap\n"
      "type 1021 195\n"
      "click 1011\n"       // Set CpuSpeed to: shows the speed list and the scaler box
      "select 1014 32\n"   // 182 < 195: warns
      "select 1014 34\n"   // 195: no warning
      "click 1068\n"       // CpuScaler: shows the minimum speed
      "select 1016 34\n"   // 195: no warning
      "select 1016 35\n"   // 201 > 195: warns
      "select 1014 39\n"   // 247
      "click 1069\n"       // Boost: shows the boost speed
      "select 1018 39\n"   // 247 <= 247: warns
      "select 1018 40\n"   // 260: no warning
      "dump Omap\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.BoxTexts(),
              ElementsAre("Overclocked value must not be lower than original cpuspeed! CpuScaler will be disabled "
                          "with this setting !",
                          "Min. value must be lower than original cpuspeed! CpuScaler will be disabled with this "
                          "setting !",
                          "Boost value should be higher than overclocked cpuspeed! Boost will have no effect with "
                          "this settings !"));
  for (const Json& box : run.Of("message-box")) {
    EXPECT_EQ(box["owner"], "page");
    EXPECT_EQ(box["page"], "Omap");
    EXPECT_EQ(box["caption"], "Vantalo");
    EXPECT_EQ(box["buttons"], "ok");
    EXPECT_EQ(box["topmost"], true);
  }
  // A warning only informs: the last choices stand.
  Json page = run.Page("Omap");
  EXPECT_EQ(Control(page, 1014)["selected"], 39);
  // Entry 35 (201 MHz) is the choice that drew the minimum-speed warning, and it is still
  // selected.
  EXPECT_EQ(Control(page, 1016)["selected"], 35);
  EXPECT_EQ(Control(page, 1018)["selected"], 40);
}

TEST_F(OmapCli, SpeedsAndDefaultsAreSavedAsTheirWords) {
  Init();
  ToolRun run = Options(
      "tab Omap\n"
      "type 1021 195\n"
      "click 1011\n"
      "select 1014 39\n"  // 247 MHz
      "ok\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Two 7-bit speed codes packed together: 0x3C for the original 195 MHz shifted left by 7 is
  // 0x1E00, plus 0x4C for 247 MHz gives 0x1E4C.
  EXPECT_EQ(Reg("OmapClockSet"), "dword:00001e4c");
  // Box 1068 was never tapped in this script, yet both scaler words are written, with default
  // values.
  EXPECT_EQ(Reg("AutoScaleSet"), "dword:684e9911");
  EXPECT_EQ(Reg("AutoScaleSet0"), "dword:00005a32");
  EXPECT_EQ(RegDword("Flags") & 0x20, 0x20ul);
  EXPECT_EQ(RegDword("Flags2") & 0x200, 0ul);

  // The next opening shows what was saved, decoded through the host.
  ToolRun again = Options("tab Omap\ndump Omap\n");
  Json page = again.Page("Omap");
  EXPECT_EQ(Control(page, 1021)["text"], "195");
  EXPECT_EQ(Control(page, 1014)["selected"], 39);
  EXPECT_EQ(Control(page, 1014)["visible"], true);
  std::vector<Json> decoded = again.HostCalls("ClockCodeToIndex");
  // One call for each half of the saved word: the set speed 0x4C comes first, then the original
  // speed 0x3C.
  ASSERT_EQ(decoded.size(), 2u);
  EXPECT_EQ(decoded[0]["args"][0], 0x4C);
  EXPECT_EQ(decoded[0]["result"], 39);
  EXPECT_EQ(decoded[1]["args"][0], 0x3C);
  EXPECT_EQ(decoded[1]["result"], 34);
}

TEST_F(OmapCli, TheHostsIndexesMatchTheSpeedTable) {
  // Runs parallel to kCodes: the same position in both tables is the same speed, for example 39 is
  // 247 MHz and 0x4C. Changing one table means changing the other at the same position.
  constexpr int kMhz[45] = {69,  71,  73,  74,  78,  81,  82,  84,  86,  87,  91,  94,  95,  97,  99,
                            100, 104, 108, 110, 112, 117, 121, 123, 130, 134, 136, 143, 149, 156, 162,
                            169, 175, 182, 188, 195, 201, 208, 221, 234, 247, 260, 273, 286, 299, 312};
  // The codes are not in ascending order, so the checks below search linearly instead of using a
  // binary search.
  constexpr int kCodes[45] = {0x42, 0x2D, 0x46, 0x5F, 0x18, 0x67, 0x4E, 0x35, 0x52, 0x6F, 0x1C, 0x77,
                              0x5A, 0x3D, 0x5E, 0x7F, 0x20, 0x66, 0x45, 0x6A, 0x24, 0x72, 0x4D, 0x28,
                              0x7E, 0x55, 0x2C, 0x5D, 0x30, 0x65, 0x34, 0x6D, 0x38, 0x75, 0x3C, 0x7D,
                              0x40, 0x44, 0x48, 0x4C, 0x50, 0x54, 0x58, 0x5C, 0x60};
  Init();
  // Every speed saved once and decoded at the next opening.
  std::string script = "tab Omap\nclick 1011\n";
  // Each turn saves one entry, closes and reopens, because decoding happens when the saved word is
  // loaded by the next opening.
  for (int i = 0; i < 45; ++i) script += "select 1014 " + std::to_string(i) + "\nok\nreopen\ntab Omap\n";
  ToolRun run = Options(script);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // A set, since the original speed is decoded again at each opening and would otherwise be
  // counted many times.
  std::set<int> decoded;
  for (const Json& call : run.HostCalls("ClockCodeToIndex")) {
    int code = call["args"][0];
    const int* at = std::find(std::begin(kCodes), std::end(kCodes), code);
    // Fatal, because the end pointer would give a meaningless index in the next check.
    ASSERT_NE(at, std::end(kCodes)) << code;
    // The pointer difference is the position in the table, which must equal the index the host
    // returned.
    EXPECT_EQ(call["result"], at - kCodes) << code;
    decoded.insert(call["result"].get<int>());
  }
  // All 45 positions must have turned up; checking the individual calls alone would not notice an
  // entry that was skipped.
  EXPECT_EQ(decoded.size(), 45u);
  for (const Json& call : run.HostCalls("SpeedToIndex")) {
    int mhz = call["args"][0];
    const int* at = std::find(std::begin(kMhz), std::end(kMhz), mhz);
    ASSERT_NE(at, std::end(kMhz)) << mhz;
    EXPECT_EQ(call["result"], at - kMhz) << mhz;
  }

  // A speed between two table speeds takes the slower one: never faster than asked.
  ASSERT_EQ(Options("tab Omap\ntype 1021 200\ntype 1014 250\nok\n").exitCode, 0);
  // 200 lies between 195 and 201 and becomes 195 (0x3C); 250 lies between 247 and 260 and becomes
  // 247 (0x4C). The packed word is therefore the same as for those two speeds.
  EXPECT_EQ(Reg("OmapClockSet"), "dword:00001e4c");
}

TEST_F(OmapCli, ExtendedTogglesAndTheRadioChoiceSetsFlags2) {
  Init();
  // Box 1030 is tapped twice with a dump after each tap, so the two dumps show the extended
  // controls opened and closed again.
  ToolRun run = Options(
      "tab Omap\n"
      "click 1011\n"
      "click 1068\n"
      "click 1030\n"
      "dump Omap\n"
      "click 1030\n"
      "dump Omap\n"
      "click 1074\n"
      "ok\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (int id : {1025, 1026, 1020, 1113, 1117, 1029}) {
    // The second argument of Page picks the dump: 0 is the one after the first tap, 1 the one
    // after the second.
    EXPECT_EQ(Control(run.Page("Omap", 0), id)["visible"], true) << id;
    EXPECT_EQ(Control(run.Page("Omap", 1), id)["visible"], false) << id;
  }
  unsigned long flags2 = RegDword("Flags2");
  // This bit stayed clear in SpeedsAndDefaultsAreSavedAsTheirWords, where neither 1068 nor 1074
  // was tapped.
  EXPECT_EQ(flags2 & 0x200, 0x200ul);
  EXPECT_EQ(flags2 & 0x40, 0x40ul);
  EXPECT_EQ(flags2 & 0x80, 0ul);
}

TEST_F(OmapCli, SetChangesTheProcessorSpeedForLaterRuns) {
  Init();
  // The script ends without OK, so the speed change comes from button 1023 alone and not from
  // saving the page. That is also why the later run has to tap 1011 again.
  ToolRun run = Options(
      "tab Omap\n"
      "click 1011\n"
      "select 1014 39\n"
      "click 1023\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<Json> set = run.HostCalls("SetProcessorSpeed");
  ASSERT_EQ(set.size(), 1u);
  // The host receives the list position 39, not the 247 MHz it stands for.
  EXPECT_EQ(set[0]["args"], Json::parse(R"(["Omap",39,1,1])"));
  EXPECT_THAT(run.BoxTexts(), ElementsAre("cpuspeed set to 247 MHz"));

  // An empty speed field sets nothing and still reports the current speed.
  ToolRun later = Options(
      "tab Omap\n"
      "click 1011\n"
      "type 1014 fast\n"
      "click 1023\n"
      "click 1022\n"
      "dump Omap\n");
  ASSERT_EQ(later.exitCode, 0) << later.err;
  // "fast" is no number, so the field yields no speed and the host is not called. The box still
  // reports 247, which therefore must have outlasted the first run.
  EXPECT_THAT(later.HostCalls("SetProcessorSpeed"), IsEmpty());
  EXPECT_THAT(later.BoxTexts(), ElementsAre("cpuspeed set to 247 MHz"));
  // "Get" reads the original speed, which setting does not change.
  EXPECT_EQ(Control(later.Page("Omap"), 1021)["text"], "195");
}

TEST_F(OmapCli, DefaultValuesAskAndCancelKeepsTheValues) {
  Init();
  // These two words hold the values that the first dump must still show after the cancel: 100 in
  // control 1016 and 10 in control 1113.
  SetReg("AutoScaleSet", "dword:3c08a022");
  SetReg("AutoScaleSet0", "dword:00001e0a");
  // Each answer is queued before the tap on 1029 that asks the question. The first dump follows
  // the cancel, the second follows the OK.
  ToolRun run = Options(
      "tab Omap\n"
      "click 1011\n"
      "click 1068\n"
      "click 1030\n"
      "answer cancel\n"
      "click 1029\n"
      "dump Omap\n"
      "answer ok\n"
      "click 1029\n"
      "dump Omap\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<Json> boxes = run.Of("message-box");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]["text"], "Do you really want to set default values?");
  EXPECT_EQ(boxes[0]["buttons"], "okcancel");
  // Unlike the speed warnings, which are topmost, this question is not.
  EXPECT_EQ(boxes[0]["topmost"], false);
  EXPECT_EQ(Control(run.Page("Omap", 0), 1016)["text"], "100");
  EXPECT_EQ(Control(run.Page("Omap", 0), 1113)["text"], "10");
  // Once accepted, 143 replaces the seeded 100, so the defaults overwrite values already in the
  // fields.
  EXPECT_EQ(Control(run.Page("Omap", 1), 1016)["text"], "143");
  EXPECT_EQ(Control(run.Page("Omap", 1), 1117)["text"], "90");
}

TEST_F(OmapCli, AppListLoadsAndSavesBackUnchanged) {
  Init();
  // Stored as pairs of list position and title, each closed by a semicolon: 26 is 143 MHz and 41
  // is 273 MHz.
  SetReg("OmapAppSettings", "string:26;Calendar;41;Pictures;");
  ToolRun run = Options("tab Omap Apps\ndump Omap Apps\nok\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Json list = Control(run.Page("Omap Apps"), 1054);
  EXPECT_EQ(list["items"], Json::parse(R"(["[143 MHz] Calendar","[273 MHz] Pictures"])"));
  EXPECT_EQ(Reg("OmapAppSettings"), "string:26;Calendar;41;Pictures;");
}

TEST_F(OmapCli, DuplicateTitlesAreRefusedAndAPickedEntryIsUpdated) {
  Init();
  SetReg("OmapAppSettings", "string:26;Calendar;41;Pictures;");
  // A title is refused when an existing entry's text ends with it, with case respected: "dar"
  // matches "Calendar", "calendar" does not. Adding the latter at entry 10 puts it on top of the
  // list, which moves "Calendar" to row 1, the row selected next.
  ToolRun run = Options(
      "tab Omap Apps\n"
      "type 1057 dar\n"
      "select 1079 10\n"
      "click 1082\n"   // refused: "dar" ends "[143 MHz] Calendar"
      "type 1057 calendar\n"
      "click 1082\n"   // another title: case counts
      "select 1054 1\n"  // [143 MHz] Calendar
      "select 1079 30\n"
      "click 1082\n"   // replaces the picked entry
      "dump Omap Apps\n"
      "ok\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.BoxTexts(), ElementsAre("App Title is already available!"));
  Json list = Control(run.Page("Omap Apps"), 1054);
  // Entry 10 is 91 MHz and entry 30 is 169 MHz. Speeds are zero-padded here, so the order of the
  // texts is also the order of the speeds.
  EXPECT_EQ(list["items"], Json::parse(R"(["[091 MHz] calendar","[169 MHz] Calendar","[273 MHz] Pictures"])"));
  // The string follows the order of the list and goes back to positions, so the updated "Calendar"
  // now carries 30 instead of 26.
  EXPECT_EQ(Reg("OmapAppSettings"), "string:10;calendar;30;Calendar;41;Pictures;");
}

TEST_F(OmapCli, WithoutAnOmapProcessorTheValuesStayAndTheirBitsClear) {
  // The values are seeded by hand, since this device has no pages on which a script could enter
  // them.
  Init({"--no-omap"});
  SetReg("OmapClockSet", "dword:00001e4c");
  SetReg("AutoScaleSet", "dword:3c08a022");
  SetReg("AutoScaleSet0", "dword:00001e0a");
  SetReg("OmapAppSettings", "string:26;Calendar;");
  SetReg("Flags", "dword:00100460");    // 0x20, 0x40, 0x400, 0x100000
  SetReg("Flags2", "dword:000002c4");   // 0x4, 0x40, 0x80, 0x200
  // Closes with OK without touching a control, so the cleared bits result from saving alone.
  ToolRun run = Options("dump dialog\nok\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> tabs = run.Of("dump")[0]["dialog"]["tabs"];
  EXPECT_THAT(tabs, ::testing::Not(::testing::Contains("Omap")));
  EXPECT_THAT(tabs, ::testing::Not(::testing::Contains("Omap Apps")));
  // The stored speeds and the application list must come through unchanged; just the bits in Flags
  // and Flags2 are dropped.
  EXPECT_EQ(Reg("OmapClockSet"), "dword:00001e4c");
  EXPECT_EQ(Reg("AutoScaleSet"), "dword:3c08a022");
  EXPECT_EQ(Reg("AutoScaleSet0"), "dword:00001e0a");
  EXPECT_EQ(Reg("OmapAppSettings"), "string:26;Calendar;");
  // Masked to the seeded bits, so whatever else the save does to these words does not matter here.
  EXPECT_EQ(RegDword("Flags") & 0x00100460, 0ul);
  EXPECT_EQ(RegDword("Flags2") & 0x2C4, 0ul);
}

}  // namespace
