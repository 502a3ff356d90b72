// `screenshot FILE.png` in a `vantalo options` script and in a program's
// script: the screen at the profile's size, at that moment; a file that
// cannot be written is an error line and the run goes on.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "device_fixture.h"

namespace vt::test {
namespace {

// Takes pictures from inside scripts and checks the PNG files by their header and bytes, without
// decoding them. Init sets the screen size, Script stores the script in the device folder, and
// PngSize and Bytes read back what the tool wrote there. The expected size is always the one given
// to Init.
class ScreenshotCliTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDevice(); }
  void TearDown() override { RemoveTree(dir_); }

  void Init(const std::string& screen) {
    RunResult r = RunTool("vantalo", {"--device", dir_, "init", "--screen", screen});
    // An ASSERT in a helper leaves only the helper; the test that called it goes on.
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  std::string Script(const std::string& text) const {
    const std::string path = dir_ + "/script.txt";
    // The temporary stream closes at the end of the statement, so the script is complete before
    // the tool opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
  }
  std::string File(const std::string& name) const { return dir_ + "/" + name; }
  std::string Bytes(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The width and height of a PNG's header, or 0 x 0.
  std::pair<uint32_t, uint32_t> PngSize(const std::string& name) const {
    const std::string png = Bytes(name);
    // 24 bytes cover the 8-byte signature, the first chunk's length and type, and the width and
    // height. The compare starts at 1 because byte 0 is not a letter.
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
    auto word = [&](size_t at) {
      uint32_t v = 0;
      // PNG numbers are big-endian: 00 00 01 40 gives 320. The cast keeps bytes from 0x80 up from
      // being sign-extended.
      for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(png[at + i]);
      return v;
    };
    return {word(16), word(20)};
  }

  std::string dir_;
};

TEST_F(ScreenshotCliTest, OptionsScriptsWriteTheScreenAtTheProfilesSize) {
  for (auto [screen, width, height] : {std::tuple{"240x320", 240u, 320u}, std::tuple{"480x640", 480u, 640u}}) {
    SCOPED_TRACE(screen);
    // The second round runs init over the same device, and its shots replace those of the first.
    Init(screen);
    const std::string script = Script("screenshot " + File("general.png") + "\ntab Tools\nscreenshot " +
                                      File("tools.png") + "\n");
    RunResult r = RunTool("vantalo", {"--device", dir_, "options", "--script", script});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(PngSize("general.png"), std::make_pair(width, height));
    EXPECT_EQ(PngSize("tools.png"), std::make_pair(width, height));
    EXPECT_NE(Bytes("general.png"), Bytes("tools.png"));  // another page shows
  }
}

TEST_F(ScreenshotCliTest, AShotThatCannotBeWrittenIsAnErrorAndTheScriptGoesOn) {
  Init("240x320");
  // The folder "none" does not exist, so the first shot cannot be written; the second shows that
  // the script went on.
  const std::string script =
      Script("screenshot " + File("none/x.png") + "\nscreenshot " + File("after.png") + "\n");
  RunResult r = RunTool("vantalo", {"--device", dir_, "options", "--script", script});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("\"event\":\"error\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("none/x.png"), std::string::npos) << r.out;
  EXPECT_EQ(PngSize("after.png"), std::make_pair(240u, 320u));
}

TEST_F(ScreenshotCliTest, TheScreenSaverIsShotWhileItShows) {
  Init("240x320");
  // The shot stands before the tap, while the saver is still up.
  const std::string script = Script("wait 1\nscreenshot " + File("saver.png") + "\ntap\n");
  RunResult r = RunTool("VTScreenSaver", {}, {"VANTALO_DEVICE=" + dir_, "VANTALO_SCRIPT=" + script});
  EXPECT_EQ(r.out.find("\"event\":\"error\""), std::string::npos) << r.out;
  EXPECT_EQ(PngSize("saver.png"), std::make_pair(240u, 320u));
}

}  // namespace
}  // namespace vt::test
