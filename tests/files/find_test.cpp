// Finding files: patterns, order, attributes, the end of a search.
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

#include "device_fixture.h"
#include "vt/files.h"
#include "vt/kernel.h"

namespace {

// Builds a small device tree and runs wildcard searches over it with FindFirstFileW, FindNextFileW
// and FindClose. SetUp lays out the tree before each test. Find then flattens a whole search into
// one string, so a table row can state names, order or error alike. The other tests step through a
// search by hand, to look at the data of single entries and at a handle past its end or closed.
class FindFilesTest : public vt::test::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    PutFile("\\Theme\\a.bmp", "aa");
    // In plain code order B (0x42) would come before a (0x61), so the lists expected below, a.bmp
    // first, hold only when sorting ignores case.
    PutFile("\\Theme\\B.BMP", "b");
    PutFile("\\Theme\\readme", "");
    PutFile("\\Theme\\c.txt", "");
    PutFile("\\Theme\\sub\\deep.bmp", "");
    // A host name no device path can spell, as the platform gives its copies in the making.
    PutFile("\\Theme\\copy:in the making", "");
  }
  // The names found, each followed by ';', or "error N".
  static std::string Find(const char16_t* pattern) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern, &data);
    if (find == INVALID_HANDLE_VALUE) return "error " + std::to_string(GetLastError());
    std::string names;
    // FindFirstFileW has already filled data with the first match, so the name is taken before the
    // next one is asked for.
    do names += vt::ToUtf8(data.cFileName) + ";";
    while (FindNextFileW(find, &data));
    // Checked before FindClose, which could replace the last error. Any other code would mean that
    // the search broke off early.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(find));
    return names;
  }
};

// Error 2 means that the folder is there but nothing in it matches, error 3 that the folder part
// is missing or is a file, and error 123 that a name is malformed or a wildcard stands before the
// last component. The search does not descend: deep.bmp is found only through sub.
TEST_F(FindFilesTest, Patterns) {
  // pattern                     found
  const struct {
    const char16_t* pattern;
    const char* found;
  } cases[] = {
      {u"\\Theme\\*.bmp", "a.bmp;B.BMP;"},
      {u"\\theme\\*.BMP", "a.bmp;B.BMP;"},
      {u"\\Theme\\*", "a.bmp;B.BMP;c.txt;readme;sub;"},
      {u"\\Theme\\*.*", "a.bmp;B.BMP;c.txt;readme;sub;"},
      {u"\\Theme\\?.txt", "c.txt;"},
      {u"\\Theme\\??.txt", "error 2"},
      {u"\\Theme\\READ*", "readme;"},
      {u"\\Theme\\*e*", "readme;"},
      {u"\\Theme\\a.bmp", "a.bmp;"},
      {u"\\Theme\\sub", "sub;"},
      {u"Theme\\sub\\*.bmp", "deep.bmp;"},
      {u"\\*", "Theme;Windows;"},
      {u"\\Theme\\*.xml", "error 2"},
      {u"\\Theme\\", "error 2"},
      {u"\\None\\*", "error 3"},
      {u"\\Theme\\c.txt\\*", "error 3"},
      {u"\\The*\\*.bmp", "error 123"},
      {u"\\Theme\\a|b", "error 123"},
  };
  for (const auto& c : cases) EXPECT_EQ(Find(c.pattern), c.found) << vt::ToUtf8(c.pattern);
}

TEST_F(FindFilesTest, EntryData) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(u"\\Theme\\*", &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(data.cFileName), u"a.bmp");
  EXPECT_EQ(data.nFileSizeLow, 2u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  // The high half counts steps of 2^32 * 100 ns, about 429 seconds, so any present-day time makes
  // it nonzero.
  EXPECT_GT(data.ftLastWriteTime.dwHighDateTime, 0u);
  while (std::u16string(data.cFileName) != u"sub") ASSERT_TRUE(FindNextFileW(find, &data));
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  // sub sorts last in the folder, so the search is used up here.
  EXPECT_FALSE(FindNextFileW(find, &data));
  EXPECT_FALSE(FindNextFileW(find, &data)) << "the end stays the end";
  EXPECT_TRUE(FindClose(find));
  EXPECT_FALSE(FindNextFileW(find, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(FindClose(find));
}

// A host file may carry any date; one past 2038 or before 1970 is still found,
// with its own write time.
TEST_F(FindFilesTest, FilesDatedPast2038OrBefore1970AreFound) {
  // host touch date         FILETIME (100 ns since 1601)
  const struct {
    const char* touch;
    // Unix seconds * 10^7 + 116444736000000000. The 2040 date is 2222157600 s, more than a signed
    // 32-bit count holds (2147483647); the 1965 date is -143467200 s.
    uint64_t fileTime;
  } cases[] = {
      {"2040-06-01 10:00:00 UTC", 138666312000000000ull},
      {"1965-06-15 12:00:00 UTC", 115010064000000000ull},
  };
  for (const auto& c : cases) {
    PutFile("\\Dated\\file", "x");
    const std::string host = HostPath("\\Dated\\file");
    const std::string touch = "touch -d '" + std::string(c.touch) + "' '" + host + "'";
    // The date is set after PutFile, since writing the file would give it the current time again.
    ASSERT_EQ(std::system(touch.c_str()), 0) << touch;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(u"\\Dated\\*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE) << c.touch << ": error " << GetLastError();
    EXPECT_EQ(std::u16string(data.cFileName), u"file");
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    const uint64_t written = (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
    EXPECT_EQ(written, c.fileTime) << c.touch;
    EXPECT_TRUE(FindClose(find));
    EXPECT_NE(GetFileAttributesW(u"\\Dated\\file"), INVALID_FILE_ATTRIBUTES) << c.touch;
  }
}

}  // namespace
