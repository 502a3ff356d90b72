// `vantalo theme use`: a theme of this machine arrives on the device with the
// bitmaps it names, and ThemeFile names the copy; a theme the device would
// refuse changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "device_fixture.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The registry key whose ThemeFile value `theme use` sets. The tests read it back to see which
// theme the device would load.
constexpr const char* kKey = "HKLM\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo";

// Keeps the host's themes in a folder of their own under dir_, beside the device's files in
// dir_/fs. gtest calls only the most derived SetUp, so the base one has to be called here by hand.
class ThemeUseCliTest : public ToolDeviceTest {
 protected:
  void SetUp() override {
    ToolDeviceTest::SetUp();
    Init();
    themes_ = dir_ + "/host-themes";
    fs::create_directories(themes_);
  }
  // Gives the raw output of `reg get`, so expected values carry the "string:" prefix and the final
  // newline.
  std::string ThemeFile() { return Vantalo({"reg", "get", kKey, "ThemeFile"}).out; }
  std::string themes_;
};

TEST_F(ThemeUseCliTest, TheThemeAndItsBitmapsArriveAndThemeFileNamesTheCopy) {
  // Works on a copy, because the next step deletes a bitmap and the source tree must stay whole.
  fs::copy(std::string(VT_SOURCE_DIR) + "/data/themes/Blue", themes_ + "/Blue", fs::copy_options::recursive);
  // A bitmap that the theme names but the folder lacks is listed under "missing" and does not make
  // the command fail.
  fs::remove(themes_ + "/Blue/blue/cpu.bmp");
  RunResult r = Vantalo({"theme", "use", themes_ + "/Blue/Blue.xml"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json out = json::parse(r.out);
  EXPECT_EQ(out["themeFile"], "\\Windows\\Vantalo\\Themes\\Blue\\Blue.xml");
  // The count depends on the Blue theme in the source tree, less the bitmap removed above. Adding
  // or dropping one of its files can change it.
  EXPECT_EQ(out["copied"].size(), 12u) << r.out;
  EXPECT_EQ(out["missing"], json::parse(R"(["cpu.bmp"])"));
  EXPECT_EQ(ThemeFile(), "string:\\Windows\\Vantalo\\Themes\\Blue\\Blue.xml\n");
  EXPECT_TRUE(fs::exists(dir_ + "/fs/Windows/Vantalo/Themes/Blue/blue/Battery_BG.bmp"));

  // The device loads it.
  RunResult theme = Vantalo({"theme"});
  EXPECT_EQ(theme.err, "");
  EXPECT_EQ(json::parse(theme.out)["rowCount"], 4);

  // Used again, nothing of it has changed.
  RunResult again = Vantalo({"theme", "use", themes_ + "/Blue/Blue.xml"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(json::parse(again.out)["copied"], json::array());
}

TEST_F(ThemeUseCliTest, AThemeTheDeviceWouldNotUseChangesNothing) {
  // With an older value in place, "left alone" can be told from "never set" or "cleared".
  ASSERT_EQ(Vantalo({"reg", "set", kKey, "ThemeFile", "string:\\Themes\\old.xml"}).exitCode, 0);
  // The wrong end tag opens the third line, hence the 3:1 in the expected message.
  std::ofstream(themes_ + "/bad.xml") << "<Window>\n<Row>\n</View>\n</Window>\n";
  std::ofstream(themes_ + "/other.xml") << "<Theme/>";
  fs::create_directories(themes_ + "/folder.xml");
  const struct {
    std::string file;
    std::string says;  // the start of the error line
  } cases[] = {
      // file                        what the line says
      {themes_ + "/bad.xml", "vantalo: " + themes_ + "/bad.xml:3:1: error: the end tag </View> does not match"},
      {themes_ + "/other.xml", "vantalo: " + themes_ + "/other.xml:1:1: error: the root element is <Theme>"},
      {themes_ + "/none.xml", "vantalo: cannot read " + themes_ + "/none.xml: no such file"},
      {themes_ + "/folder.xml", "vantalo: cannot read " + themes_ + "/folder.xml: it is a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    RunResult r = Vantalo({"theme", "use", c.file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    // rfind with position 0 can match only at the start, so this is a prefix test and the rest of
    // the line may vary.
    EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
    EXPECT_EQ(ThemeFile(), "string:\\Themes\\old.xml\n");
    // The check of the theme has to come before the first write: not even the Themes folder may
    // appear.
    EXPECT_FALSE(fs::exists(dir_ + "/fs/Windows/Vantalo/Themes"));
  }
  // A missing argument is a usage error and exits with 2, while a theme that cannot be used exits
  // with 1.
  EXPECT_EQ(Vantalo({"theme", "use"}).exitCode, 2);
}

}  // namespace
}  // namespace vt::test
