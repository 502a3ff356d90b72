// Putting a theme of this machine onto the device: the file and the bitmaps
// it names arrive below \Windows\Vantalo\Themes, only changed files are
// written again, and nothing outside the theme's folder is read.
#include "theme_install.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "device_fixture.h"
#include "vt/files.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Tests here share one scratch tree of host themes. It sits under dir_, so the base SetUp has to
// run before the path is built.
class ThemeInstallTest : public vt::test::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    themes_ = fs::path(dir_) / "host-themes";
    fs::create_directories(themes_ / "Blue" / "Images");
  }
  // Makes the parent folders first, so a test can name a nested path directly. An existing file is
  // replaced, which is how a test changes a bitmap between two installs.
  void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // An absent file gives "<missing>" and not an empty string, so it can't be mistaken for an empty
  // file.
  std::string ReadDevice(const std::string& devicePath) {
    std::ifstream in(HostPath(devicePath), std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<missing>";
  }
  fs::path themes_;
};

TEST_F(ThemeInstallTest, NamedBitmapsAreEachSourceAndTheDefaultsOfTheClassesUsed) {
  // The whole relative path is what counts as a name: sub\CPU2.bmp and CPU2.BMP both stay,
  // although their last parts differ only in case.
  const std::string theme = R"(<Window imagesrc="Images"><Row><View>
      <Item class="battery_ac_icons"><image src="ac.bmp"/></Item>
      <Item class="cpu_utilization"><image src="sub\CPU2.bmp"/><image src="CPU2.BMP"/></Item>
      <Item class="cpuspeed"/>
    </View></Row></Window>)";
  const NamedBitmaps named =
      ThemeNamedBitmaps(std::span(reinterpret_cast<const uint8_t*>(theme.data()), theme.size()));
  EXPECT_EQ(named.imageFolder, "Images");
  // Each once, whatever its letter case; "ERROR" (cpuspeed's default) is no file.
  EXPECT_EQ(named.files, (std::vector<std::string>{"ac.bmp", "Icon_AC.bmp", "Icon_Battery.bmp", "sub\\CPU2.bmp",
                                                   "CPU2.BMP", "cpu.bmp"}));
  // Neither element is closed, so this is not well-formed XML and must yield no names.
  const std::string broken = "<Window><Row>";
  EXPECT_TRUE(ThemeNamedBitmaps(std::span(reinterpret_cast<const uint8_t*>(broken.data()), broken.size())).files.empty());
}

TEST_F(ThemeInstallTest, CopiesTheThemeAndItsBitmapsAndWritesOnlyWhatChanged) {
  const fs::path file = themes_ / "Blue" / "Blue.xml";
  // The theme writes images and Sub\Icon.bmp while the disk has Images/sub/icon.BMP, so the lookup
  // must ignore case and accept backslashes even on a case-sensitive host. From Blue/Images,
  // ../../secret.bmp leads exactly to the file written below in themes_.
  Write(file, R"(<Window imagesrc="images"><Row><View><Item class="cpu_utilization"><image src="Sub\Icon.bmp"/></Item>
                 <Item class="memory_data"><image src="../../secret.bmp"/></Item></View></Row></Window>)");
  Write(themes_ / "Blue" / "Images" / "sub" / "icon.BMP", "icon bits");
  Write(themes_ / "secret.bmp", "outside");
  InstalledTheme installed;
  std::string error;
  ASSERT_TRUE(InstallTheme(file, installed, error)) << error;
  EXPECT_EQ(installed.deviceFile, u"\\Windows\\Vantalo\\Themes\\Blue\\Blue.xml");
  EXPECT_EQ(ReadDevice("\\Windows\\Vantalo\\Themes\\Blue\\images\\Sub\\Icon.bmp"), "icon bits");
  // The list holds bitmaps only, spelled as in the theme, not as on disk.
  EXPECT_EQ(installed.copied, std::vector<std::string>{"Sub\\Icon.bmp"});
  // A name that would leave the theme's folder is not read; the class's own default is missing here.
  EXPECT_EQ(installed.missing, (std::vector<std::string>{"cpu.bmp", "../../secret.bmp", "MemData.bmp"}));
  EXPECT_EQ(ReadDevice("\\secret.bmp"), "<missing>");
  EXPECT_EQ(GetFileAttributesW(u"\\Windows\\Vantalo\\Themes\\Blue\\Blue.xml.part"), INVALID_FILE_ATTRIBUTES);

  // The same result object is passed again, so the earlier entry in copied must be cleared, not
  // added to.
  ASSERT_TRUE(InstallTheme(file, installed, error)) << error;
  EXPECT_TRUE(installed.copied.empty());
  Write(themes_ / "Blue" / "Images" / "sub" / "icon.BMP", "new bits");
  ASSERT_TRUE(InstallTheme(file, installed, error)) << error;
  EXPECT_EQ(installed.copied, std::vector<std::string>{"Sub\\Icon.bmp"});
  // The new text is 8 bytes against 9; overwriting without truncating would leave "new bitss".
  EXPECT_EQ(ReadDevice("\\Windows\\Vantalo\\Themes\\Blue\\images\\Sub\\Icon.bmp"), "new bits");
}

TEST_F(ThemeInstallTest, AThemeThatCannotBeReadInstallsNothing) {
  InstalledTheme installed;
  // A marker value, to show that a failed install leaves the caller's result alone.
  installed.deviceFile = u"untouched";
  std::string error;
  EXPECT_FALSE(InstallTheme(themes_ / "Blue" / "missing.xml", installed, error));
  EXPECT_NE(error.find("missing.xml"), std::string::npos) << error;
  EXPECT_EQ(installed.deviceFile, u"untouched");
  // Failure must come before even the themes folder is made on the device.
  EXPECT_EQ(GetFileAttributesW(u"\\Windows\\Vantalo\\Themes"), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace host
