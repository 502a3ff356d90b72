/*
 * Checks how the Tools page loads its controls from the two options words and the settings store,
 * and what it writes back. Settings have to be stored before the page is opened, since a test sees
 * them only through freshly loaded controls; the cases therefore store, open, edit, save and
 * compare in that order. Saving calls the page's function directly, without closing the dialog, so
 * one open page can be edited and saved several times.
 */
#include "pages/tools.h"

#include <gtest/gtest.h>

#include "page_test_helpers.h"

namespace vt::test {
namespace {

class ToolsPageTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // A stored theme path, so that only the cases about it see a theme change.
    WriteSettingString(SettingName::ThemeFile, u"\\Windows\\Vantalo\\default.xml");
  }
  HWND OpenTools(DWORD flags = 0, DWORD flags2 = 0) { return OpenWith(flags, flags2, PageKind::Tools); }
  struct Words {
    DWORD flags = 0;
    DWORD flags2 = 0;
  };
  // Both words start at zero, so a bit found in the result was set by the page during this save.
  Words Save() {
    Words words;
    SaveToolsPage(page_, &words.flags, &words.flags2);
    return words;
  }
  int Selected() const { return static_cast<int>(SendDlgItemMessageW(page_, 1067, CB_GETCURSEL, 0, 0)); }
};

// Opening with a single bit and comparing whole words also catches a box that sets a neighbour's
// bit. The reopening with zero words shows that the check mark came from the bit and is not a
// default.
TEST_F(ToolsPageTest, EachBoxLoadsAndSavesExactlyItsBit) {
  struct Case {
    int control;
    DWORD flags;
    DWORD flags2;
  };
  const Case cases[] = {
      // control  flags                            flags2
      {1002, FlagsBit::DeviceLockOnWakeUp, 0},
      {1075, FlagsBit::BackLightFix, 0},
      {1072, FlagsBit::TodayOnWakeUp, 0},
      {1004, 0, Flags2Bit::LockIfDisplayOff},
      {1073, 0, Flags2Bit::ScreenSaver},
      {1074, 0, Flags2Bit::NoWifiProxy},
  };
  OpenTools();
  Words none = Save();
  EXPECT_EQ(none.flags, 0u);
  EXPECT_EQ(none.flags2, 0u);
  for (const Case& c : cases) {
    OpenTools(c.flags, c.flags2);
    EXPECT_TRUE(Checked(c.control)) << c.control;
    Words saved = Save();
    EXPECT_EQ(saved.flags, c.flags) << c.control;
    EXPECT_EQ(saved.flags2, c.flags2) << c.control;
    OpenTools();
    EXPECT_FALSE(Checked(c.control)) << c.control;
  }
  // The lock box brings its dependants with it.
  OpenTools(FlagsBit::DeviceLockOnWakeUp);
  for (int id : {1075, 1067, 1004}) EXPECT_TRUE(Shown(id)) << id;
  EXPECT_FALSE(Shown(1073));  // no screen saver
}

// The stored number is the list position, not a duration: 0 selects 30 sec. and 3 selects 3 min.
// With six items, 6 and 0xFFFFFFFF select nothing (-1), and saving then leaves the stored number
// as it was instead of writing -1 or 0.
TEST_F(ToolsPageTest, BackLightListSelectsByPositionAndKeepsTheValueWithoutSelection) {
  OpenTools();
  std::vector<std::u16string> items;
  for (int i = 0; i < SendDlgItemMessageW(page_, 1067, CB_GETCOUNT, 0, 0); ++i) {
    WCHAR text[32] = {};
    SendDlgItemMessageW(page_, 1067, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  EXPECT_EQ(items, (std::vector<std::u16string>{u"30 sec.", u"1 min.", u"2 min.", u"3 min.", u"4 min.", u"5 min."}));

  struct Case {
    DWORD stored;
    int selected;
  };
  const Case cases[] = {{0, 0}, {3, 3}, {5, 5}, {6, -1}, {0xFFFFFFFF, -1}};
  for (const Case& c : cases) {
    WriteSettingDword(SettingName::BackLight, c.stored);
    OpenTools();
    EXPECT_EQ(Selected(), c.selected) << c.stored;
    Save();
    EXPECT_EQ(SettingDword(SettingName::BackLight), c.stored) << c.stored;
  }
  // A missing value also selects nothing, but a later choice is stored normally.
  DeleteSetting(SettingName::BackLight);
  OpenTools();
  EXPECT_EQ(Selected(), -1);
  SendDlgItemMessageW(page_, 1067, CB_SETCURSEL, 4, 0);
  Save();
  EXPECT_EQ(SettingDword(SettingName::BackLight), 4u);
}

// A path differing only in case is not written back, so the store keeps its old spelling. Clearing
// the field removes the setting, which reads back as <missing>, and counts as a change.
TEST_F(ToolsPageTest, ThemePathChangesAreNotedIgnoringLetterCase) {
  struct Case {
    const char* name;
    const char16_t* typed;
    const char16_t* stored;  // afterwards
    bool changed;
  };
  const Case cases[] = {
      // name              typed                             stored afterwards                  changed
      {"unchanged", u"\\Windows\\Vantalo\\default.xml", u"\\Windows\\Vantalo\\default.xml", false},
      {"other case", u"\\WINDOWS\\vantalo\\Default.XML", u"\\Windows\\Vantalo\\default.xml", false},
      {"another file", u"\\Themes\\blue.xml", u"\\Themes\\blue.xml", true},
      {"cleared", u"", u"<missing>", true},
  };
  for (const Case& c : cases) {
    // Stored anew for each case, because earlier cases replace or delete it.
    WriteSettingString(SettingName::ThemeFile, u"\\Windows\\Vantalo\\default.xml");
    OpenTools();
    SetText(1003, c.typed);
    Words saved = Save();
    EXPECT_EQ(Setting(SettingName::ThemeFile), c.stored) << c.name;
    EXPECT_EQ(saved.flags2, c.changed ? Flags2Bit::ThemeChanged : 0u) << c.name;
  }
  // Without a stored path the field shows the default, and saving it counts as a change.
  DeleteSetting(SettingName::ThemeFile);
  OpenTools();
  EXPECT_EQ(Text(1003), u"\\Windows\\Vantalo\\default.xml");
  EXPECT_EQ(Save().flags2, Flags2Bit::ThemeChanged);
  EXPECT_EQ(Setting(SettingName::ThemeFile), u"\\Windows\\Vantalo\\default.xml");
}

// An empty backup field is ignored, whereas an empty theme field deletes its setting. The path is
// stored as typed: \other gets no .reg here.
TEST_F(ToolsPageTest, BackupPathIsLoadedAndAnEmptyFieldKeepsIt) {
  WriteSettingString(SettingName::ExportFile, u"\\Storage Card\\mine.reg");
  OpenTools();
  EXPECT_EQ(Text(1006), u"\\Storage Card\\mine.reg");
  for (int id : {1086, 1006, 1005, 1007, 1085, 1003, 1001, 1074}) EXPECT_TRUE(Shown(id)) << id;
  SetText(1006, u"");
  Save();
  EXPECT_EQ(Setting(SettingName::ExportFile), u"\\Storage Card\\mine.reg");
  SetText(1006, u"\\other");
  Save();
  EXPECT_EQ(Setting(SettingName::ExportFile), u"\\other");
}

// A path longer than the field buffer is refused, never cut into another path.
TEST_F(ToolsPageTest, PathsTooLongForTheBufferAreNotSaved) {
  // A backslash and 1022 letters make 1023 characters, the longest path accepted; one more is
  // refused.
  std::u16string fits = u"\\" + std::u16string(1022, u'a');
  std::u16string tooLong = fits + u"b";
  OpenTools();
  SetText(1006, tooLong);
  SetText(1003, tooLong);
  Words saved = Save();
  EXPECT_EQ(Setting(SettingName::ExportFile), u"<missing>");
  EXPECT_EQ(Setting(SettingName::ThemeFile), u"\\Windows\\Vantalo\\default.xml");
  // The refused theme path differs from the stored one, yet it must not raise the change mark,
  // since nothing was written.
  EXPECT_EQ(saved.flags2, 0u);

  SetText(1006, fits);
  SetText(1003, fits);
  saved = Save();
  EXPECT_EQ(Setting(SettingName::ExportFile), fits);
  EXPECT_EQ(Setting(SettingName::ThemeFile), fits);
  EXPECT_EQ(saved.flags2, Flags2Bit::ThemeChanged);
}

}  // namespace
}  // namespace vt::test
