// Backup files built to hurt the reader: each is read within its limits and
// the lines around the bad one still apply as they would without it.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "backup/backup_file.h"
#include "backup_test_helpers.h"
#include "device_fixture.h"

using namespace backup_test;

namespace {

std::string Fixture(const std::string& name) {
  return ReadHostFile(std::string(VT_SOURCE_DIR) + "/tests/malformed/backup/" + name);
}

class BackupHostileTest : public vt::test::DeviceTest {
 protected:
  INT Import(const std::string& bytes) {
    PutFile("\\Hostile.reg", bytes);
    return ReadBackupFile(u"\\Hostile.reg");
  }
};

const HKEY LM = HKEY_LOCAL_MACHINE;

// A zero byte would otherwise store a shortened name or text, or send the
// values of a refused key into another one.
TEST_F(BackupHostileTest, ZeroBytesRefuseTheirLineOrKey) {
  struct Case {
    const char* fixture;
    const char16_t* refusedKey;
    const char16_t* refusedValue;
    const char16_t* keptValue;
  };
  const Case cases[] = {
      // fixture              refused key  refused value in K  applied value in K
      {"nul_in_name.reg", nullptr, u"Na", u"Ok"},
      {"nul_in_text.reg", nullptr, u"S", u"Ok"},
      {"nul_in_text.reg", nullptr, u"T", u"Ok"},
      {"nul_in_key_path.reg", u"Ev", u"B", u"A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    UseProfile({});
    std::string file = Fixture(c.fixture);
    ASSERT_NE(file.find('\0'), std::string::npos);
    EXPECT_EQ(Import(file), 1);
    EXPECT_FALSE(GetValue(LM, u"K", c.refusedValue).has_value());
    if (c.refusedKey) {
      EXPECT_FALSE(KeyExists(LM, c.refusedKey));
    }
    EXPECT_TRUE(GetDword(LM, u"K", c.keptValue).has_value());
  }
}

TEST_F(BackupHostileTest, KeyPathLimitIsTwoHundredSixtyCharacters) {
  ASSERT_EQ(Import(Fixture("long_key_path.reg")), 1);
  EXPECT_EQ(GetDword(LM, u"K", u"A"), std::optional<DWORD>(1));
  EXPECT_FALSE(GetValue(LM, u"K", u"B").has_value());
  EXPECT_FALSE(KeyExists(LM, std::u16string(50, u'p')));

  // 259 characters with the bracket fit with their terminator; 260 do not.
  const std::string fits = std::string(127, 'a') + "\\" + std::string(130, 'b');  // 258 + "]"
  ASSERT_EQ(Import("[HKEY_LOCAL_MACHINE\\" + fits + "]\n\"V\"=dword:1\n"
                   "[HKEY_LOCAL_MACHINE\\" + fits + "c]\n\"W\"=dword:2\n"), 1);
  std::u16string fitsKey = vt::FromUtf8(fits);
  EXPECT_EQ(GetDword(LM, fitsKey, u"V"), std::optional<DWORD>(1));
  EXPECT_FALSE(KeyExists(LM, fitsKey + u"c"));
}

TEST_F(BackupHostileTest, BytesInvalidInTheCodePageSpoilNoOtherLine) {
  for (unsigned codePage : {1252u, 932u}) {
    SCOPED_TRACE(codePage);
    vt::DeviceProfile profile;
    profile.codePage = codePage;
    UseProfile(profile);
    EXPECT_EQ(Import(Fixture("invalid_in_code_page.reg")), 1);
    EXPECT_EQ(GetDword(LM, u"K", u"Ok"), std::optional<DWORD>(2));
    // What a bad byte becomes is the code page's business; a value that was
    // stored is still a well-formed string.
    if (GetValue(LM, u"K", u"S")) {
      EXPECT_TRUE(GetString(LM, u"K", u"S").has_value());
    }
  }
}

TEST_F(BackupHostileTest, LineOfTwoHundredThousandBytes) {
  const std::string key = "[HKEY_LOCAL_MACHINE\\K]\n";
  const std::string head = "\"L\"=\"", tail = "\"\n";
  const size_t textBytes = 200000 - key.size() - head.size() - tail.size();
  std::string text;
  while (text.size() < textBytes) text += "a[\\\"=x:";
  text.resize(textBytes);
  ASSERT_EQ(Import(key + head + text + tail), 1);
  EXPECT_EQ(GetString(LM, u"K", u"L"), std::optional<std::u16string>(vt::FromUtf8(text)));

  // The same size of text without a line end or a bracket pair: nothing to apply.
  UseProfile({});
  ASSERT_EQ(Import(std::string(200000, '"')), 1);
}

TEST_F(BackupHostileTest, ThousandsOfKeyLines) {
  std::string many = Fixture("many_key_lines.reg");
  for (int i = 300; i < 7000; ++i) many += "[HKEY_USERS\\k" + std::to_string(i) + "]\n";
  ASSERT_LE(many.size(), 200000u);
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Import(many), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(GetDword(HKEY_USERS, u"k0", u"v"), std::optional<DWORD>(0));
  EXPECT_EQ(GetDword(HKEY_USERS, u"k299", u"v"), std::optional<DWORD>(299));
  EXPECT_TRUE(KeyExists(HKEY_USERS, u"k6999"));
}

TEST_F(BackupHostileTest, EveryFixtureReadsCleanly) {
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(VT_SOURCE_DIR) + "/tests/malformed/backup")) {
    SCOPED_TRACE(entry.path().filename().string());
    UseProfile({});
    EXPECT_EQ(Import(ReadHostFile(entry.path().string())), 1);
  }
}

}  // namespace
