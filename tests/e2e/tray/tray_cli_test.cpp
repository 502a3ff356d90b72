// The "TrayLaunch" page through `vantalo options`: the list a person sees,
// what the commands do to it, and the stored TrayList after OK.
#include "options_cli.h"

namespace vt::test {
namespace {

using Strings = std::vector<std::string>;

// Each entry is its state, ESC, its name, ESC, where state 1 is checked. #1 to #5 are the built-in
// entries in the order of kDefaultEntries, so 0 and #4 stand for "[_] DeviceLock". The literals
// are split after \x1b wherever a digit follows, because a hex escape would swallow that digit.
const std::string kDefaultStored = "string:1\x1b#1\x1b" "1\x1b#2\x1b" "1\x1b#3\x1b" "0\x1b#4\x1b" "0\x1b#5\x1b";
const Strings kDefaultEntries = {"[x] Phone", "[x] WiFi", "[x] BlueTooth", "[_] DeviceLock", "[_] DisplayOff"};

// The scripts address controls by number: 1087 is the path or name, 1088 adds, 1089 moves the
// selection down and 1090 up, 1091 is the active check box, 1093 the list, 1094 deletes and 1095
// opens the file browser.
class TrayCli : public OptionsCliTest {
 protected:
  // The list after each dump of the page: entries and selection.
  static Json List(const Json& page) { return Control(page, 1093); }
};

TEST_F(TrayCli, TheDefaultListIsShownAndStored) {
  Init();
  ToolRun run = Options("tab TrayLaunch\ndump TrayLaunch\nok\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<Json> pages = run.Pages("TrayLaunch");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(List(pages[0])["items"].get<Strings>(), kDefaultEntries);
  EXPECT_EQ(Reg("TrayList"), kDefaultStored);
}

TEST_F(TrayCli, BuiltInEntriesAreNeverDeleted) {
  Init();
  // The first deletion selects Phone, at 0, together with the added program, at 5, and just the
  // program goes. The second selects two built-in entries and changes nothing. Neither shows a
  // message box.
  ToolRun run = Options(
      "tab TrayLaunch\n"
      "type 1087 \\Windows\\VTScreenSaver.exe\n"
      "click 1088\n"
      "dump TrayLaunch\n"
      "select 1093 0,5\n"
      "click 1094\n"
      "select 1093 1,2\n"
      "click 1094\n"
      "dump TrayLaunch\n"
      "ok\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<Json> pages = run.Pages("TrayLaunch");
  ASSERT_EQ(pages.size(), 2u);
  Strings added = kDefaultEntries;
  added.push_back("[_] \\Windows\\VTScreenSaver.exe");  // "Active / Path to program" was not checked
  EXPECT_EQ(List(pages[0])["items"].get<Strings>(), added);
  EXPECT_EQ(List(pages[1])["items"].get<Strings>(), kDefaultEntries);
  EXPECT_TRUE(run.BoxTexts().empty());
  EXPECT_EQ(Reg("TrayList"), kDefaultStored);
}

// "Add" asks the list to put the new entry on its top line; the list goes
// only as far as its last entry on the bottom line (the list shows 10).
TEST_F(TrayCli, AddingAProgramKeepsTheOtherEntriesInSight) {
  std::string twelve = "string:";
  // Makes \P0.exe to \P11.exe, each stored as checked.
  for (int i = 0; i < 12; ++i) twelve += "1\x1b\\P" + std::to_string(i) + ".exe\x1b";
  struct Case {
    const char* what;
    std::string stored;  // empty: the default list
    size_t entries;
    int top;
  };
  // The default list grows to 6 entries, which fit in the 10 lines, so the top stays 0. Twelve
  // programs grow to 13, and the list can scroll no further than 13 - 10 = 3.
  const Case cases[] = {
      {"the default list", "", 6, 0},
      {"twelve programs", twelve, 13, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Init();
    if (!c.stored.empty()) SetReg("TrayList", c.stored);
    ToolRun run = Options("tab TrayLaunch\ntype 1087 \\Windows\\VTScreenSaver.exe\nclick 1088\ndump TrayLaunch\n");
    Json list = List(run.Page("TrayLaunch"));
    ASSERT_EQ(list["items"].size(), c.entries) << list;
    // The new entry is the last one and the only one selected, at 5 or 12.
    EXPECT_EQ(list["selected"], Json::array({static_cast<int>(c.entries) - 1}));
    EXPECT_EQ(list["top"], c.top);
  }
}

TEST_F(TrayCli, MovingSeveralEntriesKeepsTheirOrderAndSelection) {
  Init();
  // Entries 2 and 3 move up to 1 and 2, with WiFi passing below them. Two moves down take them to
  // 3 and 4. The last move up starts from a selection of 0 and 3.
  ToolRun run = Options(
      "tab TrayLaunch\n"
      "select 1093 2,3\n"
      "click 1090\n"
      "dump TrayLaunch\n"
      "click 1089\n"
      "click 1089\n"
      "dump TrayLaunch\n"
      "select 1093 0,3\n"
      "click 1090\n"
      "dump TrayLaunch\n"
      "ok\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<Json> pages = run.Pages("TrayLaunch");
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(List(pages[0])["items"].get<Strings>(),
            (Strings{"[x] Phone", "[x] BlueTooth", "[_] DeviceLock", "[x] WiFi", "[_] DisplayOff"}));
  EXPECT_EQ(List(pages[0])["selected"], Json::array({1, 2}));
  EXPECT_EQ(List(pages[1])["items"].get<Strings>(),
            (Strings{"[x] Phone", "[x] WiFi", "[_] DisplayOff", "[x] BlueTooth", "[_] DeviceLock"}));
  EXPECT_EQ(List(pages[1])["selected"], Json::array({3, 4}));
  // The first selected entry is at the top: nothing moves.
  EXPECT_EQ(List(pages[2])["items"], List(pages[1])["items"]);
  // The move is refused as a whole: entry 3 has room above it but stays, because entry 0 has none.
  EXPECT_EQ(List(pages[2])["selected"], Json::array({0, 3}));
  // The stored list follows the new order and each state travels with its entry, so the unchecked
  // #5 now stands third.
  EXPECT_EQ(Reg("TrayList"),
            "string:1\x1b#1\x1b" "1\x1b#2\x1b" "0\x1b#5\x1b" "1\x1b#3\x1b" "0\x1b#4\x1b");
}

TEST_F(TrayCli, PickingTheSameEntryTwiceClearsTheSelection) {
  Init();
  // The first pick copies the entry's name and state into 1087 and 1091. The second pick of the
  // same entry empties both the name and the selection.
  ToolRun run = Options(
      "tab TrayLaunch\n"
      "select 1093 3\n"
      "dump TrayLaunch\n"
      "select 1093 3\n"
      "dump TrayLaunch\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<Json> pages = run.Pages("TrayLaunch");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(Control(pages[0], 1087)["text"], "DeviceLock");
  EXPECT_EQ(Control(pages[0], 1091)["checked"], false);
  EXPECT_EQ(List(pages[0])["selected"], Json::array({3}));
  EXPECT_EQ(Control(pages[1], 1087)["text"], "");
  EXPECT_EQ(List(pages[1])["selected"], Json::array());
}

TEST_F(TrayCli, BrowsingAndTheMendedLimits) {
  Init();
  // 9 characters of folder, 120 of name and 4 of extension make 133, which is over the limit of
  // 123.
  std::string longPath = "\\Windows\\" + std::string(120, 'n') + ".exe";
  // Each pick-file line sets the answer for the browser that the next click on 1095 opens, so it
  // has to come before that click. The three answers are a cancel, a path that fits and one that
  // is too long.
  ToolRun run = Options(
      "tab TrayLaunch\n"
      "pick-file cancel\n"
      "click 1095\n"
      "dump TrayLaunch\n"
      "pick-file \\Windows\\VTScreenSaver.exe\n"
      "click 1095\n"
      "click 1088\n"
      "pick-file " + longPath + "\n"
      "click 1095\n"
      "click 1088\n"
      "dump TrayLaunch\n"
      "ok\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<Json> browsers = run.Of("file-browser");
  ASSERT_EQ(browsers.size(), 3u);
  EXPECT_EQ(browsers[0]["title"], "Выберите приложение:");
  EXPECT_EQ(browsers[0]["initialDir"], "\\");
  std::vector<Json> pages = run.Pages("TrayLaunch");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(Control(pages[0], 1091)["checked"], true);  // checked even though cancelled
  EXPECT_EQ(List(pages[1])["items"].back(), "[x] \\Windows\\VTScreenSaver.exe");
  // Five built-in entries and one program: the long path was not added and caused the single
  // message box.
  EXPECT_EQ(List(pages[1])["items"].size(), 6u);
  EXPECT_EQ(run.BoxTexts(), Strings{"The path is too long for a launcher (at most 123 characters)!"});
  // The program is stored with state 1, because browsing had checked the active box. A path typed
  // by hand with the box unchecked is added as "[_]".
  EXPECT_EQ(Reg("TrayList"), kDefaultStored + "1\x1b\\Windows\\VTScreenSaver.exe\x1b");
}

}  // namespace
}  // namespace vt::test
