/*
 * Checks the Omap page from loading through user commands to saving, with a TestProcessor
 * answering the host's speed callbacks. LoadOmap fills the controls from the flag words, the
 * indexes in gDialog and three registry values, so a test sets those up first. Press and Choose
 * send the notifications a user would cause, and the message boxes they raise are collected in
 * host_.boxes. SaveOmapPage then packs the controls back into the flag words and the registry
 * values, which the tests compare bit by bit.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "omap_fixture.h"

namespace vt::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr LPCWSTR kSetBelowOriginal =
    u"Overclocked value must not be lower than original cpuspeed! CpuScaler will be disabled with this setting !";
constexpr LPCWSTR kMinimumAboveOriginal =
    u"Min. value must be lower than original cpuspeed! CpuScaler will be disabled with this setting !";
constexpr LPCWSTR kBoostNotAboveSet =
    u"Boost value should be higher than overclocked cpuspeed! Boost will have no effect with this settings !";

using OmapPageTest = OmapPagesTest;

std::vector<std::u16string> Items(HWND page, int id) {
  std::vector<std::u16string> items;
  int count = static_cast<int>(SendDlgItemMessageW(page, id, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // CB_GETLBTEXT is not told the buffer size, so this must hold the longest item and its
    // terminator. The lists read here have at most three characters per item.
    WCHAR text[16] = {};
    SendDlgItemMessageW(page, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  return items;
}

DWORD Stored(LPCWSTR name, DWORD missing = 0xDEADBEEF) {
  // Starting from a value no test expects lets a setting that was never written show up as a
  // mismatch instead of passing for 0.
  DWORD value = missing;
  ReadSettingDword(name, value);
  return value;
}

TEST_F(OmapPageTest, SpeedTableHoldsTheFortyFiveSpeedsAtThirteenMegahertz) {
  constexpr DWORD kMhz[kSpeedCount] = {69,  71,  73,  74,  78,  81,  82,  84,  86,  87,  91,  94,  95,  97,  99,
                                       100, 104, 108, 110, 112, 117, 121, 123, 130, 134, 136, 143, 149, 156, 162,
                                       169, 175, 182, 188, 195, 201, 208, 221, 234, 247, 260, 273, 286, 299, 312};
  HWND page = LoadOmap();
  for (int i = 0; i < kSpeedCount; ++i) EXPECT_EQ(SpeedTable[i], kMhz[i]) << "index " << i;
  // Another base rebuilds every entry.
  BuildSpeedTable(26);
  // Twice the base gives twice the speed: 69 becomes 138 and 312 becomes 624.
  EXPECT_EQ(SpeedTable[0], 138u);
  EXPECT_EQ(SpeedTable[44], 624u);

  // The lists still show the 13 MHz speeds after the rebuild, because their texts were made while
  // the page loaded. Speeds below 100 are padded with a blank to three characters.
  for (int list : {1014, 1016, 1018}) {
    std::vector<std::u16string> items = Items(page, list);
    ASSERT_EQ(items.size(), 45u) << list;
    EXPECT_EQ(items.front(), u" 69");
    EXPECT_EQ(items[16], u"104");
    EXPECT_EQ(items.back(), u"312");
  }
  // These lists start at "1", so the selected position is one less than the number shown.
  for (int list : {1025, 1026, 1027, 1028}) {
    std::vector<std::u16string> items = Items(page, list);
    ASSERT_EQ(items.size(), 15u) << list;
    EXPECT_EQ(items.front(), u"1");
    EXPECT_EQ(items.back(), u"15");
  }
  EXPECT_THAT(Items(page, 1020), ElementsAre(u"20", u"30", u"40"));
}

TEST_F(OmapPageTest, ClockSetIndexesFromTheFrameFillTheSpeedFields) {
  // Set before LoadOmap, which reads both indexes. In the table above, 39 is 247 MHz and 34 is 195
  // MHz.
  gDialog.setSpeedIndex = 39;
  gDialog.originalSpeedIndex = 34;
  HWND page = LoadOmap();
  EXPECT_EQ(Selected(page, 1014), 39);
  EXPECT_EQ(Text(page, 1014), u"247");
  EXPECT_EQ(Text(page, 1021), u"195");
}

TEST_F(OmapPageTest, IndexesThatNameNoSpeedLeaveTheFieldsEmpty) {
  // A host that breaks its promise of 0 to 44 must not make the page read
  // past its speed texts.
  gDialog.setSpeedIndex = 45;
  // 45 is the first index past the table and 200 lies far beyond it, so both the edge and a wild
  // value are covered.
  gDialog.originalSpeedIndex = 200;
  HWND page = LoadOmap();
  // -1 is CB_ERR, meaning that nothing is selected.
  EXPECT_EQ(Selected(page, 1014), -1);
  EXPECT_EQ(Text(page, 1021), u"");
}

TEST_F(OmapPageTest, FlagsCheckTheirBoxesAndTheRulesShowWhatDependsOnThem) {
  struct Case {
    DWORD flags, flags2;
    // 1074 and 1076 share one bit: 0x200 checks 1074, and without it 1076 is checked.
    std::vector<int> checked;
    std::vector<int> shown;  // of 1014, 1013, 1015, 1068, 1016, 1018, 1074
  };
  // Checked and shown are independent. With 0x20 and 0x40, 1013 and 1015 show but are unchecked;
  // with 0x400 and 0x100000 alone they are checked but stay hidden, since the boxes they depend on
  // are off.
  const Case cases[] = {
      // Flags                 Flags2        checked                     shown
      {0, 0, {1076}, {}},
      {0x20, 0, {1011, 1076}, {1014, 1068, 1074}},
      {0x20 | 0x40, 0, {1011, 1012, 1076}, {1014, 1013, 1015, 1068, 1074}},
      {0x400 | 0x100000, 0x200, {1013, 1015, 1074}, {}},
      {0x20, 0x40 | 0x80, {1011, 1068, 1069, 1076}, {1014, 1068, 1016, 1018, 1074}},
      // Scaler on without "Set CpuSpeed to:": checked, but nothing of it shows.
      {0, 0x40 | 0x80, {1068, 1069, 1076}, {}},
  };
  // "CpuScaler" warns without ActivityEvent; these cases are about the boxes.
  ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, kGweKey, kActivityEventName, u"PowerManager/ActivityTimer"));
  for (const Case& c : cases) {
    HWND page = LoadOmap(c.flags, c.flags2);
    std::vector<int> checked, shown;
    for (int id : {1011, 1012, 1013, 1015, 1068, 1069, 1074, 1076})
      if (IsChecked(page, id)) checked.push_back(id);
    for (int id : {1014, 1013, 1015, 1068, 1016, 1018, 1074})
      if (Shown(page, id)) shown.push_back(id);
    EXPECT_EQ(checked, c.checked) << std::hex << c.flags << " " << c.flags2;
    EXPECT_EQ(shown, c.shown) << std::hex << c.flags << " " << c.flags2;
    DestroyWindow(page);
  }
  // Covers all rows at once: with ActivityEvent present, loading a page with the scaler on must
  // not warn.
  EXPECT_THAT(host_.boxes, IsEmpty());
}

TEST_F(OmapPageTest, ScalerValuesLoadFromTheRegistryOrFallBackToTheDefaults) {
  struct Case {
    const char* what;
    std::optional<DWORD> autoScaleSet, autoScaleSet0;
    int minimum, boost, step;
    std::u16string lower, upper;
  };
  // The fallback is not symmetric. Missing or zero thresholds also replace stored positions with
  // 26, 41 and 1, while a zero AutoScaleSet leaves stored thresholds such as 10 and 30 alone. In
  // AutoScaleSet0 the low byte is the lower threshold and the next byte the upper: 0x5A32 is 50
  // and 90.
  const Case cases[] = {
      // AutoScaleSet   AutoScaleSet0        1016 1018 1020  1113   1117
      {"both stored", 0x684E9911, 0x00005A32, 26, 41, 1, u"50", u"90"},
      {"other values", 0x3C08A022, 0x00001E0A, 15, 10, 2, u"10", u"30"},
      {"thresholds missing", 0x3C08A022, std::nullopt, 26, 41, 1, u"50", u"90"},
      {"thresholds 0", 0x3C08A022, 0, 26, 41, 1, u"50", u"90"},
      {"positions 0", 0, 0x00001E0A, 26, 41, 1, u"10", u"30"},
      {"none stored", std::nullopt, std::nullopt, 26, 41, 1, u"50", u"90"},
  };
  for (const Case& c : cases) {
    // Both values go first, so that a row with nothing stored does not see the row before it.
    DeleteSetting(SettingName::AutoScaleSet);
    DeleteSetting(SettingName::AutoScaleSet0);
    if (c.autoScaleSet) WriteSettingDword(SettingName::AutoScaleSet, *c.autoScaleSet);
    if (c.autoScaleSet0) WriteSettingDword(SettingName::AutoScaleSet0, *c.autoScaleSet0);
    HWND page = LoadOmap();
    EXPECT_EQ(Selected(page, 1016), c.minimum) << c.what;
    EXPECT_EQ(Selected(page, 1018), c.boost) << c.what;
    EXPECT_EQ(Selected(page, 1020), c.step) << c.what;
    EXPECT_EQ(Text(page, 1113), c.lower) << c.what;
    EXPECT_EQ(Text(page, 1117), c.upper) << c.what;
    DestroyWindow(page);
  }
}

TEST_F(OmapPageTest, DefaultScalerValuesShowAsTheirListTexts) {
  // From the top bit down, 0x684E9911 holds 6 bits of minimum (26), 4 of attack (1), 4 of decay
  // (3), 6 of boost (41), then a hex digit each for boost attack (9), boost decay (1) and step
  // (1). These are list positions, not the numbers shown.
  WriteSettingDword(SettingName::AutoScaleSet, 0x684E9911);
  WriteSettingDword(SettingName::AutoScaleSet0, 0x5A32);
  HWND page = LoadOmap();
  // Minimum 143, attack "2", decay "4", boost 273, boost attack "10", decay "2", step "30".
  EXPECT_EQ(Text(page, 1016), u"143");
  // Position 1 in a list that starts at "1".
  EXPECT_EQ(Text(page, 1025), u"2");
  EXPECT_EQ(Text(page, 1026), u"4");
  EXPECT_EQ(Text(page, 1018), u"273");
  EXPECT_EQ(Text(page, 1027), u"10");
  EXPECT_EQ(Text(page, 1028), u"2");
  EXPECT_EQ(Text(page, 1020), u"30");
}

TEST_F(OmapPageTest, SpeedChoicesWarnAgainstTheOriginalAndSetSpeeds) {
  struct Case {
    const char* original;  // text of 1021
    int list;
    int position;
    LPCWSTR warning;  // null: none
  };
  // Equality is accepted on both sides: a set speed warns only below the original, a minimum only
  // above it. Without a readable number in 1021 there is nothing to compare, so even the extreme
  // choices stay silent.
  const Case cases[] = {
      // 1021   list  position (MHz)  warning
      {"195", 1014, 32 /* 182 */, kSetBelowOriginal},
      {"195", 1014, 34 /* 195 */, nullptr},
      {"", 1014, 0 /* 69 */, nullptr},
      {"abc", 1014, 0 /* 69 */, nullptr},
      {"195", 1016, 34 /* 195 */, nullptr},
      {"195", 1016, 35 /* 201 */, kMinimumAboveOriginal},
      {"", 1016, 44 /* 312 */, nullptr},
  };
  HWND page = LoadOmap();
  for (const Case& c : cases) {
    // One page serves all rows, so boxes from the row before must not be counted.
    host_.boxes.clear();
    std::u16string original(c.original, c.original + std::strlen(c.original));
    SetDlgItemTextW(page, 1021, original.c_str());
    Choose(page, c.list, c.position);
    EXPECT_EQ(Selected(page, c.list), c.position) << "a warning only informs";
    if (!c.warning) {
      EXPECT_THAT(host_.boxes, IsEmpty()) << c.list << " at " << c.position;
      continue;
    }
    ASSERT_EQ(host_.boxes.size(), 1u) << c.list << " at " << c.position;
    EXPECT_EQ(host_.boxes[0].text, c.warning);
    EXPECT_EQ(host_.boxes[0].owner, page);
    EXPECT_EQ(host_.boxes[0].caption, u"Vantalo");
    EXPECT_EQ(host_.boxes[0].type, MB_OK | MB_SETFOREGROUND | MB_TOPMOST);
    // popupOpen has to be raised while the box is on screen; the recorder noted its value at that
    // moment.
    EXPECT_EQ(host_.boxes[0].popupOpenWhileShown, 1);
  }
}

TEST_F(OmapPageTest, BoostWarnsUnlessAboveTheSetSpeed) {
  HWND page = LoadOmap();
  // CB_SETCURSEL sends no notification, so this sets the speed to compare with without running the
  // page's own check of 1014.
  Send(page, 1014, CB_SETCURSEL, 39);  // 247
  Choose(page, 1018, 39);               // 247
  Choose(page, 1018, 40);               // 260
  SetDlgItemTextW(page, 1014, u"");
  Choose(page, 1018, 0);  // no set speed: nothing to compare with
  // Three choices, one warning: it comes from 247 against 247, because a boost must be strictly
  // higher. 260 passes, and so does any boost once 1014 is empty.
  EXPECT_THAT(BoxTexts(), ElementsAre(kBoostNotAboveSet));
}

TEST_F(OmapPageTest, GetAndSetAskTheHost) {
  HWND page = LoadOmap();
  // Changed after loading, so 201 in the field shows that "Get" asks the host when pressed.
  cpu_.original = 201;
  Press(page, 1022);
  EXPECT_EQ(Text(page, 1021), u"201");

  struct Case {
    LPCWSTR typed;
    std::optional<INT> index;  // passed to SetProcessorSpeed
  };
  // A typed speed reaches the host as a table index. The blank in " 69" is skipped, so the padded
  // list texts work as input, while an empty or non-numeric text sets nothing.
  const Case cases[] = {
      // 1014 text  index set
      {u"247", 39},
      {u" 69", 0},
      {u"1271", 39},  // as the host takes speeds: 1271 and 0x3FF is 247
      {u"", std::nullopt},
      {u"fast", std::nullopt},
  };
  for (const Case& c : cases) {
    host_.boxes.clear();
    cpu_.setCalls.clear();
    SetDlgItemTextW(page, 1014, c.typed);
    Press(page, 1023);
    if (c.index) {
      ASSERT_EQ(cpu_.setCalls.size(), 1u);
      EXPECT_EQ(cpu_.setCalls[0].page, page);
      EXPECT_EQ(cpu_.setCalls[0].index, *c.index);
      EXPECT_EQ(cpu_.setCalls[0].one, 1);
      EXPECT_EQ(cpu_.setCalls[0].alsoOne, 1);
      EXPECT_EQ(cpu_.setCalls[0].popupOpen, 1) << "the host may show windows";
    } else {
      EXPECT_THAT(cpu_.setCalls, IsEmpty());
    }
    // Whether or not a speed was set, the current speed is reported.
    EXPECT_THAT(BoxTexts(), ElementsAre(u"cpuspeed set to 208 MHz"));
  }
  // Each press must lower popupOpen again after raising it.
  EXPECT_EQ(gDialog.popupOpen, 0);
}

TEST_F(OmapPageTest, DefaultValuesAskFirst) {
  // Values that differ from the defaults, so that both keeping and replacing them can be seen.
  WriteSettingDword(SettingName::AutoScaleSet, 0x3C08A022);
  WriteSettingDword(SettingName::AutoScaleSet0, 0x1E0A);
  HWND page = LoadOmap();
  int answer = IDCANCEL;
  // Replaces the recording handler because the answer matters here. It captures answer by
  // reference, so the later change to IDOK takes effect without installing it again, and it
  // records each box itself.
  SetMessageBoxHandler([&](const MessageBoxRequest& request) {
    host_.boxes.push_back({request.owner, request.text, request.caption, request.type, gDialog.popupOpen});
    return answer;
  });
  Press(page, 1029);
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0].text, u"Do you really want to set default values?");
  EXPECT_EQ(host_.boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));
  // Unlike the warnings, this question is not a topmost box.
  EXPECT_EQ(host_.boxes[0].type & MB_TOPMOST, 0u);
  EXPECT_EQ(Selected(page, 1016), 15) << "Cancel keeps the values";
  EXPECT_EQ(Text(page, 1113), u"10");

  answer = IDOK;
  Press(page, 1029);
  EXPECT_EQ(Selected(page, 1016), 26);
  EXPECT_EQ(Selected(page, 1018), 41);
  EXPECT_EQ(Text(page, 1113), u"50");
  EXPECT_EQ(Text(page, 1117), u"90");
}

TEST_F(OmapPageTest, OtherCommandsGoToTheVisibilityRules) {
  HWND page = LoadOmap(0x20, 0x40);
  ASSERT_FALSE(Shown(page, 1025));
  // 0 means the command was not taken. These direct calls bypass the page procedure, so no
  // visibility rule runs and 1025 is still hidden when "Extended" is pressed below.
  EXPECT_EQ(OmapPageCommand(page, WM_COMMAND, MAKEWPARAM(1030, BN_CLICKED), 0), 0);
  EXPECT_EQ(OmapPageCommand(page, WM_COMMAND, MAKEWPARAM(1011, BN_CLICKED), 0), 0);
  EXPECT_EQ(OmapPageCommand(page, WM_COMMAND, MAKEWPARAM(1025, CBN_SELCHANGE), 0), 0);
  // "Extended" toggles the extra scaler fields.
  Press(page, 1030);
  EXPECT_TRUE(Shown(page, 1025));
  EXPECT_TRUE(Shown(page, 1113));
  Press(page, 1030);
  EXPECT_FALSE(Shown(page, 1025));
  EXPECT_FALSE(Shown(page, 1113));
}

TEST_F(OmapPageTest, SavingSetsThePageBitsAndWritesTheValues) {
  HWND page = LoadOmap();
  for (int id : {1011, 1012, 1015, 1013, 1068, 1069}) SetCheck(page, id, true);
  // CheckDlgButton changes only the box it names, so both boxes of the pair are set by hand.
  SetCheck(page, 1076, false);
  SetCheck(page, 1074, true);
  SetDlgItemTextW(page, 1021, u"195");
  Send(page, 1014, CB_SETCURSEL, 39);  // 247
  // These bits belong to none of the page's boxes. The save has to add its own bits and leave
  // these as they are.
  DWORD flags = 0x04200010, flags2 = 0x07C00100;
  SaveOmapPage(dialog_, page, &flags, &flags2);
  EXPECT_EQ(flags, 0x04200010u | 0x20 | 0x40 | 0x400 | 0x100000);
  EXPECT_EQ(flags2, 0x07C00100u | 0x40 | 0x80 | 0x200);
  // The original speed's code sits above the low seven bits and the set speed's code in them: 195
  // MHz is 0x3C, 247 MHz is 0x4C, and (0x3C << 7) | 0x4C is 0x1E4C.
  EXPECT_EQ(Stored(SettingName::OmapClockSet), 0x1E4Cu);
  // The defaults of a fresh device, saved unchanged.
  EXPECT_EQ(Stored(SettingName::AutoScaleSet), 0x684E9911u);
  EXPECT_EQ(Stored(SettingName::AutoScaleSet0), 0x00005A32u);
  EXPECT_THAT(host_.boxes, IsEmpty());
}

TEST_F(OmapPageTest, UncheckedBoxesSetNoBits) {
  HWND page = LoadOmap(0, 0x200);
  SetCheck(page, 1074, false);
  SetCheck(page, 1076, true);
  // The words start clear although the page was loaded with 0x200, so a bit remembered from
  // loading would show up here.
  DWORD flags = 0, flags2 = 0;
  SaveOmapPage(dialog_, page, &flags, &flags2);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(flags2, 0u);
}

TEST_F(OmapPageTest, WordsThatComeOutZeroAreNotWritten) {
  // Non-zero values already stored, to prove that a save with nothing to store leaves them in
  // place.
  WriteSettingDword(SettingName::OmapClockSet, 0x1234);
  WriteSettingDword(SettingName::AutoScaleSet, 0x3C08A022);
  WriteSettingDword(SettingName::AutoScaleSet0, 0x1E0A);
  HWND page = LoadOmap();
  SetDlgItemTextW(page, 1021, u"");
  SetDlgItemTextW(page, 1014, u"");
  // An unselected list reports -1, which must count as 0; packed as it is, it would fill the word
  // with ones.
  for (int list : {1016, 1018, 1020, 1025, 1026, 1027, 1028}) Send(page, list, CB_SETCURSEL, static_cast<WPARAM>(-1));
  SetDlgItemTextW(page, 1113, u"");
  // A text without a number counts as 0, just like an empty field.
  SetDlgItemTextW(page, 1117, u"none");
  DWORD flags = 0, flags2 = 0;
  SaveOmapPage(dialog_, page, &flags, &flags2);
  EXPECT_EQ(Stored(SettingName::OmapClockSet), 0x1234u);
  EXPECT_EQ(Stored(SettingName::AutoScaleSet), 0x3C08A022u);
  EXPECT_EQ(Stored(SettingName::AutoScaleSet0), 0x1E0Au);
}

TEST_F(OmapPageTest, EachSpeedFieldAloneFillsItsHalfOfTheClockSet) {
  struct Case {
    LPCWSTR original, set;
    DWORD expected;
  };
  // An empty field leaves its half 0. TestProcessor picks the fastest table speed not above the
  // one typed, so 200 saves the code of 195 and 250 that of 247.
  const Case cases[] = {
      // 1021    1014    OmapClockSet
      {u"195", u"", 0x3C << 7},
      {u"", u"247", 0x4C},
      {u" 69", u" 69", (0x42 << 7) | 0x42},
      {u"200", u"250", (0x3C << 7) | 0x4C},  // between table speeds: the host's choice
  };
  HWND page = LoadOmap();
  for (const Case& c : cases) {
    // With the value gone, a save that writes nothing is seen as 0xDEADBEEF.
    DeleteSetting(SettingName::OmapClockSet);
    SetDlgItemTextW(page, 1021, c.original);
    SetDlgItemTextW(page, 1014, c.set);
    DWORD flags = 0, flags2 = 0;
    SaveOmapPage(dialog_, page, &flags, &flags2);
    EXPECT_EQ(Stored(SettingName::OmapClockSet), c.expected) << std::hex << c.expected;
  }
}

TEST_F(OmapPageTest, ThresholdsAreStoredModulo256) {
  HWND page = LoadOmap();
  SetDlgItemTextW(page, 1113, u" 20");
  SetDlgItemTextW(page, 1117, u"300");
  DWORD flags = 0, flags2 = 0;
  SaveOmapPage(dialog_, page, &flags, &flags2);
  // Each threshold gets one byte. 300 - 256 is 44, which keeps the upper threshold from spilling
  // into the bits above its byte, and the blank in " 20" is skipped.
  EXPECT_EQ(Stored(SettingName::AutoScaleSet0), (44u << 8) | 20u);
}

TEST_F(OmapPageTest, SpeedTextsLiveUntilTheDialogFreesThem) {
  // The page handle can be dropped, because destroying parent_ in TearDown takes the page with it.
  LoadOmap();
  ASSERT_NE(SpeedTexts, nullptr);
  EXPECT_EQ(std::u16string(SpeedText(0)), u" 69");
  EXPECT_EQ(std::u16string(SpeedText(44)), u"312");
  // A second loading replaces the texts rather than leaking them.
  LoadOmap();
  // The result tells whether there was anything to free. After two loadings a single call is
  // enough, and a further call is harmless and returns 0.
  EXPECT_EQ(FreeSpeedTexts(), 1);
  EXPECT_EQ(SpeedTexts, nullptr);
  EXPECT_EQ(FreeSpeedTexts(), 0);
  // Once freed, SpeedText answers null even for a valid index, so callers need a loaded Omap page
  // first.
  EXPECT_EQ(SpeedText(0), nullptr);
}

TEST_F(OmapPageTest, TranslatedCaptionsOnlyWithTheLanguageLibrary) {
  // The translation is available from the start; the first loading still shows the template
  // caption because languageSlot is empty.
  host_.translations[30420] = u"Takt setzen:";
  HWND page = LoadOmap();
  EXPECT_EQ(Text(page, 1011), u"Set CpuSpeed to:");
  DestroyWindow(page);
  // 1 is no loaded module. The slot only has to be non-null, as the texts come from
  // host_.translations.
  host_.languageSlot = reinterpret_cast<HMODULE>(1);
  page = LoadOmap();
  EXPECT_EQ(Text(page, 1011), u"Takt setzen:");
  EXPECT_EQ(Text(page, 1022), u"Get") << "no translation keeps the template caption";
}

}  // namespace
}  // namespace vt::test
