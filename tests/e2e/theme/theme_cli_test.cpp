// `vantalo theme` and `vantalo theme adapt` on devices made by `vantalo init`.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "device_fixture.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Prints the theme block of a device as JSON and compares it field by field with known tables,
// first for the built-in theme and then for themes from files and for the adapt steps. Theme runs
// the command and parses its single line; Host turns a device path into a real one, so that tests
// can swap or remove icons and theme files. ThemeFile in the registry chooses the theme, and a
// changed file or value is picked up by the next run. Expected numbers for other setups are
// derived from kBuiltIn, so a change to that table reaches several tests.
class ThemeCliTest : public ToolDeviceTest {
 protected:
  json Theme(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"theme"};
    args.insert(args.end(), extra.begin(), extra.end());
    RunResult r = Vantalo(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one JSON object on one line";
    // Parses without exceptions: output that is not JSON gives a discarded value, which a caller
    // can test for.
    return json::parse(r.out, nullptr, false);
  }
  std::string Host(const std::string& rel) const { return dir_ + "/fs/" + rel; }
};

// The 17 fields of an item in block order; the bitmap as "-" (null), a slot
// name, or "bmp" for a bitmap handle.
struct Item {
  // The table below fills these fields by position. Most are plain integers, so moving one would
  // still compile and would quietly compare the wrong columns.
  int kind, cls, tap, hold, flags;
  const char* bitmap;
  int iconLeft, iconTop, iconWidth, iconHeight;
  uint32_t transparent;
  int labelLeft, labelTop, labelRight, labelBottom, format, host;
};

void ExpectItem(const json& got, const Item& e, int index) {
  SCOPED_TRACE("item " + std::to_string(index) + ": " + got.dump());
  EXPECT_EQ(got["kind"], e.kind);
  EXPECT_EQ(got["itemClass"], e.cls);
  EXPECT_EQ(got["tapAction"], e.tap);
  EXPECT_EQ(got["holdAction"], e.hold);
  EXPECT_EQ(got["flags"], e.flags);
  // Copied into a std::string so that == compares the text and not the pointers. For "bmp" only
  // the width is compared, against the icon width; for a slot, its name.
  const std::string bitmap = e.bitmap;
  if (bitmap == "-")
    EXPECT_TRUE(got["bitmap"].is_null());
  else if (bitmap == "bmp")
    EXPECT_EQ(got["bitmap"]["width"], e.iconWidth);
  else
    EXPECT_EQ(got["bitmap"]["slot"], bitmap);
  EXPECT_EQ(got["iconLeft"], e.iconLeft);
  EXPECT_EQ(got["iconTop"], e.iconTop);
  EXPECT_EQ(got["iconWidth"], e.iconWidth);
  EXPECT_EQ(got["iconHeight"], e.iconHeight);
  EXPECT_EQ(got["transparentColor"], e.transparent);
  EXPECT_EQ(got["labelLeft"], e.labelLeft);
  EXPECT_EQ(got["labelTop"], e.labelTop);
  EXPECT_EQ(got["labelRight"], e.labelRight);
  EXPECT_EQ(got["labelBottom"], e.labelBottom);
  EXPECT_EQ(got["textFormat"], e.format);
  EXPECT_EQ(got["hostValue"], e.host);
}

// Positions for a 240 x 320 screen. Items follow the order of the views: 0 to 3 belong to view 0,
// then two each to views 1, 2 and 3, then 10 to 13 to view 4 and 14 to 17 to view 5.
const Item kBuiltIn[18] = {
    // kind cls tap hold flags bitmap        left top w  h  transparent label l t  r   b  fmt host
    {1, 1, 6, 7, 256, "acIconSlot", 5, 2, 16, 16, 0x326496, 0, 0, 0, 0, 0, 0},
    {4, 3, 1, 0, 0, "bmp", 28, 4, 33, 16, 0xFFFFFF, 66, 0, 101, 16, 36, 0},
    {6, 4, 2, 9, 256, "homeIconSlot", 101, 3, 16, 16, 0x020202, 101, 0, 181, 16, 36, 0},
    {6, 7, 3, 8, 0, "-", 0, 0, 0, 0, 0, 182, 0, 238, 16, 38, 0},
    {1, 14, 6, 0, 0, "bmp", 5, 19, 16, 16, 0xFFFFFF, 0, 0, 0, 0, 0, 0},
    {6, 14, 0, 0, 0, "-", 0, 0, 0, 0, 0, 28, 16, 240, 32, 36, 0},
    {1, 15, 6, 0, 0, "bmp", 7, 18, 16, 16, 0xFFFFFF, 0, 0, 0, 0, 0, 0},
    {6, 15, 0, 0, 0, "-", 0, 0, 0, 0, 0, 28, 16, 240, 32, 36, 0},
    {1, 16, 6, 0, 0, "bmp", 5, 18, 16, 16, 0xFFFFFF, 0, 0, 0, 0, 0, 0},
    {6, 16, 0, 0, 0, "-", 0, 0, 0, 0, 0, 28, 16, 240, 32, 36, 0},
    {5, 17, 0, 0, 0, "bmp", 28, 34, 16, 16, 0x010101, 41, 32, 75, 48, 36, 0},
    {3, 8, 0, 0, 0, "bmp", 78, 35, 16, 16, 0xFFFFFF, 93, 32, 132, 48, 36, 0},
    {3, 11, 4, 0, 0, "bmp", 133, 35, 16, 16, 0xFFFFFF, 144, 32, 180, 48, 36, 0},
    {6, 12, 5, 0, 0, "-", 0, 0, 0, 0, 0, 181, 32, 238, 48, 38, 0},
    {3, 13, 0, 0, 0, "bmp", 28, 34, 16, 16, 0xFFFFFF, 41, 32, 75, 48, 36, 0},
    {3, 9, 0, 0, 0, "bmp", 78, 35, 16, 16, 0xFFFFFF, 93, 32, 132, 48, 36, 0},
    {3, 10, 0, 0, 0, "bmp", 133, 35, 16, 16, 0xFFFFFF, 145, 32, 180, 48, 36, 0},
    {6, 12, 5, 0, 0, "-", 0, 0, 0, 0, 0, 181, 32, 238, 48, 38, 0},
};

TEST_F(ThemeCliTest, FreshDevicePrintsTheBuiltInTheme) {
  Init();
  json theme = Theme();
  ASSERT_FALSE(theme.is_discarded());
  // The size follows from the records: six views of 20 bytes run from 68 to 188, then eighteen
  // items of 17 four-byte fields, 68 bytes each, so 188 + 18 * 68 = 1412.
  EXPECT_EQ(theme["size"], 1412);
  EXPECT_EQ(theme["rowCount"], 3);
  EXPECT_EQ(theme["reserved"], 240);
  // The "views" number is the offset of a row's first view. Row 0 has one view at 68, so row 1
  // begins at 88, and its three views reach up to 148.
  EXPECT_EQ(theme["rows"], json::parse(R"([
    {"visible":1,"reserved":0,"viewCount":1,"currentView":0,"views":68},
    {"visible":1,"reserved":0,"viewCount":3,"currentView":0,"views":88},
    {"visible":1,"reserved":0,"viewCount":2,"currentView":0,"views":148}])"));
  // The item offsets add up the same way: view 0 has four items, so view 1 starts at 188 + 4 * 68
  // = 460. Views of one row share their top and height, as they take turns in the same strip.
  EXPECT_EQ(theme["views"], json::parse(R"([
    {"itemCount":4,"viewTop":0,"viewHeight":16,"viewBottom":16,"items":188},
    {"itemCount":2,"viewTop":16,"viewHeight":16,"viewBottom":32,"items":460},
    {"itemCount":2,"viewTop":16,"viewHeight":16,"viewBottom":32,"items":596},
    {"itemCount":2,"viewTop":16,"viewHeight":16,"viewBottom":32,"items":732},
    {"itemCount":4,"viewTop":32,"viewHeight":16,"viewBottom":48,"items":868},
    {"itemCount":4,"viewTop":32,"viewHeight":16,"viewBottom":48,"items":1140}])"));
  ASSERT_EQ(theme["items"].size(), 18u);
  for (int i = 0; i < 18; ++i) ExpectItem(theme["items"][i], kBuiltIn[i], i);
  for (const char* slot : {"acIconSlot", "batteryIconSlot", "homeIconSlot"}) {
    EXPECT_EQ(theme["slots"][slot]["width"], 16) << slot;
    EXPECT_EQ(theme["slots"][slot]["bpp"], 24) << slot;
  }
}

// CRC-32 as zlib computes it, over 0x00BBGGRR words as four bytes little-endian.
uint32_t Crc32OfPixels(const std::vector<uint32_t>& pixels) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint32_t pixel : pixels)
    for (int b = 0; b < 4; ++b) {
      // Feeds the lowest byte first, so a red pixel 0x0000FF goes in as FF 00 00 00. The fourth
      // byte is always zero but still counts.
      crc ^= (pixel >> (8 * b)) & 0xFF;
      // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
      // applied without a branch.
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
  return ~crc;
}

TEST_F(ThemeCliTest, BitmapCrcCoversThePixelRowsTopDown) {
  Init();
  // 2 x 2, 24-bit bottom-up: rows stored bottom first.
  const unsigned char bmp[] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0,
                               1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               // bottom row: blue, green; top row: red, white (B, G, R order)
                               0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
  // A 54-byte header and two rows of 8 bytes: two pixels take 6 bytes, and a BMP row is padded to
  // a multiple of four.
  static_assert(sizeof bmp == 70);
  // Overwrites the icon that item 10 draws, so that item must show the new size and pixels on the
  // next run.
  std::ofstream(Host("Windows/Vantalo/default/cpu.bmp"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bmp), sizeof bmp);
  json theme = Theme();
  const json& cpu = theme["items"][10]["bitmap"];
  EXPECT_EQ(cpu["width"], 2);
  // Top row first, although the file stores it last: red, white, then blue, green. The words are
  // 0x00BBGGRR, so red is 0x0000FF and blue 0xFF0000.
  EXPECT_EQ(cpu["crc32"], Crc32OfPixels({0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FF00}));
}

TEST_F(ThemeCliTest, VgaScreenScalesTheBuiltInTheme) {
  Init({"--screen", "480x640"});
  json theme = Theme();
  // Both screen sides are doubled, and so are the positions and sizes: left 28 becomes 56, width
  // 33 becomes 66, label right 101 becomes 202. The "reserved" field is not a length on the screen
  // and stays 240.
  const json& battery = theme["items"][1];
  EXPECT_EQ(battery["iconLeft"], 56);
  EXPECT_EQ(battery["iconTop"], 8);
  EXPECT_EQ(battery["iconWidth"], 66);
  EXPECT_EQ(battery["labelLeft"], 132);
  EXPECT_EQ(battery["labelTop"], 0);
  EXPECT_EQ(battery["labelRight"], 202);
  EXPECT_EQ(battery["labelBottom"], 32);
  EXPECT_EQ(theme["views"][4]["viewTop"], 64);
  EXPECT_EQ(theme["reserved"], 240);
  EXPECT_EQ(theme["items"][0]["iconWidth"], 32);
  EXPECT_EQ(theme["slots"]["batteryIconSlot"]["width"], 32);
}

TEST_F(ThemeCliTest, WithoutIconsTheIconCellsAreEmpty) {
  Init();
  // Empties the icon folder but leaves the folder itself; the built-in theme then has to do
  // without any bitmap.
  for (const auto& entry : fs::directory_iterator(Host("Windows/Vantalo/default"))) fs::remove(entry.path());
  json theme = Theme();
  ASSERT_EQ(theme["items"].size(), 18u);
  for (int i = 0; i < 18; ++i) {
    Item e = kBuiltIn[i];
    // Items of kind 1 carry an icon and no label, so nothing is left of them and the whole record
    // is zero. The others keep their kind, actions and label and lose only flags, bitmap and icon
    // fields.
    if (e.kind == 1) {
      e = {0, 0, 0, 0, 0, "-", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    } else {
      e.flags = 0;
      e.bitmap = "-";
      e.iconLeft = e.iconTop = e.iconWidth = e.iconHeight = 0;
      e.transparent = 0;
    }
    ExpectItem(theme["items"][i], e, i);
  }
  EXPECT_TRUE(theme["slots"]["acIconSlot"].is_null());
}

TEST_F(ThemeCliTest, NoSlotsLeavesTheSlotIconsOut) {
  Init();
  json theme = Theme({"--no-slots"});
  EXPECT_EQ(theme["items"][0], json::parse(R"({"kind":0,"itemClass":0,"tapAction":0,"holdAction":0,"flags":0,
    "bitmap":null,"iconLeft":0,"iconTop":0,"iconWidth":0,"iconHeight":0,"transparentColor":0,"labelLeft":0,
    "labelTop":0,"labelRight":0,"labelBottom":0,"textFormat":0,"hostValue":0})"));
  // Item 2 draws its icon from a slot too, but it has a label, so the item stays and just its
  // bitmap is null.
  EXPECT_TRUE(theme["items"][2]["bitmap"].is_null());
  EXPECT_EQ(theme["slots"], json::parse(R"({"acIconSlot":null,"batteryIconSlot":null,"homeIconSlot":null})"));
}

TEST_F(ThemeCliTest, SampleThemesLoadFromTheirFolders) {
  Init();
  fs::create_directories(Host("Themes"));
  for (const char* name : {"Blue", "VgaSunset"})
    fs::copy(std::string(VT_SOURCE_DIR) + "/data/themes/" + name, Host(std::string("Themes/") + name),
             fs::copy_options::recursive);
  struct Case {
    const char* file;
    int rows;
    int firstViewHeight;
  };
  for (const Case& c : {Case{"\\Themes\\Blue\\Blue.xml", 4, 16}, Case{"\\Themes\\VgaSunset\\VgaSunset.xml", 3, 32}}) {
    // Both themes use the same device; setting ThemeFile again replaces the path of the round
    // before.
    RunResult set = Vantalo({"reg", "set", "HKLM\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo", "ThemeFile",
                             std::string("string:") + c.file});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    json theme = Theme();
    EXPECT_EQ(theme["rowCount"], c.rows) << c.file;
    // Tells a loaded file from the built-in theme, which has 240 here; a silent fallback would
    // fail on this line.
    EXPECT_EQ(theme["reserved"], 0) << c.file;
    EXPECT_EQ(theme["views"][0]["viewHeight"], c.firstViewHeight) << c.file;
    for (const json& row : theme["rows"]) EXPECT_GE(row["viewCount"], 2) << c.file;
    int icons = 0;
    // The comparison counts as 0 or 1, so this adds up the items whose icon is 16 wide.
    for (const json& item : theme["items"]) icons += item["iconWidth"] == 16;
    EXPECT_GE(icons, 10) << c.file << ": the theme's own icons load";
  }
}

// The device draws the built-in theme without a word when its theme file
// cannot be used: the tool prints the same block and exit code, and one line
// on stderr names the file and the first reason, in theme check's words.
TEST_F(ThemeCliTest, ABuiltInFallbackSaysWhichFileAndWhy) {
  Init();
  // Taken before any ThemeFile is set, as the block that each fallback must reproduce exactly.
  const std::string builtIn = Vantalo({"theme"}).out;
  const std::string key = "HKLM\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo";
  fs::create_directories(Host("Themes/folder.xml"));
  std::ofstream(Host("Themes/broken.xml")) << "<Window>\n<Row>\n</View>\n</Window>\n";
  std::ofstream(Host("Themes/empty.xml")) << "<Window/>";
  const struct {
    std::string value;       // ThemeFile, empty for none
    const char* defaultXml;  // \Windows\Vantalo\default.xml, null for none
    const char* says;        // the stderr line, empty for none
  } cases[] = {
      // ThemeFile                               default.xml  what stderr says
      {"", nullptr, ""},  // the built-in theme is what was asked for
      {"string:\\Themes\\empty.xml", nullptr, ""},
      {"string:\\Themes\\none.xml", nullptr,
       "ThemeFile \\Themes\\none.xml: no such file on the device: the device uses the built-in theme; put a theme "
       "there with `vantalo theme use FILE.xml`"},
      {"string:\\Themes\\broken.xml", nullptr,
       "ThemeFile \\Themes\\broken.xml: line 3:1: error: the end tag </View> does not match the element it closes"},
      {"string:\\Themes\\folder.xml", nullptr, "ThemeFile \\Themes\\folder.xml: it is a folder: the device uses"},
      {"string:", nullptr, "ThemeFile is empty: the device uses the built-in theme"},
      {"dword:00000001", nullptr,
       "ThemeFile is not a string value, so the device reads \\Windows\\Vantalo\\default.xml: no such file"},
      {"string:\\" + std::string(1100, 'x'), "<Window><Row/></Window>", ""},  // too long: default.xml is read
      {"string:\\" + std::string(1100, 'x'), nullptr,
       "ThemeFile is longer than the 1023 characters the device reads, so it reads \\Windows\\Vantalo\\default.xml: no "
       "such file"},
      {"", "<Row/>",
       "\\Windows\\Vantalo\\default.xml (no ThemeFile is set): line 1:1: error: the root element is <Row>, not "
       "<Window>: the device uses the built-in theme"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.substr(0, 40) + (c.defaultXml ? std::string(" + ") + c.defaultXml : ""));
    // The result of the delete is not checked, since there may be no value to remove. An empty
    // c.value means no ThemeFile at all, unlike "string:", which sets an empty one.
    if (c.value.empty())
      Vantalo({"reg", "delete", key, "ThemeFile"});
    else
      ASSERT_EQ(Vantalo({"reg", "set", key, "ThemeFile", c.value}).exitCode, 0);
    // Clears what the case before may have left; fs::remove does not throw when the file is
    // missing.
    fs::remove(Host("Windows/Vantalo/default.xml"));
    if (c.defaultXml) std::ofstream(Host("Windows/Vantalo/default.xml")) << c.defaultXml;
    // The preview must give the same warning as the plain command, so both run for every case.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"theme"}, {"theme", "preview", "-o", dir_ + "/today.png"}}) {
      RunResult r = Vantalo(command);
      EXPECT_EQ(r.exitCode, 0) << r.err;
      if (!*c.says) {
        // Quiet cases are judged by stderr alone, because a usable default.xml need not give the
        // built-in block.
        EXPECT_EQ(r.err, "");
        continue;
      }
      if (command.size() == 1) {
        // Only the plain command prints the block; the preview's result is a picture file.
        EXPECT_EQ(r.out, builtIn);
      }
      // Compares the beginning of the line, so a case may give only as much of the message as
      // matters to it.
      EXPECT_EQ(r.err.rfind(std::string("vantalo: ") + c.says, 0), 0u) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
}

TEST_F(ThemeCliTest, AdaptRunsTheStepsOnACopy) {
  Init();
  // --hide takes row.view.item counted from 0, so 2.0.3 is the last item of row 2's first view,
  // index 13 of the list. Classes 14 to 16 cover all six items of row 1.
  RunResult r = Vantalo({"theme", "adapt", "--class-value", "3=77", "--hide-class", "14", "15", "16", "--hide",
                         "2.0.3", "--extra-per-line", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  json copy = json::parse(r.out);
  EXPECT_EQ(copy["rows"][0]["views"], 68) << "offsets are relative to the copy";
  EXPECT_EQ(copy["items"][1]["hostValue"], 77);
  // Class 7 was given no value on the command line and comes out as 256 plus its class, 263.
  EXPECT_EQ(copy["items"][3]["hostValue"], 256 + 7);
  EXPECT_EQ(copy["rows"][1]["viewCount"], 0) << "row 1 had only hidden items";
  EXPECT_EQ(copy["views"].size(), 6u) << "records as built, whatever the counts say";
  // Row 2 moved up into row 1's place, then stacked with 2 more pixels per line.
  EXPECT_EQ(copy["views"][4]["viewTop"], 16);
  // The built-in height of 16 and the 2 extra pixels of --extra-per-line.
  EXPECT_EQ(copy["views"][4]["viewHeight"], 18);
  // The hidden powerdrain of view 0 takes view 1's.
  EXPECT_EQ(copy["items"][13]["kind"], 6);
  EXPECT_EQ(copy["items"][13]["labelTop"], 18) << "moved up 16 by compact, then down 2 by stack";
}

TEST_F(ThemeCliTest, AdaptAppliesRowViewsFromTheRegistry) {
  Init();
  ASSERT_EQ(Vantalo({"reg", "set", "HKLM\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo", "RowView0",
                     "dword:00000141"})
                .exitCode,
            0);  // row 0 shown, row 1 shown with view 2, row 2 hidden
  // Names only two steps, so the visibility and the view seen below come from the registry word
  // and not from hiding or compacting.
  RunResult r = Vantalo({"theme", "adapt", "--steps", "rebase,rowviews"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  json copy = json::parse(r.out);
  EXPECT_EQ(copy["rows"][0]["visible"], 1);
  EXPECT_EQ(copy["rows"][1]["visible"], 1);
  EXPECT_EQ(copy["rows"][1]["currentView"], 2);
  EXPECT_EQ(copy["rows"][2]["visible"], 0);
}

TEST_F(ThemeCliTest, BadUsageExitsTwo) {
  Init();
  // Covers an unknown step, malformed or out-of-range positions and classes, text in place of a
  // number, and an unknown option.
  for (std::vector<std::string> args : {std::vector<std::string>{"theme", "adapt", "--steps", "rebase,shuffle"},
                                        {"theme", "adapt", "--hide", "1.x.0"},
                                        {"theme", "adapt", "--class-value", "26=1"},
                                        {"theme", "adapt", "--hide-class", "-1"},
                                        {"theme", "adapt", "--hide-class", "abc"},
                                        {"theme", "adapt", "--extra-per-line", "x"},
                                        {"theme", "adapt", "--hide", "99.99.99"},
                                        {"theme", "--bogus"}}) {
    RunResult r = Vantalo(args);
    EXPECT_EQ(r.exitCode, 2) << args.back();
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("vantalo"), std::string::npos);
    // The line names the option, in our words.
    EXPECT_NE(r.err.find(args[args.size() == 2 ? 1 : 2]), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Could not convert"), std::string::npos) << r.err;
  }
}

TEST_F(ThemeCliTest, HideClassTakesACodeOrAKeyword) {
  Init();
  RunResult byCode = Vantalo({"theme", "adapt", "--hide-class", "7"});
  RunResult byKeyword = Vantalo({"theme", "adapt", "--hide-class", "CpuSpeed"});
  ASSERT_EQ(byCode.exitCode, 0) << byCode.err;
  EXPECT_EQ(byKeyword.out, byCode.out) << byKeyword.err;
  // Guards against both forms agreeing only because neither of them hides anything.
  EXPECT_NE(byCode.out, Vantalo({"theme", "adapt"}).out);
}

TEST_F(ThemeCliTest, DeviceWithoutTheLibraryFails) {
  // There is no Init here: the device is an empty folder, and the error has to point to the
  // command that fills it.
  RunResult r = Vantalo({"theme"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("vantalo init"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace vt::test
