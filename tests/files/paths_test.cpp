// Device paths: letter case, relative paths, and confinement to DIR/fs.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/paths.h"
#include "device_fixture.h"
#include "vt/device.h"
#include "vt/files.h"
#include "vt/kernel.h"

namespace fs = std::filesystem;

namespace {

// Checks how device paths become host paths below dir_/fs, both through the file API and through
// the mapping functions under it. Tests lay out files and links, act on them by device path, and
// then look at the host directly, so a file made in the wrong place shows up whatever the API
// returned. ReadDevice gives contents or an error as one string, so a single comparison covers
// both outcomes.
class PathsTest : public vt::test::DeviceTest {
 protected:
  // Returns at most the first 256 bytes. got starts at 0, so a read that delivers nothing gives an
  // empty string.
  std::string ReadDevice(const char16_t* path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<error " + std::to_string(GetLastError()) + ">";
    char buffer[256];
    DWORD got = 0;
    ReadFile(file, buffer, sizeof buffer, &got, nullptr);
    CloseHandle(file);
    return std::string(buffer, got);
  }
  // lstat does not follow a final link, so a dangling link counts as existing too.
  bool HostExists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
  }
};

TEST_F(PathsTest, ComponentsMatchIgnoringCaseAndNewNamesKeepTheirCase) {
  PutFile("\\Windows\\Vantalo\\Default\\CPU.bmp", "bits");
  EXPECT_EQ(ReadDevice(u"\\windows\\VANTALO\\default\\cpu.BMP"), "bits");
  EXPECT_EQ(ReadDevice(u"Windows\\Vantalo\\Default\\CPU.bmp"), "bits") << "a path without \\ starts at \\";
  EXPECT_EQ(ReadDevice(u"\\\\Windows\\\\Vantalo\\Default\\\\CPU.bmp"), "bits") << "empty components are skipped";

  // The folders are found under their existing spelling, while the new last component is stored as
  // the caller wrote it. No second folder named WINDOWS may appear beside Windows.
  HANDLE file = CreateFileW(u"\\WINDOWS\\vantalo\\NewFile.TXT", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_TRUE(HostExists(dir_ + "/fs/Windows/Vantalo/NewFile.TXT"));
  EXPECT_FALSE(HostExists(dir_ + "/fs/WINDOWS"));
}

// Cyrillic letters take two bytes in UTF-8, so folding only ASCII letters would leave these names
// different.
TEST_F(PathsTest, CyrillicNamesMatchIgnoringCase) {
  PutFile("\\Мои документы\\Тема.xml", "x");
  EXPECT_EQ(ReadDevice(u"\\мои ДОКУМЕНТЫ\\тема.XML"), "x");
}

// Both files match either path when case is ignored, so taking the first such match could return
// the wrong one.
TEST_F(PathsTest, ExactSpellingWinsOverAnotherCase) {
  PutFile("\\a.txt", "lower");
  PutFile("\\A.txt", "upper");
  EXPECT_EQ(ReadDevice(u"\\A.txt"), "upper");
  EXPECT_EQ(ReadDevice(u"\\a.txt"), "lower");
}

TEST_F(PathsTest, MapDevicePathForCreateNeedsOnlyTheFolder) {
  PutFile("\\Windows\\x.bmp", "");
  std::string host = "untouched";
  // The last argument says whether the final component may be missing. On failure the output
  // string keeps its old value, whichever error is set.
  EXPECT_FALSE(VtMapDevicePath(u"\\Windows\\missing.bmp", host, false));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(host, "untouched");
  EXPECT_FALSE(VtMapDevicePath(u"\\Nowhere\\new.bmp", host, true));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(host, "untouched");

  ASSERT_TRUE(VtMapDevicePath(u"\\WINDOWS\\X.BMP", host, false));
  EXPECT_EQ(host, fs::canonical(dir_ + "/fs/Windows/x.bmp").string());
  ASSERT_TRUE(VtMapDevicePath(u"\\windows\\New.bmp", host, true));
  // Only the folder goes through canonical, which throws for a path that does not exist, and
  // New.bmp has not been created.
  EXPECT_EQ(host, fs::canonical(dir_ + "/fs/Windows").string() + "/New.bmp");
}

TEST_F(PathsTest, HostPathOfAnExistingDevicePathOnly) {
  PutFile("\\Windows\\Vantalo\\Blue.xml", "");
  std::string host = "untouched";
  ASSERT_TRUE(vt::HostPathOf(u"\\windows\\vantalo\\BLUE.XML", host));
  EXPECT_EQ(host, fs::canonical(dir_ + "/fs/Windows/Vantalo/Blue.xml").string());
  // The second path would climb from fs/Windows by two levels to dir_, outside the device tree.
  for (const char16_t* path : {u"\\Windows\\missing.xml", u"\\Windows\\..\\..\\registry.db"}) {
    host = "untouched";
    EXPECT_FALSE(vt::HostPathOf(path, host)) << vt::ToUtf8(path);
    EXPECT_EQ(host, "untouched");
  }
}

TEST_F(PathsTest, BadNamesAreRefusedAndCreateNothing) {
  // name                              error
  const struct {
    // The explicit length of 21 keeps the NUL at index 2 and the 18 characters after it. The
    // literal with \x01 is split because b is a hex digit and would otherwise become part of the
    // escape. 0xD800 is half of a surrogate pair and has no valid UTF-8 form on its own.
    std::u16string path;
    DWORD error;
  } cases[] = {
      {u"\\Windows\\..\\..\\outside.txt", ERROR_INVALID_NAME},
      {u"\\..\\outside.txt", ERROR_INVALID_NAME},
      {u"..\\outside.txt", ERROR_INVALID_NAME},
      {u"\\Windows\\.\\x.txt", ERROR_INVALID_NAME},
      {std::u16string(u"\\a\0\\..\\..\\outside.txt", 21), ERROR_INVALID_NAME},
      {u"\\a<b", ERROR_INVALID_NAME},
      {u"\\a>b", ERROR_INVALID_NAME},
      {u"\\a:b", ERROR_INVALID_NAME},
      {u"\\a\"b", ERROR_INVALID_NAME},
      {u"\\a|b", ERROR_INVALID_NAME},
      {u"\\a?b", ERROR_INVALID_NAME},
      {u"\\a*b", ERROR_INVALID_NAME},
      {u"\\..\\..\\..\\..\\etc\\passwd", ERROR_INVALID_NAME},
      {u"\\a/../../outside.txt", ERROR_INVALID_NAME},
      {u"\\a\x01" u"b", ERROR_INVALID_NAME},
      {std::u16string(u"\\a") + char16_t(0xD800) + u"b", ERROR_INVALID_NAME},
      {std::u16string(u"\\") + std::u16string(256, u'n'), ERROR_FILENAME_EXCED_RANGE},
      {u"", ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    vt::ResolvedPath resolved;
    EXPECT_EQ(vt::ResolveDevicePath(c.path, resolved, true), c.error) << vt::ToUtf8(c.path);
    if (c.path.find(u'\0') != std::u16string::npos) continue;  // the C API sees a shorter path there
    // Clears the code left by the previous row, which is often the same one and could otherwise
    // pass for this row's result.
    SetLastError(0);
    // CREATE_ALWAYS would make the file if the path were accepted, so a wrong mapping leaves a
    // trace for the host checks after the loop.
    HANDLE file = CreateFileW(c.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_EQ(file, INVALID_HANDLE_VALUE) << vt::ToUtf8(c.path);
    EXPECT_EQ(GetLastError(), c.error) << vt::ToUtf8(c.path);
  }
  EXPECT_FALSE(HostExists(dir_ + "/outside.txt"));
  EXPECT_FALSE(HostExists(fs::path(dir_).parent_path().string() + "/outside.txt"));
  // Counting the entries also catches a file made inside fs under an odd name, such as a<b, which
  // the two checks above would miss.
  size_t entries = std::distance(fs::directory_iterator(dir_ + "/fs"), fs::directory_iterator());
  EXPECT_EQ(entries, 1u) << "only Windows";
}

TEST_F(PathsTest, CNulEndsThePath) {
  // CreateFileW gets only a pointer, so the name stops at the NUL and the file made is \cut; the
  // dots after it are not seen.
  HANDLE file = CreateFileW(u"\\cut\0..\\..\\outside.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_TRUE(HostExists(dir_ + "/fs/cut"));
  EXPECT_FALSE(HostExists(dir_ + "/outside.txt"));
}

// Links inside fs/ that lead out: nothing may be read, written, listed,
// created, deleted or moved through them.
TEST_F(PathsTest, LinksThatLeadOutReachNothing) {
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // anything tries to read it.
  std::ofstream(dir_ + "/secret.txt") << "secret";
  ASSERT_EQ(symlink(dir_.c_str(), (dir_ + "/fs/out").c_str()), 0);
  ASSERT_EQ(symlink((dir_ + "/secret.txt").c_str(), (dir_ + "/fs/Windows/pw").c_str()), 0);
  // The target does not exist: creating a file through this link would make created.txt in dir_,
  // which is checked at the end.
  ASSERT_EQ(symlink((dir_ + "/created.txt").c_str(), (dir_ + "/fs/dangling").c_str()), 0);
  // A relative target counts from the link's own folder: up from fs/Windows to fs, then to dir_.
  ASSERT_EQ(symlink("../../", (dir_ + "/fs/Windows/up").c_str()), 0);

  // Error 5 is ERROR_ACCESS_DENIED: the link is refused, not reported as a missing file.
  EXPECT_EQ(ReadDevice(u"\\out\\secret.txt"), "<error 5>");
  EXPECT_EQ(ReadDevice(u"\\Windows\\pw"), "<error 5>");
  EXPECT_EQ(ReadDevice(u"\\Windows\\up\\secret.txt"), "<error 5>");
  EXPECT_EQ(GetFileAttributesW(u"\\out\\device.json"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW(u"\\Windows\\pw"), INVALID_FILE_ATTRIBUTES);

  // OPEN_ALWAYS opens a file that exists and creates one that does not, so the paths cover both
  // kinds of target.
  for (const char16_t* path : {u"\\out\\created.txt", u"\\dangling", u"\\Windows\\pw", u"\\Windows\\up\\created.txt"}) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    EXPECT_EQ(file, INVALID_HANDLE_VALUE) << vt::ToUtf8(path);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << vt::ToUtf8(path);
  }
  EXPECT_FALSE(CreateDirectoryW(u"\\out\\made", nullptr));
  EXPECT_FALSE(DeleteFileW(u"\\Windows\\pw"));
  EXPECT_FALSE(DeleteFileW(u"\\out\\secret.txt"));
  // An ordinary file as the source leaves the destination as the only reason for the first move to
  // fail; the next move turns this round.
  PutFile("\\Windows\\mine.txt", "mine");
  EXPECT_FALSE(MoveFileW(u"\\Windows\\mine.txt", u"\\out\\moved.txt"));
  EXPECT_FALSE(MoveFileW(u"\\Windows\\pw", u"\\Windows\\stolen.txt"));
  EXPECT_FALSE(CopyFileW(u"\\Windows\\pw", u"\\Windows\\stolen.txt", FALSE));
  EXPECT_FALSE(SetFileAttributesW(u"\\Windows\\pw", FILE_ATTRIBUTE_READONLY));

  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(u"\\out\\*", &data);
  EXPECT_EQ(find, INVALID_HANDLE_VALUE);
  find = FindFirstFileW(u"\\*", &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  std::u16string listed;
  do listed += std::u16string(data.cFileName) + u";";
  while (FindNextFileW(find, &data));
  FindClose(find);
  // The root also holds the links out and dangling, and neither may show up in the listing.
  EXPECT_EQ(listed, u"Windows;") << "links that lead out are not listed";

  std::string contents;
  std::ifstream(dir_ + "/secret.txt") >> contents;
  EXPECT_EQ(contents, "secret");
  EXPECT_FALSE(HostExists(dir_ + "/created.txt"));
  EXPECT_FALSE(HostExists(dir_ + "/made"));
  EXPECT_FALSE(HostExists(dir_ + "/moved.txt"));
  // Making pw read-only through the link would have cleared this bit on the target.
  EXPECT_EQ(fs::status(dir_ + "/secret.txt").permissions() & fs::perms::owner_write,
            fs::perms::owner_write);
}

// An absolute link is allowed as long as its target lies below fs. Case is ignored both in the
// link's own name, themes, and in the names behind it.
TEST_F(PathsTest, LinksInsideTheDeviceAreFollowed) {
  PutFile("\\Windows\\Vantalo\\default\\cpu.bmp", "cpu");
  ASSERT_EQ(symlink((dir_ + "/fs/Windows/Vantalo").c_str(), (dir_ + "/fs/themes").c_str()), 0);
  EXPECT_EQ(ReadDevice(u"\\Themes\\Default\\cpu.bmp"), "cpu");
}

}  // namespace
