// A program's script lines: the verbs the programs take, their arguments, and
// a one-line error for everything else.
#include "program_script.h"

#include <gtest/gtest.h>

#include "vt/user.h"

namespace vt::winmain {
namespace {

TEST(ProgramScript, ReadsEveryVerbAndItsArguments) {
  // A line holding only a comment gives Verb::none, the verb a refused line also carries.
  EXPECT_EQ(ParseScriptLine("  # a comment").command.verb, Verb::none);
  ParsedLine answer = ParseScriptLine("answer cancel");
  EXPECT_EQ(answer.command.answer, IDCANCEL);
  EXPECT_EQ(answer.command.answerWord, "cancel");
  EXPECT_EQ(ParseScriptLine("wait 1.5").command.milliseconds, 1500u);
  // Half a millisecond comes out as 1, not 0, and the digit before the point may be left out.
  EXPECT_EQ(ParseScriptLine("wait .0005").command.milliseconds, 1u);
  EXPECT_EQ(ParseScriptLine("screenshot a.png # shot").command.file, "a.png");
  ParsedLine centre = ParseScriptLine("tap");
  EXPECT_EQ(centre.command.verb, Verb::tap);
  EXPECT_FALSE(centre.command.x);
  ParsedLine tap = ParseScriptLine("tap 0x10 20");
  EXPECT_EQ(tap.command.x, 16);
  EXPECT_EQ(tap.command.y, 20);
  // The largest value that fits 32 bits is taken; one more, in decimal or hexadecimal, is among
  // the refused lines below.
  EXPECT_EQ(ParseScriptLine("lock 0xFFFFFFFF").command.lock, 0xFFFFFFFFu);
  EXPECT_TRUE(ParseScriptLine("power on").command.on);
  EXPECT_EQ(ParseScriptLine("power off").command.verb, Verb::power);
}

TEST(ProgramScript, RefusesWhatItCannotTake) {
  // Covers missing, surplus, malformed and out-of-range arguments, then unknown verbs. "Tap" is
  // one of these because verbs are matched by case.
  const char* lines[] = {
      "answer", "answer maybe", "answer yes no",
      "wait", "wait 2.", "wait 1e3", "wait 31622401",
      "screenshot", "screenshot a b",
      "tap 1", "tap -1 5", "tap 32768 0", "tap x y",
      "lock", "lock 4294967296", "lock 0x100000000",
      "power", "power up",
      "Tap", "explode",
  };
  for (const char* line : lines) {
    ParsedLine parsed = ParseScriptLine(line);
    EXPECT_NE(parsed.error, "") << line;
    // A known verb with bad arguments must not come through half read: "tap 1" gives Verb::none,
    // not Verb::tap.
    EXPECT_EQ(parsed.command.verb, Verb::none) << line;
  }
  EXPECT_NE(ParseScriptLine("explode now").error.find("'explode'"), std::string::npos);
}

}  // namespace
}  // namespace vt::winmain
