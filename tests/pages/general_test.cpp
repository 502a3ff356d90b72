/*
 * Drives the General page through its real window and compares what it loads with what it saves. A
 * test opens the page from two flag words, looks at or changes controls by their ids, then saves
 * and checks the words and the stored settings. Settings a test depends on are written before the
 * opening, because loading reads them. Most tests save by calling SaveGeneralPage directly, while
 * the "More Indicators" test sends IDOK to the dialog so that the words pass through the host.
 */
#include "pages/general.h"

#include <gtest/gtest.h>

#include "page_test_helpers.h"
#include "theme/display_scale.h"

namespace vt::test {
namespace {

class GeneralPageTest : public PageTest {
 protected:
  HWND OpenGeneral(DWORD flags, DWORD flags2 = 0) { return OpenWith(flags, flags2, PageKind::General); }
  struct Words {
    DWORD flags = 0;
    DWORD flags2 = 0;
  };
  // Both words start at zero instead of at the opening's values, so a bit in the result was put
  // there by SaveGeneralPage.
  Words Save() {
    Words words;
    SaveGeneralPage(page_, &words.flags, &words.flags2);
    return words;
  }
};

struct BitCase {
  int control;
  DWORD flags;
  DWORD flags2;
  bool inverted;  // the box is checked while the bit is clear
};

// Every box loads from exactly its bit and saves exactly that bit back.
TEST_F(GeneralPageTest, EachBoxLoadsAndSavesExactlyItsBit) {
  // Without a phone, 504, 507 and 1017 load unchecked whatever their bits say, and their rows
  // would fail.
  GivePhone();
  const BitCase cases[] = {
      // control  flags                        flags2                    inverted
      {1001, FlagsBit::HidePlugin, 0, true},
      {1004, FlagsBit::BoldFont, 0, false},
      {1505, FlagsBit::ShowCpuSpeed, 0, false},
      {504, FlagsBit::MobileOperator, 0, false},
      {507, FlagsBit::CenterText, 0, false},
      {1017, FlagsBit::Broadcast, 0, false},
      {1516, FlagsBit::MoreIndicators, 0, false},
      {508, FlagsBit::SmallFont, 0, false},
      {505, FlagsBit::HomeZone, 0, false},
      {509, 0, Flags2Bit::HidePowerDrain, true},
      {510, 0, Flags2Bit::HideTemperature, true},
      {511, 0, Flags2Bit::ShowWifi, false},
  };
  // Zero in, zero out: no bit is saved on its own, although the inverted boxes are checked here.
  OpenGeneral(0, 0);
  Words none = Save();
  EXPECT_EQ(none.flags, 0u);
  EXPECT_EQ(none.flags2, 0u);
  for (const BitCase& c : cases) {
    // First direction: the bit is given and the box follows. For 1001, HidePlugin set loads an
    // unchecked box, and saving it untouched returns HidePlugin.
    OpenGeneral(c.flags, c.flags2);
    EXPECT_EQ(Checked(c.control), !c.inverted) << c.control;
    Words saved = Save();
    // For 1516 this holds without the mark: a box that was already on at loading does not add
    // MoreIndicatorsSeen.
    EXPECT_EQ(saved.flags, c.flags) << c.control;
    EXPECT_EQ(saved.flags2, c.flags2) << c.control;

    // Second direction: the words are clear and the box is changed by hand. 1001 starts checked,
    // and unchecking it must save HidePlugin.
    OpenGeneral(0, 0);
    EXPECT_EQ(Checked(c.control), c.inverted) << c.control;
    SetChecked(c.control, !c.inverted);
    saved = Save();
    // Switching "More Indicators" on also leaves its mark.
    DWORD mark = c.control == 1516 ? FlagsBit::MoreIndicatorsSeen : 0;
    EXPECT_EQ(saved.flags, c.flags | mark) << c.control;
    EXPECT_EQ(saved.flags2, c.flags2) << c.control;
  }
}

TEST_F(GeneralPageTest, HostBitsOfTheWordsReadAtOpeningAreCarriedOver) {
  OpenGeneral(0xFFFFFFFF & ~FlagsBit::MoreIndicators, 0xFFFFFFFF);
  Words saved = Save();
  EXPECT_EQ(saved.flags & FlagsBit::HostBit25, FlagsBit::HostBit25);
  EXPECT_EQ(saved.flags2 & Flags2Bit::HostBit0, Flags2Bit::HostBit0);
  // A second opening with clear words must not bring back bits remembered from the first one.
  OpenGeneral(0, 0);
  saved = Save();
  EXPECT_EQ(saved.flags & FlagsBit::HostBit25, 0u);
  EXPECT_EQ(saved.flags2 & Flags2Bit::HostBit0, 0u);
}

TEST_F(GeneralPageTest, WithoutPhoneThePhoneControlsStayHiddenAndSavingClearsThem) {
  // Stored beforehand, so that the empty field and the missing value below are the page's doing.
  WriteSettingString(SettingName::ExeOpName, u"\\Windows\\tmail.exe");
  OpenGeneral(FlagsBit::MobileOperator | FlagsBit::CenterText | FlagsBit::Broadcast);
  for (int id : {504, 1017, 507, 1038, 1037}) {
    EXPECT_FALSE(Shown(id)) << id;
    EXPECT_FALSE(Checked(id)) << id;
  }
  EXPECT_EQ(Text(1037), u"");
  Words saved = Save();
  EXPECT_EQ(saved.flags & (FlagsBit::MobileOperator | FlagsBit::CenterText | FlagsBit::Broadcast), 0u);
  // The save removes the stored path too, rather than leaving it for a device without a phone.
  EXPECT_EQ(Setting(SettingName::ExeOpName), u"<missing>");
}

TEST_F(GeneralPageTest, OnTapFieldsFollowMobileOperatorNotBroadcast) {
  GivePhone();
  WriteSettingString(SettingName::ExeOpName, u"\\Windows\\tmail.exe");
  OpenGeneral(FlagsBit::Broadcast);
  EXPECT_TRUE(Checked(1017));
  for (int id : {507, 1038, 1037}) EXPECT_FALSE(Shown(id)) << id;
  // Hidden but still filled: with a phone the path loads even when the fields are not shown.
  EXPECT_EQ(Text(1037), u"\\Windows\\tmail.exe");

  OpenGeneral(FlagsBit::MobileOperator);
  for (int id : {504, 1017, 507, 1038, 1037}) EXPECT_TRUE(Shown(id)) << id;
  SetText(1037, u"\\Windows\\other.exe");
  Save();
  EXPECT_EQ(Setting(SettingName::ExeOpName), u"\\Windows\\other.exe");
}

TEST_F(GeneralPageTest, RefreshRateLoadsAndSavesWithItsDefaults) {
  struct LoadCase {
    bool stored;
    DWORD value;
    const char16_t* seconds;
    const char16_t* milliseconds;
  };
  // The value packs milliseconds * 128 + seconds, so 256030 splits into 2000 and 30. Each part
  // falls back separately: a stored 0 gives the default 5 seconds but keeps 0 milliseconds, while
  // 61 and 8001 are both out of range.
  const LoadCase loads[] = {
      // stored  value              seconds  ms
      {false, 0, u"5", u"1000"},
      {true, 2000 * 128 + 30, u"30", u"2000"},
      {true, 0, u"5", u"0"},
      {true, 8001 * 128 + 61, u"5", u"1000"},
  };
  for (const LoadCase& c : loads) {
    // Clears the previous row's value, which the row with nothing stored would otherwise load.
    DeleteSetting(SettingName::RefreshRate);
    if (c.stored) WriteSettingDword(SettingName::RefreshRate, c.value);
    OpenGeneral(0);
    EXPECT_EQ(Text(1039), c.seconds) << c.value;
    EXPECT_EQ(Text(1112), c.milliseconds) << c.value;
  }

  struct SaveCase {
    const char16_t* seconds;
    const char16_t* milliseconds;
    DWORD saved;
  };
  // Seconds outside 1 to 60 become 5, and milliseconds above 8000 or not numeric become 1000. An
  // explicit "0" milliseconds is kept, so "60" and "0" save just 60.
  const SaveCase saves[] = {
      // seconds  ms        saved
      {u"", u"1500", 1500 * 128 + 5},
      {u"0", u"1500", 1500 * 128 + 5},
      {u"61", u"1500", 1500 * 128 + 5},
      {u"60", u"0", 60},
      {u"7", u"8000", 8000 * 128 + 7},
      {u"7", u"8001", 1000 * 128 + 7},
      {u"7", u"", 1000 * 128 + 7},
      {u"7", u"fast", 1000 * 128 + 7},
  };
  // 1516 is off here, so the rate is saved even while its fields are hidden.
  OpenGeneral(0);
  for (const SaveCase& c : saves) {
    SetText(1039, c.seconds);
    SetText(1112, c.milliseconds);
    Save();
    EXPECT_EQ(SettingDword(SettingName::RefreshRate), c.saved) << "\"" << ToUtf8(c.seconds) << "\" \""
                                                             << ToUtf8(c.milliseconds) << "\"";
  }
}

TEST_F(GeneralPageTest, MoreIndicatorsShowsItsControlsAndItsMarkSurvivesLaterSaves) {
  OpenGeneral(0);
  EXPECT_FALSE(Shown(1039));
  OpenGeneral(FlagsBit::MoreIndicators);
  for (int id : {1039, 1044, 508, 509, 510, 1112, 511, 1046}) EXPECT_TRUE(Shown(id)) << id;

  // Through the whole dialog: on, saved, then off at a later opening.
  OpenGeneral(0);
  SetChecked(1516, true);
  SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(host_->storedFlags & (FlagsBit::MoreIndicators | FlagsBit::MoreIndicatorsSeen),
            FlagsBit::MoreIndicators | FlagsBit::MoreIndicatorsSeen);
  DWORD stored = host_->storedFlags;
  // The mark lives in the flag words, so the later opening has to receive what the first one
  // stored.
  OpenGeneral(stored);
  SetChecked(1516, false);
  SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(host_->storedFlags & (FlagsBit::MoreIndicators | FlagsBit::MoreIndicatorsSeen),
            FlagsBit::MoreIndicatorsSeen);
}

TEST_F(GeneralPageTest, TheShiftMovesTheContentUp) {
  // Measured in the page's client coordinates, so the dialog's place on the screen does not
  // matter.
  auto top = [this](int id) {
    RECT rect{};
    GetWindowRect(GetDlgItem(page_, id), &rect);
    POINT point{rect.left, rect.top};
    ScreenToClient(page_, &point);
    return point.y;
  };
  OpenGeneral(0);
  int unshifted = top(1004);

  // The window goes before the host it reports to, and the library state is reset before a new
  // host is made.
  if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
  host_.reset();
  ResetLibraryState();
  host_ = std::make_unique<RecordingHost>();
  // Set before Open, because the content is laid out during opening.
  host_->shift = 1;
  ASSERT_TRUE(Open());
  page_ = PageWindow(PageKind::General);
  EXPECT_TRUE(Checked(1001));
  // One step of shift is 18 units: 18 pixels at a scaleY of 1, 36 at 2.
  EXPECT_EQ(top(1004), unshifted - 18 * DisplayScale.scaleY);
}

}  // namespace
}  // namespace vt::test
