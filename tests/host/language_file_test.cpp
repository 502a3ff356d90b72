// The language file the host stand-in's LanguageString reads.
#include "language_file.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// The first text for an id wins, and a backslash with n becomes a line break while one with t
// stays as written.
TEST(ParseLanguageFile, ReadsIdTabTextLines) {
  // The mark is a literal of its own, as "\xBF" would otherwise take the digits of 30001 into its
  // escape.
  std::string bytes =
      "\xEF\xBB\xBF"                 // a byte order mark is skipped
      "30001\tHeute\r\n"
      "# a comment line\n"
      "\n"
      "30010\tAllgemein\n"
      "30010\tsecond line for one id\n"
      "30020\tzwei\\nZeilen \\t bleibt\n"
      "31208\t\n"                    // an empty translation is a translation
      "x1\tnot an id\n"
      "-5\tnegative\n"
      "99999999999\ttoo large\n"
      "\tno id\n"
      "30030 no tab\n"
      "30040\tbad \xFF byte\n";
  // The length of 15 carries the bytes past the NUL into the input; the text still ends at the
  // NUL.
  bytes += std::string("30050\tcut\0here\n", 15);
  bytes += "60060\tlast line without end";
  LanguageTable table = ParseLanguageFile(bytes);

  const std::map<INT, std::u16string> expected = {
      {30001, u"Heute"},
      {30010, u"Allgemein"},
      {30020, u"zwei\nZeilen \\t bleibt"},
      {31208, u""},
      {30040, u"bad \uFFFD byte"},
      {30050, u"cut"},
      {60060, u"last line without end"},
  };
  // Comparing whole tables also catches a refused line that got in.
  EXPECT_EQ(table, expected);
}

TEST(ParseLanguageFile, OddInputsGiveNoTexts) {
  for (std::string bytes : {std::string(), std::string("\n\n\n"), std::string(100000, '\t'),
                            std::string(100000, '7'), std::string("\xEF\xBB")})
    EXPECT_TRUE(ParseLanguageFile(bytes).empty());
}

}  // namespace
}  // namespace host
