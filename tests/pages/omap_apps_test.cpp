#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "omap_fixture.h"
#include "pages/omap_app_settings.h"

namespace vt::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using OmapAppsPageTest = OmapPagesTest;

std::vector<std::u16string> Entries(HWND page) {
  std::vector<std::u16string> entries;
  int count = static_cast<int>(SendDlgItemMessageW(page, 1054, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    WCHAR text[256] = {};
    SendDlgItemMessageW(page, 1054, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    entries.emplace_back(text);
  }
  return entries;
}

std::optional<std::u16string> StoredApps() {
  std::u16string value;
  if (!ReadSettingString(SettingName::OmapAppSettings, value)) return std::nullopt;
  return value;
}

class AppsPage : public OmapAppsPageTest {
 protected:
  void Store(LPCWSTR text) { ASSERT_TRUE(WriteSettingString(SettingName::OmapAppSettings, text)); }
  // Types a title, picks a speed position and presses "Add / Update".
  void Add(HWND page, LPCWSTR title, int speedPosition) {
    SetDlgItemTextW(page, 1057, title);
    Send(page, 1079, CB_SETCURSEL, static_cast<WPARAM>(speedPosition));
    Press(page, 1082);
  }
  void Pick(HWND page, int position) {
    Send(page, 1054, LB_SETCURSEL, static_cast<WPARAM>(position));
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(1054, LBN_SELCHANGE), 0);
  }
  void Save(HWND page) { SaveOmapAppsPage(dialog_, page); }
};

TEST(AppSettingsEncoding, ParsesRecordsAsStored) {
  struct Case {
    std::u16string stored;
    std::vector<std::pair<int, std::u16string>> records;
  };
  const Case cases[] = {
      // stored text                   records (index, title)
      {u"26;Calendar;41;Pictures;", {{26, u"Calendar"}, {41, u"Pictures"}}},
      {u"26;Calendar", {}},                          // the title is not terminated
      {u"5;a;;b;", {{5, u"a"}, {5, u"b"}}},          // an empty index keeps the last one
      {u"a;b;", {{0, u"b"}}},                        // no number reads as 0
      {u"c;", {}},                                   // an index alone
      {u" +7x;t;", {{7, u"t"}}},                     // blanks, sign, digits up to the first other
      {u"-1;gone;3;kept;", {{3, u"kept"}}},          // negative: no speed
      {u"45;gone;44;kept;", {{44, u"kept"}}},        // above 44: no speed either
      {u"99999999999;gone;", {}},                    // saturates instead of wrapping into the table
      {u"4;;5;x;", {{5, u"x"}}},                     // an empty title adds nothing
      {u"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, std::u16string>> got;
    for (const AppSpeed& r : ParseAppSettings(c.stored)) got.emplace_back(r.speedIndex, r.title);
    EXPECT_EQ(got, c.records) << std::string(c.stored.begin(), c.stored.end());
  }
}

TEST(AppSettingsEncoding, JoinsWhatFitsAndCountsTheRest) {
  EXPECT_EQ(JoinAppSettings({{26, u"Calendar"}, {41, u"Pictures"}}).text, u"26;Calendar;41;Pictures;");

  // Records of 121 characters: eight take 968, the ninth does not fit, the
  // short one after it does.
  std::vector<AppSpeed> records(9, AppSpeed{30, std::u16string(117, u'x')});
  records.push_back({5, u"short"});
  JoinedAppSettings joined = JoinAppSettings(records);
  EXPECT_EQ(joined.leftOut, 1);
  EXPECT_EQ(joined.text.size(), 8u * 121 + 8);
  EXPECT_LE(joined.text.size(), kAppSettingsChars);
  EXPECT_EQ(joined.text.substr(joined.text.size() - 8), u"5;short;");

  // Exactly 1023 characters still fit.
  JoinedAppSettings full = JoinAppSettings({{1, std::u16string(1023 - 3, u'y')}});
  EXPECT_EQ(full.leftOut, 0);
  EXPECT_EQ(full.text.size(), 1023u);
}

TEST_F(AppsPage, StoredListLoadsAndSavesBackUnchanged) {
  Store(u"26;Calendar;41;Pictures;");
  HWND page = LoadApps(0x4);
  EXPECT_TRUE(IsChecked(page, 1006));
  EXPECT_EQ(Send(page, 1079, CB_GETCOUNT), 45);
  EXPECT_THAT(Entries(page), ElementsAre(u"[143 MHz] Calendar", u"[273 MHz] Pictures"));
  Save(page);
  EXPECT_EQ(StoredApps(), u"26;Calendar;41;Pictures;");
  EXPECT_THAT(host_.boxes, IsEmpty());
}

TEST_F(AppsPage, EntriesSortBySpeedThenTitleAndPadTheSpeed) {
  Store(u"5;zeta;0;alpha;5;beta;44;omega;");
  HWND page = LoadApps();
  EXPECT_FALSE(IsChecked(page, 1006));
  EXPECT_THAT(Entries(page),
              ElementsAre(u"[069 MHz] alpha", u"[081 MHz] beta", u"[081 MHz] zeta", u"[312 MHz] omega"));
}

TEST_F(AppsPage, UnreadableOrUnusableStoredTextsGiveAnEmptyList) {
  for (LPCWSTR stored : {u"26;Calendar", u"-3;a;77;b;"}) {
    Store(stored);
    HWND page = LoadApps();
    EXPECT_THAT(Entries(page), IsEmpty());
    DestroyWindow(page);
  }
  // A value too long for the 1024-character buffer is unreadable.
  std::u16string tooLong = u"1;" + std::u16string(1100, u'a') + u";";
  Store(tooLong.c_str());
  EXPECT_THAT(Entries(LoadApps()), IsEmpty());
}

TEST_F(AppsPage, TitlesAlreadyEndingAnEntryAreRefused) {
  struct Case {
    LPCWSTR title;
    bool accepted;
  };
  const Case cases[] = {
      // title       accepted
      {u"Calendar", false},
      {u"dar", false},      // ends the entry's text as well
      {u"Cal", true},
      {u"calendar", true},  // case counts
      {u"MHz", true},       // occurs, but not at the end
  };
  for (const Case& c : cases) {
    Store(u"26;Calendar;");
    HWND page = LoadApps();
    host_.boxes.clear();
    Add(page, c.title, 10);
    EXPECT_EQ(Entries(page).size(), c.accepted ? 2u : 1u) << std::string(c.title, c.title + lstrlenW(c.title));
    if (c.accepted)
      EXPECT_THAT(host_.boxes, IsEmpty());
    else
      EXPECT_THAT(BoxTexts(), ElementsAre(u"App Title is already available!"));
    DestroyWindow(page);
  }
}

TEST_F(AppsPage, PickingAnEntryFillsTheFieldsAndAddUpdateReplacesIt) {
  Store(u"26;Calendar;41;Pictures;");
  HWND page = LoadApps();
  Pick(page, 0);
  EXPECT_EQ(Text(page, 1057), u"Calendar");
  EXPECT_EQ(Selected(page, 1079), 26);
  // A new speed for the same title: the duplicate test skips the entry being edited.
  Send(page, 1079, CB_SETCURSEL, 30);
  Press(page, 1082);
  EXPECT_THAT(host_.boxes, IsEmpty());
  EXPECT_THAT(Entries(page), ElementsAre(u"[169 MHz] Calendar", u"[273 MHz] Pictures"));
  // After the update nothing is being edited: the same title again is a duplicate.
  Press(page, 1082);
  EXPECT_THAT(BoxTexts(), ElementsAre(u"App Title is already available!"));
  EXPECT_EQ(Entries(page).size(), 2u);
}

TEST_F(AppsPage, NewForgetsThePickedEntry) {
  Store(u"26;Calendar;");
  HWND page = LoadApps();
  Pick(page, 0);
  Press(page, 1084);
  EXPECT_EQ(Text(page, 1057), u"");
  EXPECT_EQ(Selected(page, 1079), -1);
  EXPECT_EQ(Send(page, 1054, LB_GETCURSEL), -1);
  Add(page, u"Notes", 3);
  EXPECT_THAT(Entries(page), ElementsAre(u"[074 MHz] Notes", u"[143 MHz] Calendar"));
}

TEST_F(AppsPage, AddUpdateRefusesWhatCannotBeStored) {
  struct Case {
    std::u16string title;
    int speed;
    LPCWSTR message;
  };
  const Case cases[] = {
      // title                       speed  message
      {u"", 5, u"No App Title to add / update!"},
      {u"Notes", -1, u"Missing CpuSpeed for App!"},
      // The record separator would split the title into another record.
      {u"a;40;b", 5, u"App Title must not contain ';'!"},
      // An entry holds 127 characters: ten for the speed, 117 for the title.
      {std::u16string(118, u't'), 5, u"App Title is too long!"},
  };
  HWND page = LoadApps();
  for (const Case& c : cases) {
    host_.boxes.clear();
    Add(page, c.title.c_str(), c.speed);
    EXPECT_THAT(Entries(page), IsEmpty());
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].text, c.message);
    EXPECT_EQ(host_.boxes[0].owner, page);
    EXPECT_EQ(host_.boxes[0].type, MB_OK | MB_SETFOREGROUND | MB_TOPMOST);
    EXPECT_EQ(host_.boxes[0].popupOpenWhileShown, 1);
  }
  host_.boxes.clear();
  std::u16string longest(117, u't');
  Add(page, longest.c_str(), 5);
  EXPECT_THAT(Entries(page), ElementsAre(u"[081 MHz] " + longest));
  Save(page);
  EXPECT_EQ(StoredApps(), u"5;" + longest + u";");
  EXPECT_THAT(host_.boxes, IsEmpty());
}

TEST_F(AppsPage, RemoveNeedsASelection) {
  Store(u"26;Calendar;41;Pictures;");
  HWND page = LoadApps();
  Press(page, 1083);
  EXPECT_THAT(BoxTexts(), ElementsAre(u"No App selected for deletion!"));
  Pick(page, 1);
  Press(page, 1083);
  EXPECT_THAT(Entries(page), ElementsAre(u"[143 MHz] Calendar"));
}

TEST_F(AppsPage, AnEmptiedListDeletesTheValue) {
  Store(u"26;Calendar;");
  HWND page = LoadApps();
  Pick(page, 0);
  Press(page, 1083);
  Save(page);
  EXPECT_EQ(StoredApps(), std::nullopt);
}

TEST_F(AppsPage, AListTooLongForTheValueKeepsWhatFitsAndSaysSo) {
  HWND page = LoadApps();
  // Ten records "20;TITLE;" of 121 characters need 1210.
  for (int i = 0; i < 10; ++i) {
    std::u16string title(116, u'a');
    title.push_back(static_cast<char16_t>(u'0' + i));
    Add(page, title.c_str(), 20);
  }
  ASSERT_EQ(Entries(page).size(), 10u);
  Save(page);
  std::optional<std::u16string> stored = StoredApps();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->size(), 8u * 121);
  EXPECT_EQ(stored->substr(0, 3), u"20;");
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0].text, u"2 application(s) did not fit and were not saved !");
  EXPECT_EQ(host_.boxes[0].owner, dialog_);
}

TEST_F(AppsPage, OtherControlsAreNotTaken) {
  HWND page = LoadApps();
  EXPECT_EQ(OmapAppsPageCommand(page, WM_COMMAND, MAKEWPARAM(1006, BN_CLICKED), 0), 0);
  EXPECT_EQ(OmapAppsPageCommand(page, WM_COMMAND, MAKEWPARAM(1057, EN_CHANGE), 0), 0);
  EXPECT_EQ(OmapAppsPageCommand(page, WM_COMMAND, MAKEWPARAM(1084, BN_CLICKED), 0), 1);
}

}  // namespace
}  // namespace vt::test
