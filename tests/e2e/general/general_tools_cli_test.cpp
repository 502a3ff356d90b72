// The General and Tools pages through `vantalo options`: what a person sees
// and what ends up in the registry and on the device's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "options_cli.h"

namespace fs = std::filesystem;

namespace {

using vt::test::Json;
using vt::test::kTodayKey;
using vt::test::ToolRun;

// Runs scripted dialog sessions on a temporary device and reads back the saved settings. Registry
// reads and writes in the helpers go to kTodayKey; tests that need another key call Reg or SetReg
// directly. Device state survives between two Options calls in one test, which several tests use
// to check the next opening.
class GeneralToolsCli : public vt::test::OptionsCliTest {
 protected:
  std::string Setting(const std::string& name) { return Reg(kTodayKey, name); }
  // Parses the "dword:" text form as hexadecimal, so "dword:000fa005" gives 0xfa005. A string or
  // an empty reading gives 0xDEADBEEF instead of an exception from std::stoul.
  unsigned long Word(const std::string& name) {
    std::string value = Setting(name);
    return value.rfind("dword:", 0) == 0 ? std::stoul(value.substr(6), nullptr, 16) : 0xDEADBEEF;
  }
  void Set(const std::string& name, const std::string& value) { SetReg(kTodayKey, name, value); }
  // Maps a device path to the host file behind it. Pass forward slashes and no leading separator:
  // "Storage Card/backup.reg" becomes dir_/fs/Storage Card/backup.reg.
  std::string File(const std::string& devicePath) const { return dir_ + "/fs/" + devicePath; }
};

TEST_F(GeneralToolsCli, WithoutPhoneSavingClearsTheOperatorBitsAndTheOnTapProgram) {
  Init({"--no-phone"});
  // 0x20108 is 0x20000, 0x100 and 0x8 together, the bits that the table in the next test ties to
  // boxes 1017, 504 and 507.
  Set("Flags", "dword:00020108");
  Set("ExeOpName", "string:\\Windows\\tmail.exe");
  ToolRun run = Options("dump General\nok\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  for (int id : {504, 1017, 507, 1038, 1037}) {
    EXPECT_EQ(run.Control("General", id)["visible"], false) << id;
    // Not-equal-to-true accepts false as well as a control that reports no checked state.
    EXPECT_NE(run.Control("General", id)["checked"], true) << id;
  }
  // Masked to the three seeded bits, because closing with OK may change others in the same word.
  EXPECT_EQ(Word("Flags") & 0x20108, 0u);
  EXPECT_EQ(Setting("ExeOpName"), "");
}

// A tap on one box changes exactly its bit of the saved words, on either page.
TEST_F(GeneralToolsCli, EachBoxTapChangesExactlyItsBit) {
  Init({"--phone"});
  Set("ThemeFile", "string:\\Windows\\Vantalo\\default.xml");
  // One box, the word it is saved in and the single bit it owns there. The other word must stay as
  // the baseline has it.
  struct Case {
    const char* tab;
    int control;
    const char* word;
    unsigned long bit;
  };
  const Case cases[] = {
      // tab       control  word      bit
      {"General", 1001, "Flags", 0x10000000},
      {"General", 1004, "Flags", 0x1000},
      {"General", 1505, "Flags", 0x80},
      {"General", 504, "Flags", 0x100},
      {"General", 1017, "Flags", 0x20000},
      {"General", 507, "Flags", 0x8},
      {"General", 1516, "Flags", 0x1000000},
      {"General", 508, "Flags", 0x8000000},
      {"General", 505, "Flags", 0x10000},
      {"General", 509, "Flags2", 0x800},
      {"General", 510, "Flags2", 0x400},
      {"General", 511, "Flags2", 0x4000},
      {"Tools", 1002, "Flags", 0x4},
      {"Tools", 1075, "Flags", 0x40000000},
      {"Tools", 1004, "Flags2", 0x20},
      {"Tools", 1073, "Flags2", 0x10},
      {"Tools", 1072, "Flags", 0x80000000},
      {"Tools", 1074, "Flags2", 0x2000},
  };
  // More Indicators, Mobile Operator and the device lock on: every box is shown.
  auto run = [this](const std::string& script) {
    // Both words are rewritten before each run, so a tap never builds on the result of the
    // previous one. 0x01000104 is 0x1000000 (box 1516), 0x100 (box 504) and 0x4 (box 1002 on
    // Tools).
    Set("Flags", "dword:01000104");
    Set("Flags2", "dword:00000000");
    ToolRun result = Options(script);
    EXPECT_EQ(result.exitCode, 0) << script << result.err;
    return std::pair{Word("Flags"), Word("Flags2")};
  };
  // Closing with OK can change bits by itself, so the taps are compared with a run that only
  // closes, not with the seeded words.
  auto baseline = run("ok\n");
  for (const Case& c : cases) {
    auto saved = run(std::string("tab ") + c.tab + "\nclick " + std::to_string(c.control) + "\nok\n");
    bool inFlags = std::string(c.word) == "Flags";
    // XOR leaves the bits that differ, whichever way the tap went. Box 504 starts on, so its tap
    // clears 0x100, while box 1001 starts off and its tap sets 0x10000000; both show up as their
    // bit.
    EXPECT_EQ(saved.first ^ baseline.first, inFlags ? c.bit : 0ul) << c.control;
    EXPECT_EQ(saved.second ^ baseline.second, inFlags ? 0ul : c.bit) << c.control;
  }
}

TEST_F(GeneralToolsCli, BoxesAndRefreshFieldsReachTheirBitsAndValues) {
  Init({"--phone"});
  Set("Flags", "dword:02020000");  // Broadcast on, a host bit
  Set("Flags2", "dword:00000001");
  // The dump comes before the taps, so the control checks below see the page as loaded, while the
  // word checks see it as saved.
  ToolRun run = Options(
      "dump General\n"
      "click 1004\nclick 1516\nclick 509\n"
      "type 1039 61\ntype 1112 8000\n"
      "ok\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.Control("General", 1017)["checked"], true);
  EXPECT_EQ(run.Control("General", 1037)["visible"], false);
  // The bits of the General page, and the host's bits it carries over.
  constexpr unsigned long kFlagsMask = 0x1B031198, kFlags2Mask = 0x4C01;
  // 0x02020000 is carried over from the seed, 0x1000 and 0x1000000 come from the taps on 1004 and
  // 1516. 0x10 belongs to none of the tapped boxes but must be set by this save too.
  EXPECT_EQ(Word("Flags") & kFlagsMask, 0x02020000ul | 0x1000 | 0x1000000 | 0x10);
  // 0x800 is the tap on 509; the lowest bit was seeded and has to survive the save.
  EXPECT_EQ(Word("Flags2") & kFlags2Mask, 0x801ul);
  // The 8000 typed into 1112 is kept, but the 61 typed into 1039 is not: the saved word carries 5
  // in its place.
  EXPECT_EQ(Setting("RefreshRate"), "dword:000fa005");  // 8000 ms, 5 s
}

TEST_F(GeneralToolsCli, HomeZoneOnAddsTheChannelAndOpensTheControlPanelOnClosing) {
  Init({"--phone"});
  // Seeded as 0 so that the 1 found after closing must have been written by this run.
  SetReg("HKCU\\ControlPanel\\CellBroadCast", "Enable", "dword:00000000");
  ToolRun run = Options("click 505\nok\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Fatal on a mismatch, because the next lines index the first entry.
  ASSERT_EQ(run.Of("process").size(), 1u);
  EXPECT_EQ(run.Of("process")[0]["path"], "\\Windows\\ctlpnl.exe");
  EXPECT_EQ(run.Of("process")[0]["cmdline"], "cplmain.cpl,20,4");
  EXPECT_EQ(Reg("HKCU\\ControlPanel\\CellBroadCast", "Enable"), "dword:00000001");
  EXPECT_EQ(Reg("HKCU\\ControlPanel\\CellBroadCast", "TotalItems"), "dword:00000001");
  // 0xdd is channel 221, stored as the first item, which is why TotalItems must read 1.
  EXPECT_EQ(Reg("HKCU\\ControlPanel\\CellBroadCast\\item0", "Number"), "dword:000000dd");
  EXPECT_EQ(Reg("HKCU\\ControlPanel\\CellBroadCast\\item0", "Name"), "string:VTHomeZone");

  // Already on: the next closing starts nothing.
  run = Options("ok\n");
  EXPECT_TRUE(run.Of("process").empty());
}

TEST_F(GeneralToolsCli, ToolsFieldsSaveTheirValuesAndNoteThemeChanges) {
  Init({"--no-phone"});
  Set("ThemeFile", "string:\\Windows\\Vantalo\\default.xml");
  Set("BackLight", "dword:00000006");
  // The typed path differs from the stored one in case alone. It counts as the same theme: the old
  // spelling stays in the registry and the change mark 0x40000 in Flags2 stays clear.
  ToolRun run = Options(
      "tab Tools\ndump Tools\n"
      "type 1003 \\WINDOWS\\VANTALO\\DEFAULT.XML\n"
      "ok\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // BackLight 6 matches no entry of the list, so nothing is selected. Saving with no selection
  // must leave the 6 alone instead of storing -1 or 0.
  EXPECT_EQ(run.Control("Tools", 1067)["selected"], -1);
  EXPECT_EQ(run.Control("Tools", 1003)["text"], "\\Windows\\Vantalo\\default.xml");
  EXPECT_EQ(Setting("BackLight"), "dword:00000006");
  EXPECT_EQ(Setting("ThemeFile"), "string:\\Windows\\Vantalo\\default.xml");
  EXPECT_EQ(Word("Flags2") & 0x40000, 0u);

  // Clearing the path is a real change, unlike the difference in case above, so 0x40000 is now
  // expected. Entry 0 of list 1067 is stored as BackLight 0.
  run = Options("tab Tools\nclick 1002\nselect 1067 0\ntype 1003 \nok\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Setting("BackLight"), "dword:00000000");
  EXPECT_EQ(Setting("ThemeFile"), "");
  EXPECT_EQ(Word("Flags") & 0x4, 0x4ul);
  EXPECT_EQ(Word("Flags2") & 0x40000, 0x40000ul);
}

TEST_F(GeneralToolsCli, ThemeBrowserPicksAFileAndACancelStillMarksAChange) {
  Init();
  Set("ThemeFile", "string:\\Windows\\Vantalo\\default.xml");
  // Replies to popups are queued ahead of the click that raises them, so pick-file has to precede
  // click 1001.
  ToolRun run = Options("tab Tools\npick-file cancel\nclick 1001\nok\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.Popups(), (std::vector<std::string>{"browse Выберите файл темы (xml): | \\Windows\\Vantalo"}));
  ASSERT_EQ(run.Of("dialog-end").size(), 1u);  // the browser did not close the dialog
  // ThemeFile was not edited, yet opening the browser is enough to set the change mark.
  EXPECT_EQ(Word("Flags2") & 0x40000, 0x40000ul);

  run = Options("tab Tools\npick-file \\Themes\\blue.xml\nclick 1001\ndump Tools\nok\n");
  EXPECT_EQ(run.Control("Tools", 1003)["text"], "\\Themes\\blue.xml");
  EXPECT_EQ(Setting("ThemeFile"), "string:\\Themes\\blue.xml");
}

TEST_F(GeneralToolsCli, SaveAndImportFromTheToolsPage) {
  Init();
  // Acts as a marker inside the backup: it is overwritten with 5 before the import, and reading 2
  // afterwards proves the value came from the file.
  Set("BackLight", "dword:00000002");
  fs::create_directories(File("Storage Card"));
  // The path is typed without an extension. The file gets ".reg" appended, while ExportFile
  // remembers the text as typed.
  ToolRun run = Options("tab Tools\ntype 1006 \\Storage Card\\backup\nclick 1005\nok\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.Popups(),
            (std::vector<std::string>{"box Конфигурация успешно сохранена в   \n\n\\Storage Card\\backup.reg [ok]"}));
  EXPECT_TRUE(fs::is_regular_file(File("Storage Card/backup.reg")));
  EXPECT_EQ(Setting("ExportFile"), "string:\\Storage Card\\backup");

  // Import, then change a box and close with OK: the pages are not saved.
  Set("BackLight", "dword:00000005");
  // Box 1002 and entry 4 are changed after the import. If OK saved the pages, BackLight would read
  // 4 and Flags would contain 0x4.
  run = Options("tab Tools\ntype 1006 \\Storage Card\\backup.reg\nclick 1007\nclick 1002\nselect 1067 4\nok\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.Of("message-box").size(), 1u);
  EXPECT_EQ(run.Of("message-box")[0]["text"],
            "Конфигурация успешно импортирована! Пожалуйста, закройте опции для перезагрузки настроек!");
  EXPECT_EQ(Setting("BackLight"), "dword:00000002");
  // Flags as the backup had it (0, written before that dialog closed) with its change mark inverted.
  EXPECT_EQ(Word("Flags"), 1ul);
}

TEST_F(GeneralToolsCli, EmptyBackupPathAsksThenSavesToTheRootAfterACancelledBrowser) {
  Init();
  // The first yes opens the browser, the cancel leaves the path empty and the second yes confirms
  // the overwrite. An empty path plus the extension gives "\.reg" in the device root.
  ToolRun run = Options("tab Tools\nanswer yes\npick-file cancel\nanswer yes\nclick 1005\nok\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> expected = {
      "box No path given! Do you want to select one with file-browser? [yesno]",
      "browse Выберите файл для замены (xml): | \\",
      "box Вы точно хотите сохранить (перезаписать) настройки в   \n\n\\.reg ? [yesno]",
      "box Конфигурация успешно сохранена в   \n\n\\.reg [ok]",
  };
  EXPECT_EQ(run.Popups(), expected);
  EXPECT_TRUE(fs::is_regular_file(File(".reg")));

  // Declining the question ends the import: one popup, with neither a browser nor a result box
  // after it.
  run = Options("tab Tools\nanswer no\nclick 1007\nok\n");
  EXPECT_EQ(run.Popups().size(), 1u);
}

}  // namespace
