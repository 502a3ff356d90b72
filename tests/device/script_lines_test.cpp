// The word, number and seconds readers that the tool's and the programs'
// scripts share.
#include "vt/script_lines.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace vt {
namespace {

// Cuts the comment first, then lets TakeWord shorten rest word by word until it returns an empty
// one. The words are views into line, so the caller's text must outlive them; the tests pass
// literals.
std::vector<std::string_view> Words(std::string_view line) {
  std::string_view rest = WithoutComment(line);
  std::vector<std::string_view> words;
  for (std::string_view word = TakeWord(rest); !word.empty(); word = TakeWord(rest)) words.push_back(word);
  return words;
}

TEST(ScriptWords, BlanksSeparateAndACommentStartsOnlyAWord) {
  using W = std::vector<std::string_view>;
  EXPECT_EQ(Words(" \ttap  10\t20 "), (W{"tap", "10", "20"}));
  EXPECT_EQ(Words("# all comment"), W{});
  EXPECT_EQ(Words("lock 1 # the rest"), (W{"lock", "1"}));
  // A # inside a word belongs to it; only one that begins a word starts a comment.
  EXPECT_EQ(Words("lock 1#2"), (W{"lock", "1#2"}));
  std::string_view rest = "  word  tail  ";
  EXPECT_EQ(TakeWord(rest), "word");
  // TakeWord drops the blanks around what remains as well, including those at the end of the line.
  EXPECT_EQ(rest, "tail");
}

TEST(ScriptNumbers, WholeDecimalOrHexInsideTheRange) {
  constexpr int64_t kBig = std::numeric_limits<int64_t>::max();
  struct Case {
    const char* word;
    int64_t min, max;
    // Empty when the word must be refused, whether for its form or for its range.
    std::optional<int64_t> value;
  };
  // Both bounds are inclusive: 10 passes for 0 to 10 and 11 does not. A sign may only be one minus
  // before the digits or the 0x. Leading zeros do not count towards overflow, so a 25-digit 42 is
  // read, while 9223372036854775808, one above the largest int64_t, is refused rather than
  // wrapped.
  const Case cases[] = {
      // word                    min      max         value
      {"0", 0, 10, 0},
      {"10", 0, 10, 10},
      {"11", 0, 10, std::nullopt},
      {"0x1F", 0, 255, 31},
      {"0Xff", 0, 255, 255},
      {"-551", -32768, 0xFFFF, -551},
      {"-0x10", -32768, 0xFFFF, -16},
      {"-1", 0, 10, std::nullopt},
      {"+1", 0, 10, std::nullopt},
      {"--1", -10, 10, std::nullopt},
      {"0x", 0, 10, std::nullopt},
      {"0x-1", -10, 10, std::nullopt},
      {"1e3", 0, 10000, std::nullopt},
      {"12a", 0, 1000, std::nullopt},
      {"", 0, 10, std::nullopt},
      {"0000000000000000000000042", 0, 100, 42},
      {"9223372036854775807", 0, kBig, kBig},
      {"9223372036854775808", 0, kBig, std::nullopt},
      {"99999999999999999999", 0, kBig, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadInteger(c.word, c.min, c.max), c.value) << c.word;
}

TEST(ScriptSeconds, DigitsWithAFractionUpToTheLongestWait) {
  struct Case {
    const char* word;
    std::optional<double> seconds;
  };
  // Digits past the ninth are cut, not rounded: 1.1234567899 would otherwise give 1.123456790. The
  // longest wait, 31622400 seconds, is 366 days of 86400 seconds; it is allowed itself, but a
  // tenth more is not. A point needs a digit after it, though none before it.
  const Case cases[] = {
      // word                    seconds
      {"2", 2.0},
      {"0.25", 0.25},
      {".5", 0.5},
      {"007", 7.0},
      {"1.1234567899", 1.123456789},  // the fraction counts to its ninth digit
      {"31622400", kMaxWaitSeconds},
      {"31622400.1", std::nullopt},
      {"2.", std::nullopt},
      {".", std::nullopt},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {"1e3", std::nullopt},
      {"1.2.3", std::nullopt},
      {"nan", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  // Compares doubles exactly, so a reader that builds the fraction another way may fail here on
  // the last bit.
  for (const Case& c : cases) EXPECT_EQ(ReadSeconds(c.word), c.seconds) << c.word;
}

}  // namespace
}  // namespace vt
