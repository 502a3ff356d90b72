// The TrayList encoding: list entries to the stored ESC-separated text and back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pages/tray_list.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr std::u16string_view kDefaultStored =
    u"1\x1b#1\x1b" u"1\x1b#2\x1b" u"1\x1b#3\x1b" u"0\x1b#4\x1b" u"0\x1b#5\x1b";

TEST(TrayListTest, DefaultEntriesRoundTrip) {
  std::vector<std::u16string> entries = DefaultTrayEntries();
  EXPECT_THAT(entries, ElementsAre(u"[x] Phone", u"[x] WiFi", u"[x] BlueTooth", u"[_] DeviceLock", u"[_] DisplayOff"));
  TrayListText stored = EncodeTrayList(entries);
  EXPECT_EQ(stored.text, kDefaultStored);
  EXPECT_EQ(stored.leftOut, 0);
  EXPECT_THAT(DecodeTrayList(stored.text), ElementsAreArray(entries));
}

TEST(TrayListTest, DecodeFields) {
  struct Case {
    std::u16string_view stored;
    std::vector<std::u16string> entries;
  };
  const std::u16string longest(kMaxPathChars, u'a');
  const std::u16string tooLong = longest + u"a";
  const Case cases[] = {
      // stored                                  entries
      {u"1\x1b#0\x1b" u"1\x1b#6\x1b" u"1\x1b#-1\x1b", {}},
      {u"1\x1bphone\x1b", {u"[x] phone"}},
      {u"7\x1b\\A.exe\x1b" u"0\x1b#5\x1b", {u"[x] \\A.exe", u"[_] DisplayOff"}},
      // an empty field is skipped but counts: the mark stays "_" here
      {u"\x1b\\A.exe\x1b", {u"[_] \\A.exe"}},
      // an empty target keeps the mark for the next record
      {u"1\x1b\x1b\x1b\\B\x1b", {u"[x] \\B"}},
      // text after the last separator is ignored
      {u"1\x1b\\A.exe", {}},
      {u"1\x1b#2", {}},
      {u"abc\x1b#1\x1b", {u"[_] Phone"}},
      {u"", {}},
  };
  for (const Case& c : cases)
    EXPECT_THAT(DecodeTrayList(c.stored), ElementsAreArray(c.entries))
        << std::string(c.stored.begin(), c.stored.end());

  std::u16string stored = u"1\x1b" + longest + u"\x1b" u"1\x1b" + tooLong + u"\x1b";
  EXPECT_THAT(DecodeTrayList(stored), ElementsAre(u"[x] " + longest));
}

TEST(TrayListTest, EncodeNamesBuiltInsWithoutRegardToCaseAndSkipsShortEntries) {
  TrayListText stored = EncodeTrayList({u"[_] wifi", u"[x] \\ab", u"[x] \\abc", u"[_] PHONE", u"[x] Phones"});
  EXPECT_EQ(stored.text, u"0\x1b#2\x1b" u"1\x1b\\abc\x1b" u"0\x1b#1\x1b" u"1\x1bPhones\x1b");
  EXPECT_TRUE(EncodeTrayList({u"[x] \\ab"}).text.empty());
}

TEST(TrayListTest, EncodeStoresTheEntriesThatFitAndCountsTheRest) {
  // Each record is 1 + ESC + 100 + ESC = 103 characters: nine fit in 1023.
  std::vector<std::u16string> entries;
  for (char16_t c = u'a'; c < u'a' + 12; ++c) entries.push_back(MakeEntry(true, std::u16string(100, c)));
  entries.push_back(u"[x] ab");  // too short to be stored at all, so not counted
  TrayListText stored = EncodeTrayList(entries);
  EXPECT_EQ(stored.text.size(), 9u * 103);
  EXPECT_EQ(stored.leftOut, 3);
  EXPECT_THAT(DecodeTrayList(stored.text), ElementsAreArray(entries.begin(), entries.begin() + 9));

  // A list that needs exactly 1023 characters is stored whole.
  std::vector<std::u16string> exact = {MakeEntry(false, std::u16string(kMaxPathChars, u'p'))};
  size_t used = 1 + 1 + kMaxPathChars + 1;
  while (used + 1 + 1 + kMaxPathChars + 1 <= kTrayListWriteChars) {
    exact.push_back(MakeEntry(false, std::u16string(kMaxPathChars, u'p')));
    used += 3 + kMaxPathChars;
  }
  size_t rest = kTrayListWriteChars - used - 3;
  exact.push_back(MakeEntry(true, std::u16string(rest, u'q')));
  TrayListText full = EncodeTrayList(exact);
  EXPECT_EQ(full.text.size(), kTrayListWriteChars);
  EXPECT_EQ(full.leftOut, 0);
}

TEST(TrayListTest, BuiltInNamesCompareExactlyOnlyForCommands) {
  EXPECT_EQ(BuiltInNumber(u"BlueTooth", true), 3);
  EXPECT_EQ(BuiltInNumber(u"bluetooth", true), 0);
  EXPECT_EQ(BuiltInNumber(u"bluetooth", false), 3);
  EXPECT_EQ(BuiltInNumber(u"\\Windows\\Phone", false), 0);
}

}  // namespace
