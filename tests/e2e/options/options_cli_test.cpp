// `vantalo options` end to end: a fresh device from `vantalo init`, a script on
// standard input, and the events the tool prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "options_cli.h"

namespace fs = std::filesystem;

namespace {

using vt::test::Control;
using vt::test::Json;
using vt::test::kTodayKey;
using vt::test::RunResult;
using vt::test::RunTool;
using vt::test::ToolRun;

// Plays a person at the options dialog: a text script goes in, and the tests judge the JSON
// events, the exit code, stderr and the registry afterwards. A test prepares the device in dir_
// with Init, SetReg or files placed under fs, then Options runs one script and hands back a
// ToolRun, from which Page, Dialog, Of and HostCalls pick events. The device outlives a run, so a
// later Options call starts from what an earlier one saved; tests that run several scripts rely on
// this. Errors are matched by script line, counted from 1, so adding a line to a script shifts the
// expected numbers.
class OptionsCli : public vt::test::OptionsCliTest {
 protected:
  // As printed by `vantalo reg get`, line end included.
  std::string Reg(const std::string& name) { return RegOutput(kTodayKey, name); }
  // Gives bit 0 of the stored word, or 2 when there is no number to read, so that a comparison
  // with either 0 or 1 fails instead of std::stoul throwing on empty text. "dword:00000201\n"
  // gives 1: the six characters of the prefix are cut off and the parse stops at the line end.
  unsigned long FlagsBit0() {
    std::string flags = Reg("Flags");
    // An EXPECT, because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns one.
    EXPECT_EQ(flags.rfind("dword:", 0), 0u) << flags;
    return flags.size() > 6 ? std::stoul(flags.substr(6), nullptr, 16) & 1 : 2;
  }
};

TEST_F(OptionsCli, TabsFollowTheDeviceKind) {
  struct Case {
    std::vector<std::string> init;
    std::vector<std::string> tabs;
  };
  const Case cases[] = {
      // init flags            tabs in order
      {{"--no-omap", "--no-phone"}, {"General", "Tools", "TrayLaunch", "About"}},
      {{"--phone"}, {"General", "Tools", "CallTimes", "TrayLaunch", "About"}},
      {{"--omap"}, {"General", "Tools", "Omap", "Omap Apps", "TrayLaunch", "About"}},
      {{"--omap", "--phone"}, {"General", "Tools", "Omap", "Omap Apps", "CallTimes", "TrayLaunch", "About"}},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh device at the same path; without the removal, Init would run over
    // the device of the case before.
    vt::test::RemoveTree(dir_);
    Init(c.init);
    ToolRun run = Options("dump dialog\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    Json dialog = run.Dialog();
    // Stops here if no dialog dump came back, since reading the tabs as a list of strings out of a
    // null value would throw.
    ASSERT_TRUE(dialog.is_object());
    EXPECT_EQ(dialog["tabs"].get<std::vector<std::string>>(), c.tabs) << c.init[0];
    EXPECT_EQ(dialog["current"], 0);
    EXPECT_EQ(dialog["open"], true);
    // Every page dumps under its title with its tab index.
    std::string script;
    // A page title may hold a space, so "dump Omap Apps" has to be taken as one title up to the
    // line end.
    for (const std::string& tab : c.tabs) script += "dump " + tab + "\n";
    ToolRun pages = Options(script);
    for (size_t i = 0; i < c.tabs.size(); ++i) {
      Json page = pages.Page(c.tabs[i]);
      ASSERT_TRUE(page.is_object()) << c.tabs[i];
      EXPECT_EQ(page["tab"], static_cast<int>(i));
      // The second run opens the dialog anew on tab 0, so only the first page is shown; the others
      // can still be dumped while they are behind it.
      EXPECT_EQ(page["visible"], i == 0) << c.tabs[i];
    }
  }
}

TEST_F(OptionsCli, ScreenSaverIsAvailableExactlyWhenItsProgramExists) {
  for (bool present : {true, false}) {
    vt::test::RemoveTree(dir_);
    Init(present ? std::vector<std::string>{} : std::vector<std::string>{"--no-screensaver"});
    // An empty script is enough: the call looked for here belongs to opening the dialog.
    ToolRun run = Options("");
    int calls = 0;
    for (const Json& call : run.Of("host")) {
      if (call["call"] != "ScreenSaverAvailable") continue;
      ++calls;
      // The raw string is JSON, where a backslash is doubled, so the argument itself is
      // \Windows\VTScreenSaver.exe with single ones.
      EXPECT_EQ(call["args"], Json::parse(R"(["\\Windows\\VTScreenSaver.exe"])"));
      EXPECT_EQ(call["result"] != 0, present);
    }
    EXPECT_LE(calls, 1) << "once per opening";
  }
}

TEST_F(OptionsCli, ShiftMovesTheGeneralPageUp) {
  Init();
  // Two runs on one device that differ only in --shift. Control 1004 serves as the probe: y grows
  // downwards, so moving up makes the second rect entry smaller and plain minus shifted positive.
  Json plain = Control(Options("dump General\n").Page("General"), 1004);
  Json shifted = Control(Options("dump General\n", {"--shift"}).Page("General"), 1004);
  ASSERT_TRUE(plain.is_object() && shifted.is_object());
  EXPECT_EQ(plain["rect"][1].get<int>() - shifted["rect"][1].get<int>(), 18);  // 18 * sy at 240 x 320
}

TEST_F(OptionsCli, TabChangesShowOnlyTheChosenPage) {
  Init({"--no-phone"});
  // Without a phone there are four tabs, 0 to 3, so "tab 4" is the first index past the end. The
  // lines after it still run, which the later dumps prove.
  ToolRun run = Options(
      "tab TrayLaunch\n"
      "dump General\n"
      "dump TrayLaunch\n"
      "tab 4\n"          // past the last tab: nothing changes
      "tab 1\n"
      "dump\n"
      "dump dialog\n");
  // One refused line makes the exit code 1 even though the script ran to its end.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.Page("General")["visible"], false);
  EXPECT_EQ(run.Page("TrayLaunch")["visible"], true);
  // A page behind still tells which of its controls show on it.
  EXPECT_EQ(Control(run.Page("General"), 1001)["visible"], true);
  // Control visibility is separate from page visibility: General is behind here, yet 1001 counts
  // as visible, while 504 is hidden for a reason of its own.
  EXPECT_EQ(Control(run.Page("General"), 504)["visible"], false);  // no phone
  ASSERT_EQ(run.Of("error").size(), 1u);
  EXPECT_EQ(run.Of("error")[0]["line"], 4);
  EXPECT_EQ(run.Page("Tools")["visible"], true);  // the plain dump is the shown page
  EXPECT_EQ(run.Dialog()["current"], 1);
}

TEST_F(OptionsCli, ScrollGoesToTheShownPage) {
  Init();
  // The plain "dump" takes the shown page, General, before and after the scroll; the third dump
  // looks at a page that was not shown.
  ToolRun run = Options("dump\nscroll linedown\ndump\ndump Tools\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<Json> dumps = run.Of("dump");
  ASSERT_EQ(dumps.size(), 3u);
  Json before = dumps[0]["scroll"], after = dumps[1]["scroll"];
  EXPECT_GT(after["pos"], before["pos"]);
  EXPECT_LE(after["pos"], after["max"]);
  // This compares Tools with where General began, so it also counts on both pages starting at the
  // same scroll position.
  EXPECT_EQ(dumps[2]["scroll"]["pos"], before["pos"]);  // the other pages stay where they were
}

TEST_F(OptionsCli, ClosingSavesFlags2ThenFlagsWithBit0AlternatingAnd0x200Cleared) {
  Init();
  // Starts with 0x200 set and bit 0 clear, so the first closing has both something to clear and
  // something to set.
  SetReg("Flags", "dword:00000200");
  // The two ways of closing run on one device, the second on the word the first stored. Bit 0
  // therefore goes 0 to 1 with "ok" and 1 to 0 with "deactivate", which covers both directions.
  for (const char* close : {"ok\n", "deactivate\n"}) {
    SCOPED_TRACE(close);
    std::string before = Reg("Flags");
    ToolRun run = Options(close);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> calls = run.HostCalls();
    // Opening reads both words; closing writes Flags2, reads the stored Flags, writes Flags.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0].rfind("ReadOptionsWord[", 0), 0u) << calls[0];
    // A host call reads as name[arguments]=result. The last argument picks the word, 0 for Flags
    // and 1 for Flags2, so ",0]=" marks a read of Flags and ",0,1]=0" a write of Flags2 that
    // returned 0.
    EXPECT_NE(calls[0].find(",0]="), std::string::npos) << calls[0];
    EXPECT_EQ(calls[2], "NotifyOptionsOpening[]=0");
    size_t n = calls.size();
    EXPECT_EQ(calls[n - 3].rfind("WriteOptionsWord[", 0), 0u) << calls[n - 3];
    EXPECT_NE(calls[n - 3].find(",0,1]=0"), std::string::npos) << calls[n - 3];
    // Flags is read again between the two writes because bit 0 is inverted against the word in the
    // registry at that moment.
    EXPECT_EQ(calls[n - 2].rfind("ReadOptionsWord[", 0), 0u) << calls[n - 2];
    EXPECT_NE(calls[n - 1].find(",0,0]=0"), std::string::npos) << calls[n - 1];
    ASSERT_EQ(run.Of("dialog-end").size(), 1u);
    EXPECT_EQ(run.Of("dialog-end")[0]["result"], 1);
    // The end event has to be the last one, after the host calls that save.
    EXPECT_EQ(run.events.back()["event"], "dialog-end");

    // The stored word: bit 0 inverted against what was stored, 0x200 gone.
    unsigned long old = std::stoul(before.substr(6), nullptr, 16);
    unsigned long now = std::stoul(Reg("Flags").substr(6), nullptr, 16);
    EXPECT_EQ(now & 1, (old & 1) ^ 1) << before;
    EXPECT_EQ(now & 0x200, 0ul);
    // A missing value prints nothing on stdout, so any text here shows that Flags2 was stored.
    EXPECT_NE(Reg("Flags2"), "");
  }
}

TEST_F(OptionsCli, HostRecordTakesFlagsAndStoresThemBack) {
  Init();
  // The seed has bit 0 set besides the host bits 0x04200010. The mask further down leaves bit 0
  // out, because closing may change it.
  SetReg("Flags", "dword:04200011");
  ToolRun run = Options("ok\n", {"--host-record"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  for (const std::string& call : run.HostCalls()) {
    // Picks out the calls that concern Flags by their last argument. Reads and writes of Flags2
    // end in 1 and stay allowed, since only Flags travels in the record.
    bool flagsCall = call.find(",0]=") != std::string::npos || call.find(",0,0]=") != std::string::npos;
    EXPECT_FALSE(call.rfind("ReadOptionsWord", 0) == 0 && flagsCall) << "Flags comes from the record: " << call;
    EXPECT_FALSE(call.rfind("WriteOptionsWord", 0) == 0 && flagsCall) << "Flags goes to the record: " << call;
  }
  ASSERT_EQ(run.Of("host-record").size(), 1u);
  std::string flags = run.Of("host-record")[0]["flags"];
  // Checked before the prefix is cut off, so that the comparison below works on the digits alone.
  ASSERT_EQ(flags.substr(0, 2), "0x");
  // Ties the two places together: a record text of 0x04200010 must match a registry line of
  // dword:04200010, so the record has to use eight lowercase digits too.
  EXPECT_EQ(Reg("Flags"), "dword:" + flags.substr(2) + "\n");
  // The kept host bits came from the record.
  EXPECT_EQ(std::stoul(flags, nullptr, 16) & 0x04200010u, 0x04200010u);
  EXPECT_EQ(run.Of("dialog-end")[0]["result"], 1);
}

TEST_F(OptionsCli, UnreadableFlagsGiveTheFatalMessageAndWriteNothing) {
  Init();
  // A value other than the fresh device's zero, so that a write of a default word would show up at
  // the end.
  SetReg("Flags", "dword:00000004");
  // The value is present and readable by other means; --fail makes just the dialog's own read of
  // it fail.
  ToolRun run = Options("dump dialog\nok\n", {"--fail", "read-flags"});
  ASSERT_EQ(run.Of("message-box").size(), 1u);
  Json box = run.Of("message-box")[0];
  EXPECT_EQ(box["text"], "Fatal error: Failed to read Flags from Registry !!");
  EXPECT_EQ(box["caption"], "Vantalo");
  EXPECT_EQ(box["owner"], "dialog");
  EXPECT_EQ(box["buttons"], "ok");
  EXPECT_EQ(box["topmost"], true);
  EXPECT_EQ(box["queued"], false);
  // With Flags unreadable the dialog has no pages at all, though it can still be dumped.
  EXPECT_EQ(run.Dialog()["tabs"].size(), 0u);
  // rfind with position 0 tests for a prefix, so npos means that the call is not a write.
  for (const std::string& call : run.HostCalls()) EXPECT_EQ(call.rfind("WriteOptionsWord", 0), std::string::npos);
  EXPECT_EQ(run.Of("dialog-end").size(), 1u);
  EXPECT_EQ(Reg("Flags"), "dword:00000004\n");
  EXPECT_EQ(Reg("Flags2"), "");
}

TEST_F(OptionsCli, FailedWriteShowsTheQueuedAnswerAndClosingGoesOn) {
  Init();
  // The answer is queued first because the box comes up in the middle of handling the second line,
  // where the script cannot step in.
  ToolRun run = Options("answer ok\nok\n", {"--fail", "write-flags2"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.Of("message-box").size(), 1u);
  EXPECT_EQ(run.Of("message-box")[0]["text"], "Failed to save options !");
  EXPECT_EQ(run.Of("message-box")[0]["queued"], true);
  std::vector<std::string> calls = run.HostCalls();
  EXPECT_NE(calls.back().find(",0,0]=0"), std::string::npos) << "Flags is still written: " << calls.back();
  // A fresh device stores 0, so one closing that did write Flags leaves bit 0 set.
  EXPECT_EQ(FlagsBit0(), 1u);
}

TEST_F(OptionsCli, ActionsOnControlsAPersonCannotReachAreErrorsAndChangeNothing) {
  Init({"--no-phone"});
  ToolRun run = Options(
      "click 504\n"      // Mobile Operator: hidden without a phone
      "click 1092\n"     // a control of the TrayLaunch page, not shown
      "type 1001 x\n"    // a check box takes no typing
      "tab TrayLaunch\n"
      "click 1092\n"
      "dump General\n"
      "dump TrayLaunch\n");
  EXPECT_EQ(run.exitCode, 1);
  std::vector<Json> errors = run.Of("error");
  ASSERT_EQ(errors.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(errors[i]["line"], i + 1);
  EXPECT_EQ(Control(run.Page("General"), 504)["checked"], false);
  EXPECT_EQ(Control(run.Page("TrayLaunch"), 1092)["checked"], true);
}

TEST_F(OptionsCli, FileBrowsersTakeQueuedResultsInOrderAndKeepTheDialogOpen) {
  Init();
  // Control ids repeat between pages: 1001 is a check box on General but a browse button on Tools.
  // A click goes to the shown page, so the tab line has to come first.
  ToolRun run = Options(
      "tab Tools\n"
      "pick-file \\Windows\\Vantalo\\Blue.xml\n"
      "click 1001\n"   // the theme file's "..."
      "click 1001\n"   // nothing queued: cancelled
      "dump dialog\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<Json> browsers = run.Of("file-browser");
  // Both clicks open a browser. The first uses up the one queued path; the second finds the queue
  // empty and returns null, which counts as a cancel and not as a script error.
  ASSERT_EQ(browsers.size(), 2u);
  EXPECT_EQ(browsers[0]["result"], "\\Windows\\Vantalo\\Blue.xml");
  EXPECT_TRUE(browsers[0]["title"].is_string());
  EXPECT_TRUE(browsers[0]["initialDir"].is_string());
  EXPECT_TRUE(browsers[1]["result"].is_null());
  EXPECT_EQ(run.Dialog()["open"], true);  // the browser took activation, the dialog stayed
  EXPECT_TRUE(run.Of("dialog-end").empty());
}

TEST_F(OptionsCli, PageMessageBoxesNameTheirPageAndTakeTheQueuedAnswer) {
  Init();
  ToolRun run = Options("tab Tools\nanswer no\nclick 1005\nclick 1005\n");  // "Save" with no path: a question
  std::vector<Json> boxes = run.Of("message-box");
  // At least two, because answering "yes" may lead to further boxes; only the first two are
  // judged.
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]["owner"], "page");
  EXPECT_EQ(boxes[0]["page"], "Tools");
  EXPECT_EQ(boxes[0]["buttons"], "yesno");
  EXPECT_EQ(boxes[0]["topmost"], false);
  EXPECT_EQ(boxes[0]["answer"], "no");
  EXPECT_EQ(boxes[0]["queued"], true);
  EXPECT_EQ(boxes[1]["answer"], "yes");  // unqueued: the first button
  EXPECT_EQ(boxes[1]["queued"], false);
}

TEST_F(OptionsCli, ScriptEndingWhileOpenSavesNothing) {
  Init();
  ToolRun run = Options("tab Tools\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.Of("dialog-end").empty());
  for (const std::string& call : run.HostCalls()) EXPECT_EQ(call.rfind("WriteOptionsWord", 0), std::string::npos);
  // Had the run saved, bit 0 would have turned to 1 and this would read dword:00000001.
  EXPECT_EQ(Reg("Flags"), "dword:00000000\n");
}

TEST_F(OptionsCli, ReopenOpensAgainAfterTheEnd) {
  Init();
  // By line: 1 reopen refused, 2 closes, 3 dumps the closed dialog, 4 click refused, 5 opens
  // again, 6 dumps the open dialog, 7 closes. A closed dialog still answers a dump but takes no
  // click.
  ToolRun run = Options("reopen\nok\ndump dialog\nclick 1001\nreopen\ndump dialog\nok\n");
  EXPECT_EQ(run.exitCode, 1);
  std::vector<Json> errors = run.Of("error");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0]["line"], 1);  // still open
  EXPECT_EQ(errors[1]["line"], 4);  // closed
  std::vector<Json> dumps = run.Of("dump");
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["dialog"]["open"], false);
  EXPECT_EQ(dumps[1]["dialog"]["open"], true);
  EXPECT_EQ(run.Of("dialog-end").size(), 2u);
  EXPECT_EQ(FlagsBit0(), 0u);  // two saves: bit 0 set, then cleared
}

TEST_F(OptionsCli, LanguageFileReplacesCaptionsAndTabsKeepTheirNames) {
  Init();
  ToolRun plain = Options("tab TrayLaunch\ndump TrayLaunch\n");
  EXPECT_EQ(Control(plain.Page("TrayLaunch"), 1092)["text"], "Отображать иконки в нижнем трее");

  // The language file is plain text in spite of its name. copy_file without options throws when
  // the target exists, so this also counts on a plain Init installing no language file.
  fs::copy_file(fs::path(VT_SOURCE_DIR) / "data" / "languages" / "german.txt", dir_ + "/fs/Windows/VTLanguage.dll");
  ToolRun run = Options("dump dialog\ntab TrayLaunch\ndump TrayLaunch\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  Json dialog = run.Dialog();
  // The captions are translated, but the script above still says "tab TrayLaunch": commands go by
  // the built-in titles, whatever the language.
  EXPECT_EQ(dialog["tabs"], Json::parse(R"(["Allgemein","Extras","Leiste","Info"])"));
  EXPECT_EQ(dialog["header"]["text"], "Heute : Vantalo");
  Json tray = run.Page("TrayLaunch");
  EXPECT_EQ(tray["visible"], true);
  EXPECT_EQ(Control(tray, 1092)["text"], "Symbole in der unteren Leiste anzeigen");

  // Without a translation: the built-in text, or null and the template caption.
  std::ofstream(dir_ + "/fs/Windows/VTLanguage.dll", std::ios::trunc) << "31209\tEins\n";
  ToolRun partial = Options("dump dialog\ndump TrayLaunch\n");
  EXPECT_EQ(partial.Dialog()["tabs"][0], "General");
  EXPECT_EQ(Control(partial.Page("TrayLaunch"), 1092)["text"], "Eins");
  EXPECT_EQ(Control(partial.Page("TrayLaunch"), 1088)["text"], "Add");
  bool sawNull = false;
  // Looks for the lookup of text 31213 that passes null in place of a built-in text, and keeps the
  // result of the last such call.
  for (const Json& call : partial.Of("host"))
    if (call["call"] == "LanguageString" && call["args"] == Json::parse("[31213,null]"))
      sawNull = call["result"].is_null();
  EXPECT_TRUE(sawNull);
}

// Every text a dump or a message box shows, gathered from the events.
void CollectTexts(const Json& value, std::vector<std::string>& out) {
  // Walks the value to its leaves. Iterating a JSON object yields its values and not its keys, so
  // field names are left out, and numbers, booleans and nulls add nothing.
  if (value.is_string()) out.push_back(value.get<std::string>());
  if (value.is_structured())
    for (const Json& inner : value) CollectTexts(inner, out);
}

// Looking for lead bytes alone is enough, since continuation bytes lie in 80..BF and cannot be
// mistaken for them. Latin letters with marks such as "ü" (C3 BC) do not match. The loop variable
// must be unsigned, because a plain char may be negative from 0x80 up.
bool HasCyrillic(const std::string& utf8) {
  // U+0400..U+04FF are the two-byte sequences D0 80 to D3 BF.
  for (unsigned char c : utf8)
    if (c >= 0xD0 && c <= 0xD3) return true;
  return false;
}

TEST_F(OptionsCli, AnInstalledLanguageFileSpeaksOnEveryPage) {
  // Needs a device with both Omap and a phone, or some of these dumps would name pages that are
  // not there. The last two lines raise a message box, so its text is covered as well.
  const std::string script =
      "dump dialog\ndump General\ndump Tools\ndump Omap\ndump Omap Apps\ndump CallTimes\ndump TrayLaunch\n"
      "tab TrayLaunch\nclick 1090\n";
  Init({"--language", "english", "--omap", "--phone"});
  ToolRun english = Options(script);
  EXPECT_EQ(english.exitCode, 0) << english.err;
  std::vector<std::string> texts;
  for (const Json& event : english.events)
    if (event["event"] == "dump" || event["event"] == "message-box") CollectTexts(event, texts);
  // Keeps the loop below from passing on an empty or nearly empty list.
  EXPECT_GT(texts.size(), 100u);
  for (const std::string& text : texts) EXPECT_FALSE(HasCyrillic(text)) << text;
  EXPECT_EQ(Control(english.Page("Tools"), 1005)["text"], "Save");
  EXPECT_EQ(Control(english.Page("TrayLaunch"), 1094)["text"], "Delete");
  EXPECT_EQ(english.BoxTexts(), std::vector<std::string>{"No program selected"});

  // The German file covers the pages its sample left in English.
  Init({"--language", "german"});
  ToolRun german = Options(script);
  // The Omap and call tabs are still there although this Init did not ask for them: running init
  // over an existing device keeps its kind. On a fresh device a plain Init gives four tabs.
  EXPECT_EQ(german.Dialog()["tabs"],
            Json::parse(R"(["Allgemein","Extras","Omap","Omap-Programme","Anrufzeiten","Leiste","Info"])"));
  EXPECT_EQ(Control(german.Page("Omap"), 1024)["text"], "Ursprünglicher CPU-Takt:");
  EXPECT_EQ(Control(german.Page("Omap Apps"), 1006)["text"], "Takt je Programm");
  EXPECT_EQ(Control(german.Page("CallTimes"), 1005)["text"], "Anrufzeiten (abgehend)");
  EXPECT_EQ(german.BoxTexts(), std::vector<std::string>{"Kein Programm gewählt"});

  Init({"--no-language"});
  // The earlier Init calls in this test installed the file, so --no-language must remove it and
  // not merely skip it.
  EXPECT_FALSE(fs::exists(dir_ + "/fs/Windows/VTLanguage.dll"));
  EXPECT_EQ(Control(Options("dump Tools\n").Page("Tools"), 1005)["text"], "Сохранить");
}

TEST_F(OptionsCli, HostileScriptLinesAreErrorsAndTheScriptGoesOn) {
  Init();
  std::string script;
  // The literal is split after \0 because "\001" would be read as a single octal escape. sizeof
  // counts the closing zero, hence the minus 1 below; the explicit length carries the text past
  // the inner NUL, where a plain C string would end.
  constexpr char kNulLine[] = "click 10\0" "01\n";
  script += std::string(kNulLine, sizeof kNulLine - 1);
  script += std::string(200000, 'x') + "\n";
  // Broken UTF-8: C3 opens a two-byte sequence, but 28 is an ordinary "(" and not a continuation
  // byte.
  script += "type 1087 \xC3\x28\n";
  script += "explode\n";
  script += "\n# a comment\n";
  script += "dump dialog   # trailing comment\n";
  ToolRun run = Options(script);
  EXPECT_EQ(run.exitCode, 1);
  std::vector<Json> errors = run.Of("error");
  ASSERT_EQ(errors.size(), 4u);
  // The bad lines are the first four. The empty line, the comment line and the trailing comment
  // after them give no error.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(errors[i]["line"], i + 1);
  EXPECT_TRUE(run.Dialog().is_object());
}

// The seed corpus of the fuzz targets, end to end: no crash, every error names its line.
TEST_F(OptionsCli, MalformedScriptsAndLanguageFilesAreRefusedCleanly) {
  Init();
  const fs::path malformed = fs::path(VT_SOURCE_DIR) / "tests" / "malformed";
  for (const auto& entry : fs::directory_iterator(malformed / "script")) {
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses stop the compiler from reading this as the declaration of a function.
    // The file is opened in binary mode so that its bytes reach the tool unchanged.
    std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ToolRun run = Options(script);
    // 0 and 1 are the normal ends of a script, without and with refused lines; any other code
    // fails, a crash included.
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << entry.path() << ": " << run.exitCode << run.err;
    for (const Json& error : run.Of("error")) EXPECT_TRUE(error["line"].is_number()) << entry.path();
  }
  const std::string language = dir_ + "/fs/Windows/VTLanguage.dll";
  for (const auto& entry : fs::directory_iterator(malformed / "language_file")) {
    fs::copy_file(entry.path(), language, fs::copy_options::overwrite_existing);
    ToolRun run = Options("dump dialog\n");
    EXPECT_EQ(run.exitCode, 0) << entry.path() << run.err;
    // Whatever the file holds, the four tabs of a plain device must still be there.
    EXPECT_EQ(run.Dialog()["tabs"].size(), 4u) << entry.path();
  }
}

TEST_F(OptionsCli, OversizedLanguageFileKeepsTheBuiltInTexts) {
  Init();
  // One usable line of 16 bytes, then 1 MiB of filler, 1048592 bytes in all. If the tool used just
  // the beginning of the file, the first tab would read "Allgemein".
  std::ofstream(dir_ + "/fs/Windows/VTLanguage.dll", std::ios::binary)
      << "30010\tAllgemein\n" << std::string(1024 * 1024, '#');
  ToolRun run = Options("dump dialog\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.Dialog()["tabs"][0], "General");
  EXPECT_NE(run.err.find("VTLanguage.dll"), std::string::npos) << run.err;
}

TEST_F(OptionsCli, ScreenshotWritesThePicture) {
  Init();
  ToolRun run = Options("screenshot " + dir_ + "/a.png\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.Of("error").empty());
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/a.png"));
}

TEST_F(OptionsCli, BadUsage) {
  Init();
  // Goes through RunTool because these are errors of the command line itself; they exit with 2,
  // where a refused script line gives 1.
  EXPECT_EQ(RunTool("vantalo", {"--device", dir_, "options", "--fail", "write-everything"}).exitCode, 2);
  EXPECT_EQ(RunTool("vantalo", {"--device", dir_, "options", "--script", base_ + "/missing.txt"}).exitCode, 2);
  RunResult folder = RunTool("vantalo", {"--device", dir_, "options", "--script", base_});
  EXPECT_EQ(folder.exitCode, 2);
  // Empty stdout shows that the run was refused before the dialog printed a single event.
  EXPECT_EQ(folder.out, "");
  EXPECT_NE(folder.err.find(base_ + " is a folder"), std::string::npos) << folder.err;
}

}  // namespace
