// The "CallTimes" page through `vantalo options`: CallTimesResets as shown and
// as saved on the device's clock, the excluded numbers, "Reset Counter", and a
// device without a phone.
#include "options_cli.h"

namespace vt::test {
namespace {

using Strings = std::vector<std::string>;

constexpr const char* kTimersKey = "HKLM\\SOFTWARE\\Microsoft\\shell\\cumulativecalltimers\\line_0";
// The counters that "Reset Counter" must set to 0. The test fills each with 7 first, so a zero
// afterwards can come only from the reset.
const Strings kCounters = {"OutgoingVoiceDayCustom",     "IncomingVoiceDayCustom", "OutgoingVoiceCurrentCustom",
                           "IncomingVoiceCurrentCustom", "OutgoingSMSCustom",      "OutgoingSMSCustomIn"};

// Shows every control the reset time and rounding need.
constexpr const char* kShowAll = "tab CallTimes\nclick 1005\nclick 1006\nclick 3001\n";

class CallTimesCli : public OptionsCliTest {};

TEST_F(CallTimesCli, StoredResetsLoadIntoTheFields) {
  Init({"--phone"});
  // The fields checked below come from this one word. Its low five bits, 0x07, show as hour 7, and
  // the next five, 1, as day 1. The top byte, 0x0F = 15, shows doubled as 30, while the zero byte
  // after it shows as 1.
  SetReg("CallTimesResets", "dword:0F008C27");
  SetReg("Flags", "dword:00006000");
  ToolRun run = Options("tab CallTimes\ndump CallTimes\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<Json> pages = run.Pages("CallTimes");
  ASSERT_EQ(pages.size(), 1u);
  // The list texts are padded to two characters, so the leading blank belongs to the expected
  // value.
  EXPECT_EQ(Control(pages[0], 1040)["text"], " 7");
  EXPECT_EQ(Control(pages[0], 1043)["text"], " 1");
  EXPECT_EQ(Control(pages[0], 1059)["text"], "1");
  EXPECT_EQ(Control(pages[0], 1060)["text"], "30");
  EXPECT_EQ(Control(pages[0], 1040)["visible"], true);
}

TEST_F(CallTimesCli, SavingTakesTheLastResetDayFromTheClock) {
  struct Case {
    std::string clock;
    std::string hourPosition;
    std::string stored;
  };
  // The stored day is that of the last reset already passed. At 10:00 with hour 0 it is the 1st;
  // at 05:00 with hour 8 today's reset is still to come, so it is the last day of February. In the
  // low word, 28 * 1024 + 1 * 32 + 8 = 0x7028, and day 29 gives 0x7428.
  const Case cases[] = {
      // clock                 hour list position  CallTimesResets
      {"2007-03-01 10:00:00", "0", "dword:1e1e0420"},
      {"2007-03-01 05:00:00", "8", "dword:1e1e7028"},  // last reset 28 February
      {"2008-03-01 05:00:00", "8", "dword:1e1e7428"},  // 29 February in a leap year
      {"2040-03-01 05:00:00", "8", "dword:1e1e7428"},  // past 2038
  };
  for (const Case& c : cases) {
    // Each case starts on a new device with its own clock, so no value saved by the case before
    // can pass for this one's.
    RemoveTree(dir_);
    Init({"--phone", "--clock", c.clock});
    // Both fields get 60, stored halved as 0x1e = 30 in the two upper bytes. Position 0 of list
    // 1043 is day 1.
    ToolRun run = Options(std::string(kShowAll) +
                          "type 1059 60\ntype 1060 60\nselect 1043 0\nselect 1040 " + c.hourPosition + "\nok\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Reg("CallTimesResets"), c.stored) << c.clock;
  }
}

TEST_F(CallTimesCli, ExcludedNumbersAreCutAfterTheEntryPassing993Characters) {
  Init({"--phone"});
  // 40 numbers of 25 characters, 26 with the separator: 39 are stored.
  std::string script = "tab CallTimes\n";
  for (int i = 0; i < 40; ++i) {
    // Two digits that differ for each i, then 23 fives: 25 characters, and no two numbers alike.
    std::string number = std::to_string(10 + i) + std::string(23, '5');
    script += "type 1054 " + number + "\nclick 1056\n";
  }
  script += "dump CallTimes\nok\n";
  ToolRun run = Options(script);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<Json> pages = run.Pages("CallTimes");
  ASSERT_EQ(pages.size(), 1u);
  // The page itself keeps all 40 entries; the cut happens only in what is saved.
  ASSERT_EQ(Control(pages[0], 1053)["items"].size(), 40u);
  std::string stored = Reg("PhoneFreeNumbers");
  ASSERT_EQ(stored.rfind("string:", 0), 0u) << stored;
  stored = stored.substr(7);
  // After 38 entries the text has 988 characters, still within 993, so the 39th is added whole and
  // makes 1014. That passes the limit, and the 40th is left out.
  EXPECT_EQ(stored.size(), 39u * 26);
  // The last number stored is the one for i = 38, which begins with 10 + 38 = 48.
  EXPECT_EQ(stored.substr(stored.size() - 26), "48" + std::string(23, '5') + ";");
}

TEST_F(CallTimesCli, ResetCounterWritesTheCountersOnlyOnOk) {
  Init({"--phone"});
  for (const std::string& name : kCounters) SetReg(kTimersKey, name, "dword:00000007");
  // The answer stands before the click that opens the box, so it is ready when the question comes.
  ToolRun cancelled = Options("tab CallTimes\nclick 1005\nanswer cancel\nclick 1058\n");
  ASSERT_EQ(cancelled.exitCode, 0) << cancelled.err;
  EXPECT_EQ(cancelled.BoxTexts(), Strings{"Do you really want to set all counter to 0?"});
  for (const std::string& name : kCounters) EXPECT_EQ(Reg(kTimersKey, name), "dword:00000007") << name;

  ToolRun confirmed = Options("tab CallTimes\nclick 1005\nanswer ok\nclick 1058\n");
  ASSERT_EQ(confirmed.exitCode, 0) << confirmed.err;
  // The second box appears only after the reset was confirmed; the cancelled run above shows the
  // question alone.
  EXPECT_EQ(confirmed.BoxTexts(), (Strings{"Do you really want to set all counter to 0?", "Все счётчики сброшены в 0"}));
  for (const std::string& name : kCounters) EXPECT_EQ(Reg(kTimersKey, name), "dword:00000000") << name;
  EXPECT_EQ(Reg(kTimersKey, "OutgoingSMSCustomFTLow"), "dword:00000000");  // made when the page opened
}

TEST_F(CallTimesCli, WithoutAPhoneThereIsNoPageAndTheCallTimeValuesStay) {
  Init({"--no-phone"});
  // Starts with the bits 0x00E00000, 0x00040000 and 0x0000E000 set, so the checks below can tell
  // which of them a save without a phone keeps and which it clears.
  SetReg("Flags", "dword:00E4E000");
  SetReg("CallTimesResets", "dword:0F008C27");
  SetReg("PhoneFreeNumbers", "string:111;222;");
  ToolRun run = Options("dump dialog\nok\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Strings tabs;
  for (const Json& e : run.Of("dump"))
    if (e.contains("dialog")) tabs = e["dialog"]["tabs"].get<Strings>();
  EXPECT_EQ(std::count(tabs.begin(), tabs.end(), "CallTimes"), 0);
  std::string flags = Reg("Flags");
  ASSERT_EQ(flags.rfind("dword:", 0), 0u) << flags;
  unsigned long word = std::stoul(flags.substr(6), nullptr, 16);
  // Of the masked bits, 0x00E00000 must survive and 0x0000E000 must be cleared. Other bits of
  // Flags are left out of the comparison, so the save may change them.
  EXPECT_EQ(word & 0x00E0E000ul, 0x00E00000ul) << flags;
  EXPECT_EQ(word & 0x00040000ul, 0ul) << flags;
  // The same number as was set; only the hex digits come back in lowercase.
  EXPECT_EQ(Reg("CallTimesResets"), "dword:0f008c27");
  EXPECT_EQ(Reg("PhoneFreeNumbers"), "string:111;222;");
}

}  // namespace
}  // namespace vt::test
