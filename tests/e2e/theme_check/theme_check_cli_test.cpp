// `vantalo theme check`: the sample themes report nothing; a theme with one
// fault of each kind reports each at its line; a theme the device would not
// use at all reports why and exits 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "device_fixture.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

// Runs `vantalo theme check` as a user would and compares its exit code, report and error text
// with what a theme author should read. A test writes XML through Theme and bitmaps through Icon
// into a temporary device folder, runs the tool through Check or RunTool, and splits the report
// with Lines so findings can be counted and matched. Exit 0 goes with a usable theme, warnings
// included, 1 with a refused theme or path, 2 with bad arguments. SetUp has to create theme/Icons
// first, because Icon opens its files there without creating folders.
class ThemeCheckCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDevice();
    fs::create_directories(dir_ + "/theme/Icons");
  }
  void TearDown() override { RemoveTree(dir_); }

  // Each call overwrites the same test.xml, so only the latest theme exists and a loop must run
  // the tool before it writes the next one. The temporary stream closes at the end of its
  // statement, so the bytes are on disk before the path is returned. Binary mode keeps line ends
  // and NUL bytes as given, which the line and encoding cases rely on.
  std::string Theme(const std::string& xml) const {
    const std::string path = dir_ + "/theme/test.xml";
    std::ofstream(path, std::ios::binary) << xml;
    return path;
  }
  void Icon(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ + "/theme/Icons/" + name, std::ios::binary) << bytes;
  }
  // Passes neither --screen nor --device, so tests that use it expect the 240x320 fallback.
  RunResult Check(const std::string& path) { return RunTool("vantalo", {"theme", "check", path}); }

  std::string dir_;
};

// A 24-bit BMP of that size, all white.
std::string Bmp(int32_t width, int32_t height) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 40 needs 120 bytes and no padding, a
  // width of 1 needs 3 and takes 4. Bmp(40, 16) thus holds 1920 bytes of pixels.
  const uint32_t row = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4, data = row * static_cast<uint32_t>(height);
  std::string out;
  // Low byte first, as BMP stores its numbers. u32 is built from two u16 calls, so the order holds
  // for both sizes.
  auto u16 = [&](uint32_t v) { out += static_cast<char>(v & 0xFF), out += static_cast<char>(v >> 8); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  out += "BM";
  // The pixels start at 54: 14 bytes of file header and 40 of info header. The file size is
  // therefore 54 + data, 1974 for a 40x16 picture.
  u32(54 + data), u32(0), u32(54);
  u32(40), u32(static_cast<uint32_t>(width)), u32(static_cast<uint32_t>(height)), u16(1), u16(24);
  u32(0), u32(data), u32(2835), u32(2835), u32(0), u32(0);
  // White is FF in all three channels and the padding is filled alike, so neither channel order
  // nor row order matters.
  out.append(data, '\xFF');
  return out;
}

// The newline that ends the last line adds no empty entry, so size() is the number of lines
// printed. Empty output gives an empty vector, which is why tests assert the size before they read
// lines[0].
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(ThemeCheckCliTest, ACleanThemeSaysSoInOneLineForTheScreenItAssumed) {
  const std::string blue = std::string(VT_SOURCE_DIR) + "/data/themes/Blue/Blue.xml";
  for (const char* screen : {"240x320", "480x640", "320x240", "640x480"}) {
    RunResult r = RunTool("vantalo", {"theme", "check", "--screen", screen, blue});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, blue + ": nothing to report for a " + screen + " screen\n");
    EXPECT_EQ(r.err, "");
  }
  // Without --screen: the device's screen when there is one, else 240x320.
  EXPECT_EQ(Check(blue).out, blue + ": nothing to report for a 240x320 screen\n");
  // A second device beside the fixture's own. TearDown removes only dir_, so this one has to be
  // removed by hand below; the EXPECT between them does not leave the test early, so the removal
  // is still reached.
  const std::string vga = MakeTempDevice(VgaProfile());
  EXPECT_EQ(RunTool("vantalo", {"--device", vga, "theme", "check", blue}).out,
            blue + ": nothing to report for a 480x640 screen\n");
  RemoveTree(vga);
}

// The vga sample, drawn at 480x640: its call-time icons, 32 wide and centred
// on x 10, start at -6; on a 240-wide screen, where its numbers stay pixels,
// whatever lies past 240 is lost.
TEST_F(ThemeCheckCliTest, TheVgaSampleLosesWhatLiesPast240OnA240WideScreen) {
  const std::string sunset = std::string(VT_SOURCE_DIR) + "/data/themes/VgaSunset/VgaSunset.xml";
  RunResult r = RunTool("vantalo", {"theme", "check", "--screen", "480x640", sunset});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  int lost = 0, cut = 0;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    EXPECT_NE(line.find(": warning: "), std::string::npos);
    const bool narrow = line.find("on a 240x320 screen, where a vga theme's numbers stay pixels") != std::string::npos;
    const bool left = line.find("'s icon starts at -6, left of the screen's edge") != std::string::npos;
    // Exactly one of the two must hold, so a warning of some third kind fails here. With the
    // counts below this fixes the report at 11 lines: 2 cut on the left and 9 lost on the right.
    EXPECT_TRUE(narrow != left);
    lost += narrow;
    cut += left;
  }
  EXPECT_EQ(cut, 2);  // calltimes_out_sms and calltimes_in_sms
  EXPECT_EQ(lost, 9) << r.out;
  EXPECT_NE(r.out.find(":13:7: warning: on a 240x320 screen, where a vga theme's numbers stay pixels, the 'cpuspeed' "
                       "item starts at 326, beyond the right edge at 240: the device does not show it"),
            std::string::npos)
      << r.out;
}

// What the preview would show as wrong, laid out for one screen.
TEST_F(ThemeCheckCliTest, WhatTheScreenCutsOffIsAWarningInTheThemesUnits) {
  // 40 wide, so that centring on x 10 puts its left edge at 10 - 20 = -10, the value the
  // calltimes_in case expects.
  Icon("wide.bmp", Bmp(40, 16));
  const struct {
    const char* screen;
    const char* view;  // the one view of the theme
    const char* says;  // the one finding, empty for none
  } cases[] = {
      // screen  view                                                                        the finding says
      {"240x320", R"(<Item class="cell_broadcast_message"><label width="300"/></Item>)",
       "the 'cell_broadcast_message' item's label ends at 331, past the right edge at 240 of a 240x320 screen"},
      {"480x640", R"(<Item class="cell_broadcast_message"><label width="300"/></Item>)",
       "the 'cell_broadcast_message' item's label ends at 331, past the right edge at 240 (480 pixels) of a 480x640 "
       "screen"},
      {"640x480", R"(<Item class="cell_broadcast_message"><label width="280"/></Item>)", ""},  // 311 of 320
      {"320x240", R"(<Item class="cell_broadcast_message"><label width="280"/></Item>)", ""},
      {"240x320", R"(<Item class="cell_broadcast_message"><label width="209"/></Item>)", ""},  // ends at 240
      {"240x320", R"(<Item class="wifi_state"><label width="212"/></Item><Item class="cpuspeed"/>)",
       "the 'cpuspeed' item starts at 242, beyond the right edge at 240 of a 240x320 screen: the device does not show "
       "it"},
      {"240x320", R"(<Item class="memory_data"><image src="wide.bmp" left="-40"/></Item>)",
       "the 'memory_data' item's icon starts at -12, left of the screen's edge at 0"},
      // A left icon without "left" is centred on x 10.
      {"240x320", R"(<Item class="calltimes_in"><image src="wide.bmp"/><label width="100"/></Item>)",
       "the 'calltimes_in' item's icon starts at -10, left of the screen's edge at 0"},
      {"240x320", R"(<Item class="cell_broadcast_message"><label width="-30"/></Item><Item class="cpuspeed"/>)",
       "width -30 is negative: the label shows nothing, and the items after it start 30 further left"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " " + c.view);
    const std::string path = Theme(std::string("<Window imagesrc=\"Icons\"><Row><View>") + c.view +
                                   "</View></Row></Window>");
    RunResult r = RunTool("vantalo", {"theme", "check", "--screen", c.screen, path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // One line in both outcomes, the finding or "nothing to report", so a second finding about the
    // same fault fails the case. It is an ASSERT because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u) << r.out;
    if (*c.says)
      EXPECT_NE(lines[0].find(std::string(": warning: ") + c.says), std::string::npos) << lines[0];
    else
      EXPECT_NE(lines[0].find("nothing to report"), std::string::npos) << lines[0];
  }
}

// The heights sit right at the limit: 321 is one more than 320, and doubled on the larger screen
// it is 642 against 640. With vga='1' the number is taken as pixels, so 640 just fits and nothing
// is reported.
TEST_F(ThemeCheckCliTest, AnEmptyWindowAndAViewTallerThanTheScreenAreWarnings) {
  const struct {
    const char* screen;
    const char* theme;
    const char* says;
  } cases[] = {
      // screen  theme                                                        the finding says
      {"240x320", "<Window imagesrc='Icons'/>", ":1:1: warning: <Window> has no <Row>: the Today item shows nothing"},
      {"240x320", "<Window imagesrc='Icons'><Row><View height='321'/></Row></Window>",
       "warning: the view is 321 high, taller than a 240x320 screen"},
      {"480x640", "<Window imagesrc='Icons'><Row><View height='321'/></Row></Window>",
       "warning: the view is 321 (642 pixels) high, taller than a 480x640 screen"},
      {"480x640", "<Window imagesrc='Icons' vga='1'><Row><View height='640'/></Row></Window>", "nothing to report"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.theme);
    const std::string path = Theme(c.theme);
    RunResult r = RunTool("vantalo", {"theme", "check", "--screen", c.screen, path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
}

// Covers a missing part, a zero, trailing text, a number too large and a space inside the value.
// The theme file exists each time, and the error has to name --screen, so the refusal is tied to
// the option and not to the path.
TEST_F(ThemeCheckCliTest, AScreenThatIsNoSizeIsBadUsage) {
  for (const char* screen : {"240", "0x320", "240x", "x320", "240x320x", "5000x320", "240 x320"}) {
    RunResult r = RunTool("vantalo", {"theme", "check", "--screen", screen, Theme("<Window/>")});
    EXPECT_EQ(r.exitCode, 2) << screen;
    EXPECT_NE(r.err.find("--screen"), std::string::npos) << r.err;
  }
}

// One forgiven fault per line, each reported as a warning at its own line.
constexpr const char* kFaults = R"(<?xml version="1.0" encoding="utf-8"?>
<Window imagesrc="icons" colour="blue">
  <Row>
    <View height="tall">
      <Item class="battery_metr"/>
      <Item class="memory_data" type="iconvalu"/>
      <Item class="cpuspeed" ontap="ToggleCPU"/>
      <Item type="value"/></View><View>
      <Item class="calltimes_out" type="lefticon"><image src="gone.bmp"/></Item>
      <Item class="memory_program"><image src="broken.bmp"/></Item>
      <Item class="temperature"><image src="tall.bmp"/></Item></View><View>
      <item class="memory_sdcard"/>
      <Item class="powerdrain"><label align="centre" Width="30"/></Item>
      <Item class="battery_meter"><label toggleBoldFont="0"/></Item>
    </View>
  </Row>
</Window>
)";

TEST_F(ThemeCheckCliTest, EachForgivenFaultIsReportedAtItsLine) {
  // Sound 16x16 bitmaps that no expected finding mentions. The theme says imagesrc="icons" while
  // the folder is Icons, so the checks on broken.bmp and tall.bmp also need the folder to be found
  // whatever its case.
  for (const char* name : {"MemData.bmp", "Battery_BG.bmp", "Icon_Battery.bmp"}) Icon(name, Bmp(16, 16));
  Icon("broken.bmp", "not a bitmap");
  Icon("tall.bmp", Bmp(16, 24));
  const std::string path = Theme(kFaults);
  RunResult r = Check(path);
  EXPECT_EQ(r.exitCode, 0) << r.err;  // all forgiven: the device uses this theme
  struct Expected {
    int line;
    const char* says;
  };
  const Expected expected[] = {
      // line  what the author reads
      {2, "no attribute 'colour'"},
      {4, "height='tall' is not a number"},
      {5, "did you mean 'battery_meter'?"},
      {6, "did you mean 'iconvalue'?"},
      {7, "ontap='ToggleCPU' matches no keyword"},
      {8, "has no class: the item is dropped"},
      {9, "'gone.bmp' does not exist"},
      {9, "'lefticon' item is dropped"},
      {10, "'broken.bmp' does not load"},
      {11, "'tall.bmp' is 24 high, taller than its 16-pixel row"},
      {12, "<item> inside <View> is not read (names are case-sensitive: did you mean <Item>?)"},
      {13, "align='centre' matches no keyword (did you mean 'center'?)"},
      {13, "did you mean 'width'?"},
      {14, "toggleBoldFont=\"0\" cannot set 0"},
  };
  const std::vector<std::string> lines = Lines(r.out);
  // Works together with the search below: an unexpected extra finding fails the count, a missing
  // or reworded one fails the search.
  EXPECT_EQ(lines.size(), std::size(expected)) << r.out;
  for (const Expected& e : expected) {
    const std::string prefix = path + ":" + std::to_string(e.line) + ":";
    bool found = false;
    for (const std::string& line : lines)
      found = found || (line.rfind(prefix, 0) == 0 && line.find(": warning: ") != std::string::npos &&
                        line.find(e.says) != std::string::npos);
    EXPECT_TRUE(found) << "line " << e.line << " should say " << e.says << "\n" << r.out;
  }
}

// A theme the device would not use, with the line (and where it says, the
// column) of the fault in an author's words.
TEST_F(ThemeCheckCliTest, AThemeTheDeviceWouldNotUseIsAnErrorWithItsLine) {
  std::string nested = "<Window>";
  // The tags are never closed, yet the error must be about depth, so the limit has to strike
  // before the end of the text is reached.
  for (int i = 0; i < 300; ++i) nested += "<a>";
  std::string attributes = "<Window>\n<Row";
  // Names run from a0 to a299, all different, so the attribute limit is what fails and not the
  // rule against giving one twice.
  for (int i = 0; i < 300; ++i) attributes += " a" + std::to_string(i) + "=\"1\"";
  attributes += "/></Window>";
  struct Case {
    std::string xml;
    const char* at;  // line, or line:column
    const char* says;
  };
  // Columns count from 1 and point at the fault itself: in `  <Row a='1' a='2'/>` the second a is
  // character 14, hence 2:14. Text that stops too early is reported where it ends, so two open
  // elements after two full lines give 3:1. The case with NUL bytes passes its length of 6, since
  // a string built from a plain literal would stop at the first NUL.
  const Case cases[] = {
      // theme                                                       at    the error names
      {"<Window>\n<Row>\n</View>\n</Window>", "3", "</View> does not match"},
      {"<!DOCTYPE Window>\n<Window/>", "1", "DOCTYPE"},
      {std::string("\xFF\xFE<\0W\0", 6), "1", "not UTF-8"},
      {"<Window>\n<Row><View><Item class=\"cpu\xE9\"/></View></Row></Window>", "2", "not UTF-8"},
      {nested, "1", "nested more than"},
      {attributes, "2", "more than 256 attributes"},
      {"<Window>\n\n<Row imagesrc=\"" + std::string(20000, 'x') + "\"/></Window>", "3", "longer than 16384 bytes"},
      {"<Theme>\n</Theme>", "1", "the root element is <Theme>, not <Window>"},
      {"<!-- a comment that never ends", "1", "never ends"},
      {"<Window>\n  <Row a='1' a='2'/>\n</Window>", "2:14", "attribute 'a' is given twice"},
      {"<Window>\n  a & b\n</Window>", "2:5", "'&' is no reference"},
      {"<Window>\n  &#X58;\n</Window>", "2:3", "'&#X58' is no reference"},
      {"<Window>\n  &nbsp;\n</Window>", "2:3", "&nbsp; is not defined"},
      {"<Window>\n  &#0;\n</Window>", "2:3", "'&#0;' names a character XML does not allow"},
      {"<Window imagesrc='a<b'/>", "1:20", "'<' is not allowed in an attribute value"},
      {"<Window>\n  ]]>\n</Window>", "2:3", "']]>' may not appear in text"},
      {"<Window>\n  \x1b\n</Window>", "2:3", "the control character U+001B"},
      {"<Window>\n  \xEF\xBF\xBF\n</Window>", "2:3", "U+FFFF is not a character XML allows"},
      {"<Window>\n  <!-- a -- b -->\n</Window>", "2:10", "'--' may not appear inside a comment"},
      {"<Window/>\n<Window/>", "2:1", "may follow the end of the root element"},
      {"text\n<Window/>", "1:1", "may come before the root element"},
      {"\n<?xml version='1.0'?><Window/>", "2:1", "must be the very first thing in the file"},
      {"<?XML version='1.0'?><Window/>", "1:1", "may not be named 'XML'"},
      {"<?xml version='1.0' standalone='YES'?><Window/>", "1:33", "the XML declaration is malformed"},
      {"<?xml version='1.0' encoding='ISO-8859-1'?><Window a='\xC3\xA9'/>", "1:1", "names the encoding 'ISO-8859-1'"},
      {"<Window>\n  <Row>\n", "3:1", "2 elements still open"},
      {"", "1:1", "no root element"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    RunResult r = Check(Theme(c.xml));
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_EQ(lines[0].rfind(dir_ + "/theme/test.xml:" + c.at + ":", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(": error: "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("built-in theme"), std::string::npos) << lines[0];
  }
}

// The references put a real line break and a tab into the attribute values. Printed raw, the line
// break would split its finding and make three lines of two; the report shows it as \x0A instead.
// In \x090 the escape is \x09 and the last 0 is the value's own digit.
TEST_F(ThemeCheckCliTest, AValueWithALineBreakIsShownOnItsFindingsLine) {
  RunResult r = Check(Theme("<Window imagesrc='Icons'><Row><View><Item class='cpu&#10;speed'/>"
                            "<Item class='cpuspeed'><label toggleBoldFont='&#9;0'/></Item></View></Row></Window>"));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  EXPECT_NE(lines[0].find("class='cpu\\x0Aspeed' matches no class"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("toggleBoldFont=\"\\x090\" cannot set 0"), std::string::npos) << lines[1];
}

TEST_F(ThemeCheckCliTest, AFileTooLargeOrMissingIsRefused) {
  std::string large = "<Window>";
  // 9 MiB of spaces, above the 8 MiB the message names. The markup around them is well formed, so
  // size is the only ground for refusal.
  large.append(9u << 20, ' ');
  large += "</Window>";
  RunResult big = Check(Theme(large));
  EXPECT_EQ(big.exitCode, 1);
  EXPECT_NE(big.out.find("8 MiB"), std::string::npos) << big.out;
  // A path that cannot be read is reported on stderr, while a fault in the theme, its size
  // included, goes to stdout with the findings.
  RunResult missing = Check(dir_ + "/theme/none.xml");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("none.xml"), std::string::npos) << missing.err;
  EXPECT_EQ(RunTool("vantalo", {"theme", "check"}).exitCode, 2);
}

TEST_F(ThemeCheckCliTest, APathThatIsNoFileSaysWhatItIs) {
  // Both paths exist but hold no regular file, so the tool has to tell them apart from a missing
  // one; the last check in the loop rejects the "no such file" wording.
  const struct {
    std::string path, says;
  } cases[] = {
      // path        the error line says
      {dir_, "it is a folder"},
      {"/dev/null", "it is not a regular file"},
  };
  for (const auto& c : cases) {
    RunResult r = Check(c.path);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("no such file"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace vt::test
