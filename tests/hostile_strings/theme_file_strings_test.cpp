// `vantalo theme` with a hostile ThemeFile: whatever the value holds, the
// theme comes from the file it names within the 1024-character buffer or is
// the built-in one, never from a path cut to fit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "device_fixture.h"
#include "registry_string_fixtures.h"

namespace vt::test {
namespace {

using nlohmann::json;

class ThemeFileStringsTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    RunResult init = RunTool("vantalo", {"--device", dir_, "init"});
    ASSERT_EQ(init.exitCode, 0) << init.err;
    builtIn_ = Theme();
    ASSERT_TRUE(builtIn_.is_object());
  }

  json Theme() {
    RunResult run = RunTool("vantalo", {"--device", dir_, "theme"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return json::parse(run.out, nullptr, false);
  }

  static RawValue Text(const std::u16string& text, bool terminated = true) {
    RawValue value{REG_SZ, {}};
    for (char16_t c : text) value.bytes.insert(value.bytes.end(), {BYTE(c & 0xFF), BYTE(c >> 8)});
    if (terminated) value.bytes.insert(value.bytes.end(), {0, 0});
    return value;
  }

  json builtIn_;
};

TEST_F(ThemeFileStringsTest, UnusableValuesGiveTheBuiltInTheme) {
  for (const std::string& name : RegistryStringFixtureNames()) {
    std::optional<RegistryStringFixture> fixture = LoadRegistryStringFixture(name);
    ASSERT_TRUE(fixture) << name;
    if (fixture->value->name != SettingName::ThemeFile) continue;
    SCOPED_TRACE(name);
    StoreSetting(SettingName::ThemeFile, fixture->stored);
    EXPECT_EQ(Theme(), builtIn_);
  }
}

// A theme whose path takes the whole buffer: 508 folders "d" and "tt.xml".
TEST_F(ThemeFileStringsTest, APathIsTakenWholeOrNotAtAll) {
  std::u16string path = u"\\";
  for (int i = 0; i < 508; ++i) path += u"d\\";
  path += u"tt.xml";
  ASSERT_EQ(path.size(), 1023u);
  std::ifstream in(std::string(VT_SOURCE_DIR) + "/tests/malformed/theme/valid_one_row.xml", std::ios::binary);
  std::stringstream theme;
  theme << in.rdbuf();
  PutFile(std::string(path.begin(), path.end()), theme.str());

  struct Stored {
    const char* what;
    RawValue value;
    bool themeFromFile;
  };
  const Stored cases[] = {
      // what                                     value                                    from the file
      {"the path, 1023 characters", Text(path), true},
      {"the path without a terminator", Text(path, false), true},
      {"the path, a zero, then more", Text(path + u'\0' + u"\\other.xml"), true},
      // Cut to 1023 characters these would name the theme above.
      {"the path and one more character", Text(path + u"x"), false},
      {"the path and a subfolder", Text(path + u"\\tt.xml"), false},
  };
  for (const Stored& c : cases) {
    SCOPED_TRACE(c.what);
    StoreSetting(SettingName::ThemeFile, c.value);
    json got = Theme();
    if (c.themeFromFile) {
      EXPECT_EQ(got["rowCount"], 2);
      EXPECT_NE(got, builtIn_);
    } else {
      EXPECT_EQ(got, builtIn_);
    }
  }
}

}  // namespace
}  // namespace vt::test
