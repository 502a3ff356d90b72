/*
 * Holds the packed DWORD settings and the phone-free number text to their stored format. The tests
 * compare the Decode and Encode functions with literal words, not just with each other, so a
 * change made alike to both directions still fails. No test here uses a window, a registry value
 * or shared state.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "options/settings_schema.h"

namespace {

using ::testing::ElementsAre;

TEST(SettingsSchemaTest, RefreshRateLoadsWithItsDefaults) {
  // Seconds take bits 0-6 and milliseconds bits 7-19: 0x0001F40A is 1000 * 128 + 10. Each field
  // falls back on its own, seconds to 5 and milliseconds to 1000; zero is out of range for seconds
  // alone.
  struct Case {
    DWORD stored;
    unsigned seconds, milliseconds;
  } cases[] = {
      // stored       s    ms
      {0x0001F40A, 10, 1000},
      {0x000FA03D, 5, 8000},  // 61 seconds
      {0x000FA09E, 30, 1000},  // 8001 milliseconds
      {0x00000000, 5, 0},
      {0xFFF0003C, 60, 0},  // bits 20-31 are not read
  };
  for (const Case& c : cases) {
    RefreshRate rate = DecodeRefreshRate(c.stored);
    EXPECT_EQ(rate.seconds, c.seconds) << std::hex << c.stored;
    EXPECT_EQ(rate.milliseconds, c.milliseconds) << std::hex << c.stored;
  }
}

TEST(SettingsSchemaTest, RefreshRateSavesWithItsDefaults) {
  struct Case {
    std::optional<unsigned> seconds, milliseconds;
    DWORD saved;
  } cases[] = {
      // seconds        ms               saved
      {std::nullopt, 8000u, 8000 * 128 + 5},
      {0u, 8001u, 1000 * 128 + 5},
      {61u, std::nullopt, 1000 * 128 + 5},
      {60u, 0u, 60},
      {1u, 250u, 250 * 128 + 1},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeRefreshRate(c.seconds, c.milliseconds), c.saved);
  RefreshRate round = DecodeRefreshRate(EncodeRefreshRate(17u, 4321u));
  EXPECT_EQ(round.seconds, 17u);
  EXPECT_EQ(round.milliseconds, 4321u);
}

TEST(SettingsSchemaTest, CallTimesResetsFields) {
  CallTimesResets loaded = DecodeCallTimesResets(0x0F008C27);
  EXPECT_EQ(loaded.hour, 7u);
  EXPECT_EQ(loaded.day, 1u);
  EXPECT_EQ(loaded.rounding1, 1u);
  EXPECT_EQ(loaded.rounding2, 30u);
  // The first three fields start at bits 0, 5 and 10, the roundings at bits 15 and 23, so 60 gives
  // 0x1E0000 and 0x1E000000.
  EXPECT_EQ(EncodeCallTimesResets({0, 1, 1, 60, 60}), 0x1E1E0420u);
  // Out-of-range fields save as their fallbacks: rounding 1, day 1, hour 0.
  EXPECT_EQ(EncodeCallTimesResets({24, 32, 1, 300, 255}), EncodeCallTimesResets({0, 1, 1, 1, 1}));
}

TEST(SettingsSchemaTest, ProcessorValues) {
  // Original 195 MHz (code 0x3C) and set 247 MHz (code 0x4C).
  EXPECT_EQ(EncodeOmapClockSet(0x4C, 0x3C), 0x1E4Cu);
  // The original code sits above the seven bits of the set code: 0x3C << 7 is 0x1E00.
  EXPECT_EQ(SetSpeedCode(0x1E4C), 0x4Cu);
  EXPECT_EQ(OriginalSpeedCode(0x1E4C), 0x3Cu);
  // From the top bit down the fields checked here are 6, 4, 4, 6, 4, 4 and 4 bits wide and fill
  // the word; 0x684E9911 >> 26 is 26.
  AutoScaleSet defaults = DecodeAutoScaleSet(0x684E9911);
  EXPECT_EQ(defaults.minimumSpeed, 26u);
  EXPECT_EQ(defaults.scalerAttack, 1u);
  EXPECT_EQ(defaults.scalerDecay, 3u);
  EXPECT_EQ(defaults.boostSpeed, 41u);
  EXPECT_EQ(defaults.boostAttack, 9u);
  EXPECT_EQ(defaults.boostDecay, 1u);
  EXPECT_EQ(defaults.stepWidth, 1u);
  EXPECT_EQ(EncodeAutoScaleSet(defaults), 0x684E9911u);
  EXPECT_EQ(EncodeAutoScaleSet0(50, 90), 0x00005A32u);
  // The upper threshold keeps eight bits, so 300 is cut to 300 - 256 = 44, not clamped.
  EXPECT_EQ(UpperThreshold(EncodeAutoScaleSet0(50, 300)), 44u);
}

TEST(SettingsSchemaTest, PhoneFreeNumbersSplitAtEverySeparator) {
  // A piece counts only when a separator ends it: 222 is dropped, the empty piece is kept.
  EXPECT_THAT(SplitPhoneFreeNumbers(u"111;;222"), ElementsAre(u"111", u""));
  EXPECT_THAT(SplitPhoneFreeNumbers(u"111;222;"), ElementsAre(u"111", u"222"));
  EXPECT_TRUE(SplitPhoneFreeNumbers(u"no separator").empty());
  EXPECT_EQ(JoinPhoneFreeNumbers({u"111", u"222"}), u"111;222;");
}

TEST(SettingsSchemaTest, PhoneFreeNumbersJoinStopsBeforeTheLimit) {
  // 99 numbers of 9 digits: each record is 10 characters. After the record
  // that passes 993 characters (the 100th would end at 1000) the joining stops.
  std::vector<std::u16string> numbers(120, u"123456789");
  std::u16string joined = JoinPhoneFreeNumbers(numbers);
  EXPECT_EQ(joined.size(), 1000u);
  EXPECT_LE(joined.size(), 1023u);
  // A number that would not fit with its separator is left out.
  std::u16string nearlyFull(1000, u'1');
  // 991 is below the stopping point, so the second number is tried, but its 41 characters would
  // reach 1032.
  EXPECT_EQ(JoinPhoneFreeNumbers({nearlyFull.substr(0, 990), std::u16string(40, u'2')}).size(), 991u);
  EXPECT_TRUE(JoinPhoneFreeNumbers({std::u16string(1023, u'3')}).empty());
}

}  // namespace
