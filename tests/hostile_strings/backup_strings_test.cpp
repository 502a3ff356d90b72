// The backup writer on the hostile registry strings: a text is written whole
// up to its first zero, however long, and never past the stored bytes; a
// number is a number line and any other type leaves no trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "backup/backup_file.h"
#include "device_fixture.h"
#include "registry_string_fixtures.h"

namespace vt::test {
namespace {

class BackupStringsTest : public DeviceTest {
 protected:
  std::string Saved() const {
    std::ifstream in(HostPath("\\Vantalo.reg"), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
};

// The line the file must hold for a stored value: the fixtures are ASCII, so
// the code page leaves every unit a byte.
std::string ExpectedLine(LPCWSTR name, const RawValue& stored) {
  const std::u16string wideName(name);
  const std::string quotedName = "\"" + std::string(wideName.begin(), wideName.end()) + "\"=";
  if (stored.type == REG_DWORD) {
    DWORD value = 0;
    for (size_t i = 0; i < 4 && i < stored.bytes.size(); ++i) value |= static_cast<DWORD>(stored.bytes[i]) << (8 * i);
    char number[16];
    std::snprintf(number, sizeof number, "dword:%.8x", static_cast<unsigned>(value));
    return quotedName + number + "\n";
  }
  if (stored.type != REG_SZ) return "";
  std::u16string text = Units(stored.bytes);
  text.resize(std::char_traits<char16_t>::find(text.data(), text.size(), u'\0')
                  ? std::char_traits<char16_t>::length(text.c_str())
                  : text.size());
  return quotedName + "\"" + std::string(text.begin(), text.end()) + "\"\n";
}

TEST_F(BackupStringsTest, EveryStoredFormIsWrittenWholeOrLeftOut) {
  for (const std::string& name : RegistryStringFixtureNames()) {
    std::optional<RegistryStringFixture> fixture = LoadRegistryStringFixture(name);
    ASSERT_TRUE(fixture) << name;
    SCOPED_TRACE(name);
    UseProfile({});
    StoreSetting(fixture->value->name, fixture->stored);
    ASSERT_EQ(WriteBackupFile(u"\\Vantalo.reg"), 1);
    const std::string saved = Saved();
    EXPECT_EQ(saved, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo]\n" +
                         ExpectedLine(fixture->value->name, fixture->stored) + "\n");
    // What follows a zero inside a text stays out of the file.
    if (fixture->stored.type == REG_SZ) {
      const std::u16string units = Units(fixture->stored.bytes);
      const size_t zero = units.find(u'\0');
      if (zero != std::u16string::npos && zero + 1 < units.size() && units[zero + 1] != u'\0') {
        const std::u16string after(units.c_str() + zero + 1);
        EXPECT_EQ(saved.find(std::string(after.begin(), after.end())), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace vt::test
