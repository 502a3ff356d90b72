// The script reader of `vantalo options`: every line either parses or gives an
// error, however malformed; reading stays within its line limit.
#include "script_reader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace host {
namespace {

// Collects lines until Next returns nothing. A refused line is collected as well, with its error
// set, so the caller sees one entry for each input line.
std::vector<ScriptLine> ReadAll(const std::string& bytes) {
  std::istringstream in(bytes);
  ScriptSource source(in);
  std::vector<ScriptLine> lines;
  while (auto line = source.Next()) lines.push_back(*line);
  return lines;
}

// One refused line must not stop the reader or shift the count: the nine lines keep the numbers 1
// to 9, and good lines after bad ones are still read whole.
TEST(ScriptSource, SplitsLinesAndRefusesWhatItCannotTake) {
  std::string bytes = "tab Tools\r\n";                            // 1
  bytes += std::string(kMaxScriptLineBytes + 1, 'x') + "\n";        // 2: one byte too long
  // The limit does not count the line end: exactly kMaxScriptLineBytes bytes and a newline are
  // accepted.
  bytes += std::string(kMaxScriptLineBytes, 'y') + "\n";            // 3: just fits
  // The literal is split because an octal escape takes up to three digits: unsplit, "\0001" would
  // be a NUL and a single 1. The length of 12 is 7 bytes, the NUL and 4 more.
  bytes += std::string("click 1\0" "001\n", 12);                   // 4
  bytes += "type 1 \xC3\x28\n";                                     // 5: a lead byte without its follower
  bytes += "type 1 \xED\xA0\x80\n";                                 // 6: a surrogate
  bytes += "type 1 \xC0\xAF\n";                                     // 7: overlong
  bytes += "type 1 \xF4\x90\x80\x80\n";                             // 8: past U+10FFFF
  bytes += "type 1 Grüße \xF0\x9F\x98\x80";                         // 9: no final line end
  std::vector<ScriptLine> lines = ReadAll(bytes);
  ASSERT_EQ(lines.size(), 9u);
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].number, static_cast<int>(i + 1));
  EXPECT_EQ(lines[0].text, "tab Tools");
  EXPECT_NE(lines[1].error.find("longer"), std::string::npos);
  // The text of an overlong line is dropped, not cut to the limit.
  EXPECT_TRUE(lines[1].text.empty());
  EXPECT_EQ(lines[2].error, "");
  EXPECT_EQ(lines[2].text.size(), kMaxScriptLineBytes);
  EXPECT_NE(lines[3].error.find("NUL"), std::string::npos);
  for (int i : {4, 5, 6, 7}) EXPECT_NE(lines[i].error.find("UTF-8"), std::string::npos) << "line " << i + 1;
  EXPECT_EQ(lines[8].error, "");
  EXPECT_EQ(lines[8].text, "type 1 Grüße \xF0\x9F\x98\x80");
}

TEST(ScriptSource, EmptyInputHasNoLines) { EXPECT_TRUE(ReadAll("").empty()); }

// Blank and comment-only lines succeed with the verb none, so a caller must expect a parsed line
// that asks for nothing. Only the verb is compared here; the arguments have their own test below.
TEST(ParseScriptLine, AcceptsEveryCommand) {
  struct Case {
    const char* line;
    ScriptVerb verb;
  };
  const Case cases[] = {
      // line                                   verb
      {"", ScriptVerb::none},
      {"   # only a comment", ScriptVerb::none},
      {"tab Omap Apps", ScriptVerb::tab},
      {"tab 3", ScriptVerb::tab},
      {"click 1092  # toggles", ScriptVerb::click},
      {"type 1087 \\Windows\\a b.exe", ScriptVerb::type},
      {"select 1093 0, 2,5", ScriptVerb::select},
      {"notify 1093 0x1", ScriptVerb::notify},
      {"scroll linedown", ScriptVerb::scroll},
      {"scroll SB_THUMBTRACK 40", ScriptVerb::scroll},
      {"scroll 5 -3", ScriptVerb::scroll},
      {"answer no", ScriptVerb::answer},
      {"pick-file \\My Documents\\x.reg", ScriptVerb::pickFile},
      {"pick-file cancel", ScriptVerb::pickFile},
      {"deactivate", ScriptVerb::deactivate},
      {"ok", ScriptVerb::ok},
      {"reopen --no-register", ScriptVerb::reopen},
      {"dump", ScriptVerb::dump},
      {"dump Omap Apps", ScriptVerb::dump},
      {"screenshot shot.png", ScriptVerb::screenshot},
      {"wait 0.25", ScriptVerb::wait},
      {"wait .5", ScriptVerb::wait},
  };
  for (const Case& c : cases) {
    ParsedLine parsed = ParseScriptLine(c.line);
    EXPECT_EQ(parsed.error, "") << c.line;
    EXPECT_EQ(parsed.command.verb, c.verb) << c.line;
  }
}

// A tab argument made of digits becomes an index, other text a name without its outer blanks. For
// type, just one blank after the id is a separator: of the two before "two", the second belongs to
// the text.
TEST(ParseScriptLine, KeepsArgumentsAsWritten) {
  ParsedLine tab = ParseScriptLine("tab  Omap Apps ");
  EXPECT_EQ(tab.command.name, "Omap Apps");
  EXPECT_FALSE(tab.command.index);
  EXPECT_EQ(ParseScriptLine("tab 2").command.index, 2);

  ParsedLine type = ParseScriptLine("type 1087  two  blanks");
  EXPECT_EQ(type.command.id, 1087);
  EXPECT_EQ(type.command.text, " two  blanks");
  EXPECT_EQ(ParseScriptLine("type 1087").command.text, "");

  EXPECT_EQ(ParseScriptLine("select 1093 0, 2,5").command.positions, (std::vector<int>{0, 2, 5}));
  // A notification code may be negative, unlike a control id, for which -1 is refused.
  EXPECT_EQ(ParseScriptLine("notify 1003 -551").command.code, -551);
  ParsedLine scroll = ParseScriptLine("scroll thumbtrack 40");
  // The scroll name is turned into its Windows number, SB_THUMBTRACK being 5, and the 40 goes to
  // track.
  EXPECT_EQ(scroll.command.code, 5);
  EXPECT_EQ(scroll.command.track, 40);
  EXPECT_TRUE(ParseScriptLine("pick-file cancel").command.cancel);
  EXPECT_EQ(ParseScriptLine("pick-file \\a b.reg").command.text, "\\a b.reg");
  EXPECT_TRUE(ParseScriptLine("reopen --no-register").command.noRegister);
  EXPECT_DOUBLE_EQ(ParseScriptLine("wait 1.5").command.seconds, 1.5);
}

// Any error will do here; the wording is not compared. Numbers are held to their range and form:
// 65536 is one more than a 16-bit id can hold, "0x" has no digits, and a wait takes plain decimals
// only, so 1e3, "1." and nan fail while .5 passes above.
TEST(ParseScriptLine, RefusesMalformedLines) {
  const char* lines[] = {
      "explode",
      "Tab Tools",  // commands are lower case
      "tab",
      "tab 99999999999999999999",
      "click",
      "click x",
      "click 65536",
      "click -1",
      "click 1 2",
      "click 0x",
      "type",
      "type abc text",
      "select 1093",
      "select 1093 1,,2",
      "select 1093 -1",
      "select 1093 1,x",
      "notify 1093",
      "notify 1093 one",
      "notify 1093 70000",
      "scroll",
      "scroll sideways",
      "scroll 1 x",
      "scroll 1 2 3",
      "answer",
      "answer maybe",
      "answer yes no",
      "pick-file",
      "deactivate now",
      "ok ok",
      "reopen --register",
      "screenshot",
      "wait",
      "wait -1",
      "wait 1e3",
      "wait 1.",
      "wait nan",
      "wait 99999999999999999999",
      "wait 31622401",
  };
  for (const char* line : lines) {
    ParsedLine parsed = ParseScriptLine(line);
    EXPECT_NE(parsed.error, "") << line;
  }
  EXPECT_NE(ParseScriptLine("click 1#2").error, "");  // "#" inside a word begins no comment
}

TEST(ParseScriptLine, ErrorsNameTheWordWithoutEchoingAHugeLine) {
  // This is exactly kMaxScriptLineBytes long, the longest line ScriptSource lets through, and a
  // single word. An error that quoted it in full would break the limit of 100 below.
  std::string line = "x" + std::string(kMaxScriptLineBytes - 1, 'y');
  ParsedLine parsed = ParseScriptLine(line);
  EXPECT_NE(parsed.error.find("unknown command"), std::string::npos);
  EXPECT_LT(parsed.error.size(), 100u);
}

// The cases sit on both sides of the limits. C2 80 is U+0080, the first that needs two bytes,
// while C1 BF would spell U+007F in two. ED 9F BF is U+D7FF, just before the surrogates that begin
// with ED A0 80. F4 8F BF BF is U+10FFFF, the last code point, and F4 90 80 80 would be the next.
TEST(IsValidUtf8, Boundaries) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      // bytes                     valid
      {"", true},
      {"\x7F", true},
      {"\xC2\x80", true},
      {"\xC1\xBF", false},  // overlong
      {"\xEF\xBF\xBF", true},
      {"\xED\x9F\xBF", true},
      {"\xED\xA0\x80", false},  // surrogate
      {"\xF4\x8F\xBF\xBF", true},
      {"\xF4\x90\x80\x80", false},
      {"\xE2\x82", false},  // cut short
      {"\x80", false},
      {"\xFF", false},
  };
  // PrintToString escapes the bytes, so a failing case can be read even when it is not valid text.
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace host
