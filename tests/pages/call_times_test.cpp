// The "CallTimes" page settings on a page made from template 118: the
// counters made sure of, loading CallTimesResets and the excluded numbers,
// and saving both with the bits of the two options words.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pages/call_times.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"
#include "../options/recording_host.h"
#include "resources/page_templates.h"

namespace vt::test {
namespace {

using ::testing::ElementsAre;

BOOL PlainProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }
constexpr VtDialogTemplate kParent = {WS_POPUP | WS_VISIBLE, 0, 0, 160, 200, nullptr, u"Tahoma", 8, {}};

class CallTimesPageTest : public OptionsDialogTest {
 protected:
  // Meant for one call per test: each call makes a new parent, and TearDown destroys the one in
  // parent_.
  HWND MakePage() {
    parent_ = CreateDialogIndirectParamW(nullptr, &kParent, nullptr, PlainProc, 0);
    return CreateDialogIndirectParamW(nullptr, &kCallTimesTemplate, parent_, PlainProc, 0);
  }
  void TearDown() override {
    // Runs for every test of the class, including those that never make a page, which is also why
    // parent_ is checked for null.
    FreeCallTimesTexts();
    if (parent_) DestroyWindow(parent_);
    OptionsDialogTest::TearDown();
  }
  static std::u16string Text(HWND page, int id) {
    WCHAR text[64] = {};
    GetDlgItemTextW(page, id, text, 64);
    return text;
  }
  static std::vector<std::u16string> Numbers(HWND page) {
    std::vector<std::u16string> out;
    int count = static_cast<int>(SendDlgItemMessageW(page, 1053, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      // LB_GETTEXT is given no buffer size, so the buffer itself has to be longer than the longest
      // entry.
      WCHAR text[1100] = {};
      SendDlgItemMessageW(page, 1053, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  }
  // Looks at the control's own style bit, so the result does not depend on whether the page or its
  // parent is visible.
  static bool Shown(HWND page, int id) {
    return (static_cast<DWORD>(GetWindowLongW(GetDlgItem(page, id), GWL_STYLE)) & WS_VISIBLE) != 0;
  }
  // Saves with the clock at "YYYY-MM-DD HH:MM:SS" and returns CallTimesResets.
  DWORD SaveAt(HWND page, const std::string& clock, DWORD* flags = nullptr, DWORD* flags2 = nullptr) {
    // The new start has to be in the profile before the virtual clock is switched on again,
    // because saving works out the last reset day from the current time.
    MutableProfile().clockStart = clock;
    UseVirtualClock(false);
    UseVirtualClock(true);
    // Stand in for the options words when a test looks at CallTimesResets alone.
    DWORD f = 0, f2 = 0;
    SaveCallTimesPage(page, flags ? flags : &f, flags2 ? flags2 : &f2);
    DWORD value = 0;
    EXPECT_TRUE(ReadSettingDword(SettingName::CallTimesResets, value));
    return value;
  }

  RecordingHost host_;
  HWND parent_ = nullptr;
};

TEST_F(CallTimesPageTest, PreparingMakesEveryCounterWithoutTouchingOnesThatExist) {
  // One counter gets a value beforehand: it must keep its 42 while the others are made with 0.
  WriteRegistryDword(HKEY_LOCAL_MACHINE, kCallTimersKey, u"OutgoingSMSCustom", 42);
  PrepareCallTimes();
  for (LPCWSTR name : kCallTimerValues) {
    DWORD value = 0xdeadbeef;
    EXPECT_TRUE(ReadRegistryDword(HKEY_LOCAL_MACHINE, kCallTimersKey, name, value));
    EXPECT_EQ(value, std::u16string_view(name) == u"OutgoingSMSCustom" ? 42u : 0u);
  }
  // Without the key nothing is made.
  EXPECT_EQ(EnsureDwordValue(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Missing", u"X"), 0);
  DWORD value = 0;
  EXPECT_FALSE(ReadRegistryDword(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Missing", u"X", value));
}

TEST_F(CallTimesPageTest, LoadingDecodesCallTimesResetsAndTheWordsIntoTheControls) {
  // From the low end: 5 bits hour, 5 bits reset day, 5 bits last reset day, 8 bits for field 1059
  // and the rest for 1060. Here that is 7, 1, 3, 1 and 30, and the 3 has no control among those
  // checked.
  WriteSettingDword(SettingName::CallTimesResets, 0x0F008C27);
  // The empty piece between the two separators counts as an entry of its own and comes back as an
  // empty line in the list.
  WriteSettingString(SettingName::PhoneFreeNumbers, u"222;;111;333");
  gDialog.flags = FlagsBit::CallTimesOutgoing | FlagsBit::ResetCounter | FlagsBit::CountSms;
  gDialog.flags2 = Flags2Bit::RoundCounter;
  HWND page = MakePage();
  LoadCallTimesPage(page);
  EXPECT_EQ(SendDlgItemMessageW(page, 1040, CB_GETCOUNT, 0, 0), 24);
  EXPECT_EQ(SendDlgItemMessageW(page, 1043, CB_GETCOUNT, 0, 0), 31);
  // Hours and days below 10 are padded with a space to two characters.
  EXPECT_EQ(Text(page, 1040), u" 7");
  EXPECT_EQ(Text(page, 1043), u" 1");
  EXPECT_EQ(Text(page, 1059), u"1");
  EXPECT_EQ(Text(page, 1060), u"30");
  EXPECT_EQ(IsDlgButtonChecked(page, 1007), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(page, 1008), static_cast<UINT>(BST_UNCHECKED));
  for (int id : {1040, 1043, 1059, 1060, 1058, 1008}) EXPECT_TRUE(Shown(page, id)) << id;
  // The list sorts; the piece after the last ";" is not loaded.
  EXPECT_THAT(Numbers(page), ElementsAre(u"", u"111", u"222"));
}

TEST_F(CallTimesPageTest, LoadingWithoutOutgoingHidesItsDependants) {
  WriteSettingDword(SettingName::CallTimesResets, 0x00000018);  // hour 24, day 0: nothing selected
  // ResetCounter is on but CallTimesOutgoing is not, so even the reset-time fields 1040 and 1043
  // have to stay hidden.
  gDialog.flags = FlagsBit::ResetCounter;
  HWND page = MakePage();
  LoadCallTimesPage(page);
  EXPECT_EQ(SendDlgItemMessageW(page, 1040, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendDlgItemMessageW(page, 1043, CB_GETCURSEL, 0, 0), CB_ERR);
  for (int id : {1008, 1007, 1009, 1058, 1006, 1040, 1043, 3001, 1059}) EXPECT_FALSE(Shown(page, id)) << id;
}

// The result is today once the reset hour has come or the reset day lies before today; otherwise
// it is yesterday. On 1 March 2007 at 5, with the reset at 8 on day 1, yesterday is 28 February.
// The leap-year cases cover 2000, which has a 29 February, and 2100, which has none.
TEST_F(CallTimesPageTest, TheLastResetDayFollowsTheResetTime) {
  struct Case {
    WORD year, month, day, hour;
    unsigned resetHour, resetDay;
    unsigned expected;
  };
  const Case cases[] = {
      // year month day hour  reset hour/day  last-reset day
      {2007, 3, 1, 10, 0, 1, 1},
      {2007, 3, 1, 5, 8, 1, 28},
      {2008, 3, 1, 5, 8, 1, 29},
      {2000, 3, 1, 5, 8, 1, 29},
      {2100, 3, 1, 5, 8, 1, 28},
      {2007, 1, 1, 5, 8, 1, 31},
      {2007, 5, 1, 5, 8, 1, 30},
      {2007, 3, 15, 5, 8, 20, 14},
      {2007, 3, 15, 5, 8, 10, 15},  // the reset day is past
      {2007, 3, 15, 8, 8, 20, 15},  // the reset hour has come
  };
  for (const Case& c : cases) {
    SYSTEMTIME now{};
    now.wYear = c.year;
    now.wMonth = c.month;
    now.wDay = c.day;
    now.wHour = c.hour;
    EXPECT_EQ(LastResetDay(now, c.resetHour, c.resetDay), c.expected) << c.year << "-" << c.month << "-" << c.day;
  }
}

// The first case packs 60 << 23, 60 << 15, last reset day 1 << 10, reset day 1 << 5 and hour 0
// into 0x1E1E0420. In the second the clock stands at 5, before the reset at 8, so the last reset
// day is 28.
TEST_F(CallTimesPageTest, SavingPacksTheFieldsWithTheLastResetDay) {
  HWND page = MakePage();
  LoadCallTimesPage(page);
  struct Case {
    const char16_t* first;
    const char16_t* second;
    const char16_t* day;
    const char16_t* hour;
    std::string clock;
    DWORD expected;
  };
  const Case cases[] = {
      // first  second  day    hour   clock                   CallTimesResets
      {u"60", u"60", u" 1", u" 0", "2007-03-01 10:00:00", 0x1E1E0420},
      {u"0", u"0", u" 1", u" 8", "2007-03-01 05:00:00", (28u << 10) | (1u << 5) | 8},
      {u"0", u"0", u" 1", u" 8", "2008-03-01 05:00:00", (29u << 10) | (1u << 5) | 8},
      // past 2038 on the device clock
      {u"0", u"0", u" 1", u" 8", "2040-03-01 05:00:00", (29u << 10) | (1u << 5) | 8},
      {u"0", u"0", u" 1", u" 8", "2100-03-01 05:00:00", (28u << 10) | (1u << 5) | 8},
      // past their ranges: rounding 1, day 1, hour 0; empty fields count 0
      {u"300", u"", u"40", u"24", "2007-03-09 12:00:00", (1u << 15) | (9u << 10) | (1u << 5)},
  };
  // Each case fills all four fields anew, so nothing carries over from the one before on the
  // shared page.
  for (const Case& c : cases) {
    SetDlgItemTextW(page, 1059, c.first);
    SetDlgItemTextW(page, 1060, c.second);
    SetDlgItemTextW(page, 1043, c.day);
    SetDlgItemTextW(page, 1040, c.hour);
    EXPECT_EQ(SaveAt(page, c.clock), c.expected) << c.clock << " " << std::hex << c.expected;
  }
}

TEST_F(CallTimesPageTest, SavingSetsTheCallTimeBits) {
  // These bits have no box on the page; saving has to carry them over from gDialog.flags.
  gDialog.flags = FlagsBit::HostBits22_23;
  HWND page = MakePage();
  LoadCallTimesPage(page);
  for (int id : {1005, 1008, 1007, 1009, 3001, 1006}) CheckDlgButton(page, id, BST_CHECKED);
  DWORD flags = 0, flags2 = 0;
  SaveAt(page, "2007-03-01 10:00:00", &flags, &flags2);
  // CallTimesSeen has no box either. It is added because 1005 is now checked while
  // CallTimesOutgoing was off in gDialog.flags.
  EXPECT_EQ(flags, FlagsBit::CallTimesOutgoing | FlagsBit::CallTimesSeen | FlagsBit::CallTimesIncoming |
                       FlagsBit::CountSms | FlagsBit::ResetCounter | FlagsBit::HostBits22_23);
  EXPECT_EQ(flags2, Flags2Bit::LogSelected | Flags2Bit::RoundCounter);

  // Already on at opening: the switched-on mark is not set again.
  gDialog.flags = FlagsBit::CallTimesOutgoing;
  // Cleared so that the mark left by the first save cannot be taken for one set by the second.
  flags = 0;
  SaveAt(page, "2007-03-01 10:00:00", &flags, &flags2);
  EXPECT_EQ(flags & FlagsBit::CallTimesSeen, 0u);
}

// The length is tested after an entry is added, so entries are stored whole: 38 of them make 988
// characters and still let the 39th in, which brings 1014 and ends the joining.
TEST_F(CallTimesPageTest, ExcludedNumbersAreCutAfterTheEntryThatPassesTheLimit) {
  HWND page = MakePage();
  LoadCallTimesPage(page);
  // 40 numbers of 25 digits: each takes 26 characters with its separator, and
  // after the 39th (1014 characters) the joining stops.
  for (int i = 0; i < 40; ++i) {
    std::u16string number(25, static_cast<char16_t>(u'0' + i % 10));
    // A different first character keeps the 40 entries distinct, so a wrong or misplaced one is
    // noticed. None of these characters is the ";" separator.
    number[0] = static_cast<char16_t>(u'A' + i);
    SendDlgItemMessageW(page, 1053, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(number.c_str()));
  }
  SaveAt(page, "2007-03-01 10:00:00");
  std::u16string stored;
  ASSERT_TRUE(ReadSettingString(SettingName::PhoneFreeNumbers, stored));
  EXPECT_EQ(stored.size(), 39u * 26);
  std::vector<std::u16string> numbers = Numbers(page);
  // The expected order is read back from the list, so the test does not depend on how the list
  // sorts these characters.
  EXPECT_EQ(SplitPhoneFreeNumbers(stored), std::vector<std::u16string>(numbers.begin(), numbers.begin() + 39));

  // Saving an empty list must not leave the earlier 1014 characters behind: the read has to fail.
  SendDlgItemMessageW(page, 1053, LB_RESETCONTENT, 0, 0);
  SaveAt(page, "2007-03-01 10:00:00");
  EXPECT_FALSE(ReadSettingString(SettingName::PhoneFreeNumbers, stored));
}

TEST_F(CallTimesPageTest, WithoutThePageOnlyTheHostBitsAreCarriedAndNothingIsWritten) {
  WriteSettingDword(SettingName::CallTimesResets, 0x0F008C27);
  WriteSettingString(SettingName::PhoneFreeNumbers, u"111;");
  // Of 0x00E0E000 only 0x00C00000, bits 22 and 23, may come through. The other bits,
  // CallTimesIncoming and both bits of the second word are dropped when there is no page.
  gDialog.flags = 0x00E0E000 | FlagsBit::CallTimesIncoming;
  gDialog.flags2 = Flags2Bit::RoundCounter | Flags2Bit::LogSelected;
  DWORD flags = 0, flags2 = 0;
  SaveCallTimesPage(nullptr, &flags, &flags2);
  EXPECT_EQ(flags, 0x00C00000u);
  EXPECT_EQ(flags2, 0u);
  DWORD resets = 0;
  std::u16string numbers;
  // Both settings must still hold what was written above, since without a page there are no fields
  // to save from.
  EXPECT_TRUE(ReadSettingDword(SettingName::CallTimesResets, resets));
  EXPECT_EQ(resets, 0x0F008C27u);
  EXPECT_TRUE(ReadSettingString(SettingName::PhoneFreeNumbers, numbers));
  EXPECT_EQ(numbers, u"111;");
}

}  // namespace
}  // namespace vt::test
