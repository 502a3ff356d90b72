// `vantalo theme preview`: the picture's size follows the screen and the
// stacked rows, --values and --adapt change what is drawn, bad input is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "device_fixture.h"

namespace vt::test {
namespace {

using nlohmann::json;

// Runs `vantalo theme preview` on a temporary device and judges the picture by its size and bytes,
// without decoding pixels. Init sets the device up first; Preview then draws into a file of the
// test folder and returns the JSON line the tool printed, and Bytes reads the file back for
// comparison. Runs meant to fail call Vantalo directly, because Preview expects exit 0.
class ThemePreviewCliTest : public ToolDeviceTest {
 protected:
  // Runs the preview into a file of the test folder; its JSON line.
  json Preview(const std::string& name, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"theme", "preview", "-o", File(name)};
    args.insert(args.end(), extra.begin(), extra.end());
    RunResult r = Vantalo(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Parsing with exceptions off: output that is not JSON gives a discarded value here instead of
    // a throw.
    return json::parse(r.out, nullptr, false);
  }
  std::string File(const std::string& name) const { return dir_ + "/" + name; }
  std::string Bytes(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(File(name)) << text; }
};

uint32_t BigEndian(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  // The cast to uint8_t matters where char is signed: a width of 240 is stored as 00 00 00 F0, and
  // F0 taken as a negative char would set all the upper bits. at() throws if the file is too
  // short.
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(bytes.at(at + i));
  return v;
}

TEST_F(ThemePreviewCliTest, ThePictureIsTheScreensWidthAndTheStackedRows) {
  struct Case {
    const char* screen;
    int width, height;  // the built-in theme's three rows of 16 pixels, doubled on the larger screen
  };
  for (const Case& c : {Case{"240x320", 240, 48}, Case{"480x640", 480, 96}}) {
    SCOPED_TRACE(c.screen);
    Init({"--screen", c.screen});
    const json out = Preview("today.png");
    EXPECT_EQ(out["preview"], File("today.png"));
    EXPECT_EQ(out["width"], c.width);
    EXPECT_EQ(out["height"], c.height);
    const std::string png = Bytes("today.png");
    // A PNG has 8 bytes of signature, then the length and name of its first chunk, 4 bytes each.
    // IHDR's data thus starts at 16 with the width, and the height follows at 20, so 24 bytes must
    // be there.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(BigEndian(png, 16), static_cast<uint32_t>(c.width));  // IHDR
    EXPECT_EQ(BigEndian(png, 20), static_cast<uint32_t>(c.height));
  }
}

TEST_F(ThemePreviewCliTest, ValuesReplaceTheSamplesAndTheSameInputDrawsTheSamePicture) {
  Init();
  Preview("a.png");
  Preview("b.png");
  // Whole files are compared, so anything that varies between runs, such as a time stored in the
  // PNG, would fail here.
  EXPECT_EQ(Bytes("a.png"), Bytes("b.png"));
  Write("values.json", R"({"cpuspeed": "1 GHz", "battery_meter": "5%"})");
  Preview("c.png", {"--values", File("values.json")});
  EXPECT_NE(Bytes("a.png"), Bytes("c.png"));
}

TEST_F(ThemePreviewCliTest, AdaptingHidesTheRowsTheUserHid) {
  Init();
  // RowView0: rows 0 and 2 shown, row 1 hidden.
  ASSERT_EQ(Vantalo({"reg", "set", "HKLM\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo", "RowView0", "dword:1001"})
                .exitCode,
            0);
  // Without --adapt the hidden row is still drawn: 3 rows of 16 make 48. With compact in the list
  // only two rows count, which makes 32.
  EXPECT_EQ(Preview("built.png")["height"], 48);
  EXPECT_EQ(Preview("adapted.png", {"--adapt", "rebase,rowviews,compact,stack"})["height"], 32);
  EXPECT_EQ(Preview("views.png", {"--adapt", "rebase,rowviews"})["height"], 48);  // not compacted: the gap stays
}

TEST_F(ThemePreviewCliTest, BadInputIsRefused) {
  Init();
  Write("unknown.json", R"({"battery": "50%"})");
  Write("broken.json", R"({"cpuspeed": )");
  Write("number.json", R"({"cpuspeed": 416})");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string named;  // in the error line
  };
  // The output path is writable in all of these, so each refusal comes from the option under test.
  // The JSON files fail in different ways: an unknown name, text cut off, and a number where a
  // string is needed.
  const Case cases[] = {
      {{"--values", File("unknown.json")}, 2, "'battery'"},
      {{"--values", File("broken.json")}, 2, "broken.json"},
      {{"--values", File("number.json")}, 2, "'cpuspeed'"},
      {{"--values", File("missing.json")}, 2, "missing.json"},
      {{"--adapt", "rebase,shuffle"}, 2, "shuffle"},
      {{"--adapt", "bogus"}, 2, "in --adapt"},
      {{"--extra-per-line", "x"}, 2, "'x' is not a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    std::vector<std::string> args = {"theme", "preview", "-o", File("x.png")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = Vantalo(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  // Checked once after the loop, since all cases share x.png: a refused run may not leave a
  // picture behind.
  EXPECT_FALSE(std::filesystem::exists(File("x.png")));
  // An output that cannot be written exits 1, unlike the bad arguments above, which exit 2.
  RunResult unwritable = Vantalo({"theme", "preview", "-o", File("no/folder/x.png")});
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_NE(unwritable.err.find("no/folder/x.png"), std::string::npos) << unwritable.err;
  RunResult folder = Vantalo({"theme", "preview", "-o", dir_});
  EXPECT_EQ(folder.exitCode, 1);
  EXPECT_NE(folder.err.find("it is a folder"), std::string::npos) << folder.err;
  EXPECT_EQ(folder.err.find("folder exists"), std::string::npos) << folder.err;
  EXPECT_EQ(Vantalo({"theme", "preview"}).exitCode, 2);  // -o is required
}

}  // namespace
}  // namespace vt::test
