#include <csignal>
#include <cstdio>
#include <map>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "files/file_events.h"
#include "registry/hive.h"
#include "backup/backup_file.h"
#include "backup/backup_temp_name.h"
#include "backup_test_helpers.h"
#include "device_fixture.h"

using namespace backup_test;
namespace fs = std::filesystem;

namespace {

class BackupWriterTest : public vt::test::DeviceTest {
 protected:
  // Reads one fixed path, so a test that saves under another name has to read its file itself.
  std::string Saved() { return ReadHostFile(HostPath("\\Vantalo.reg")); }
};

// Values are set up to show both what is written and what is left out. Under the Today key the
// number and string values appear in the order they were created, while the SMS section holds only
// the one value the backup looks for.
TEST_F(BackupWriterTest, WritesEverySectionInOrderWithExactFormat) {
  const HKEY lm = HKEY_LOCAL_MACHINE, cu = HKEY_CURRENT_USER;
  SetDword(lm, kTodayKey, u"Enabled", 1);
  SetString(lm, kTodayKey, u"ThemeFile", u"\\Windows\\Vantalo\\default.xml");
  SetDword(lm, kTodayKey, u"RefreshRate", 30);
  // Blob, Multi and Expand have types other than REG_DWORD and REG_SZ. None of them appears in the
  // expected text, and the values after them still do.
  const BYTE blob[] = {1, 2, 3};
  SetValue(lm, kTodayKey, u"Blob", REG_BINARY, blob, sizeof blob);
  // With the literal's own terminator this is five units, a NUL b NUL NUL, which gives the double
  // NUL that ends a REG_MULTI_SZ.
  const char16_t multi[] = u"a\0b\0";
  SetValue(lm, kTodayKey, u"Multi", REG_MULTI_SZ, multi, sizeof multi);
  // Eight bytes are the three characters and the terminator, two bytes each.
  SetValue(lm, kTodayKey, u"Expand", REG_EXPAND_SZ, u"%x%", 8);
  SetString(lm, kTodayKey, u"Empty", u"");
  SetDword(lm, kTodayKey, u"Max", 0xFFFFFFFFu);
  // Holds characters that have a meaning in the file format. The expected line shows quotes,
  // brackets and backslash written as they are, without escaping; the last two characters are a
  // backslash and the letter n, not a line break.
  SetString(lm, kTodayKey, u"Quote", u"say \"hi\" [x]: \\n");
  SetDword(lm, u"SOFTWARE\\Microsoft\\shell\\cumulativecalltimers\\line_0", u"OutgoingSMSCustom", 5);
  SetDword(cu, u"ControlPanel\\CellBroadCast", u"Enable", 1);
  SetString(cu, u"ControlPanel\\CellBroadCast\\item0", u"Name", u"News");
  SetDword(cu, u"ControlPanel\\CellBroadCast\\item0", u"Number", 50);
  // Created ahead of the wanted value in the same key, yet absent from the expected text, so
  // values here are chosen by name and not by position.
  SetDword(lm, u"Software\\Microsoft\\Inbox\\Svc\\SMS", u"Other", 2);
  SetDword(lm, u"Software\\Microsoft\\Inbox\\Svc\\SMS", u"TreatImmediateModeCBAsClass0SMS", 1);
  SetDword(cu, u"ControlPanel\\PhoneExtendFunction", u"CellBroadCastMessageRoute", 3);
  // The key opens but has nothing to write, so its section is a bare header and the closing blank
  // line.
  CreateKey(cu, u"Software\\Microsoft\\Inbox\\Settings");  // without SaveSent

  ASSERT_EQ(WriteBackupFile(u"\\Vantalo.reg"), 1);
  // Lines end in a single \n and each section closes with a blank line. Numbers are eight
  // lowercase hex digits: 30 becomes 0000001e and 50 becomes 00000032.
  EXPECT_EQ(Saved(),
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo]\n"
            "\"Enabled\"=dword:00000001\n"
            "\"ThemeFile\"=\"\\Windows\\Vantalo\\default.xml\"\n"
            "\"RefreshRate\"=dword:0000001e\n"
            "\"Empty\"=\"\"\n"
            "\"Max\"=dword:ffffffff\n"
            "\"Quote\"=\"say \"hi\" [x]: \\n\"\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\shell\\cumulativecalltimers\\line_0]\n"
            "\"OutgoingSMSCustom\"=dword:00000005\n"
            "\n"
            "[HKEY_CURRENT_USER\\ControlPanel\\CellBroadCast]\n"
            "\"Enable\"=dword:00000001\n"
            "\n"
            "[HKEY_CURRENT_USER\\ControlPanel\\CellBroadCast\\item0]\n"
            "\"Name\"=\"News\"\n"
            "\"Number\"=dword:00000032\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Inbox\\Svc\\SMS]\n"
            "\"TreatImmediateModeCBAsClass0SMS\"=dword:00000001\n"
            "\n"
            "[HKEY_CURRENT_USER\\ControlPanel\\PhoneExtendFunction]\n"
            "\"CellBroadCastMessageRoute\"=dword:00000003\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Microsoft\\Inbox\\Settings]\n"
            "\n");
}

// Only the Today key exists here. The other sections must vanish entirely, header and blank line
// included, unlike a key that opens but is empty.
TEST_F(BackupWriterTest, KeysThatCannotBeOpenedLeaveNoTrace) {
  CreateKey(HKEY_LOCAL_MACHINE, kTodayKey);
  ASSERT_EQ(WriteBackupFile(u"\\Vantalo.reg"), 1);
  EXPECT_EQ(Saved(), "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo]\n\n");
}

TEST_F(BackupWriterTest, LongValuesAreWrittenWholeAndOverlongNamesSkipped) {
  // The text is 5004 characters long, and the "|end" mark shows whether its tail survived.
  std::u16string tray(5000, u'x');
  tray += u"|end";
  SetString(HKEY_LOCAL_MACHINE, kTodayKey, u"TrayList", tray);
  // A name of 300 characters is left out of the file. The value created after it must still
  // appear, which proves that the listing goes on past the skipped name instead of stopping there.
  SetDword(HKEY_LOCAL_MACHINE, kTodayKey, std::u16string(300, u'N'), 7);
  SetDword(HKEY_LOCAL_MACHINE, kTodayKey, u"After", 9);
  ASSERT_EQ(WriteBackupFile(u"\\Vantalo.reg"), 1);
  EXPECT_EQ(Saved(), "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo]\n"
                     "\"TrayList\"=\"" + std::string(5000, 'x') + "|end\"\n"
                     "\"After\"=dword:00000009\n\n");
}

// Data that does not fill its type, read into the buffer that the values
// before it have filled: only the bytes of the value itself count.
TEST_F(BackupWriterTest, ShortAndUnterminatedDataReadsOnlyItsOwnBytes) {
  struct Case {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> bytes;
    const char* line;
  };
  const Case cases[] = {
      // name       type       bytes                       line
      {u"Short", REG_SZ, {'y', 0, 'z', 0}, "\"Short\"=\"yz\"\n"},
      {u"Odd", REG_SZ, {'a', 0, 'b', 0, 'c'}, "\"Odd\"=\"ab\"\n"},
      {u"Inner", REG_SZ, {'a', 0, 0, 0, 'b', 0}, "\"Inner\"=\"a\"\n"},
      {u"NoText", REG_SZ, {}, "\"NoText\"=\"\"\n"},
      {u"Half", REG_DWORD, {0x34, 0x12}, "\"Half\"=dword:00001234\n"},
      {u"NoNumber", REG_DWORD, {}, "\"NoNumber\"=dword:00000000\n"},
      {u"Wide", REG_DWORD, {1, 2, 3, 4, 5, 6, 7, 8}, "\"Wide\"=dword:04030201\n"},
  };
  SetString(HKEY_LOCAL_MACHINE, kTodayKey, u"Before", u"wxyz");
  std::string expected = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo]\n\"Before\"=\"wxyz\"\n";
  for (const Case& c : cases) {
    SetValue(HKEY_LOCAL_MACHINE, kTodayKey, c.name, c.type, c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
    expected += c.line;
  }
  // A named value is read alone: a short number there too.
  const BYTE half[] = {0x34, 0x12};
  SetValue(HKEY_CURRENT_USER, u"Software\\Microsoft\\Inbox\\Settings", u"SaveSent", REG_DWORD, half, sizeof half);
  ASSERT_EQ(WriteBackupFile(u"\\Vantalo.reg"), 1);
  EXPECT_EQ(Saved(), expected + "\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Inbox\\Settings]\n"
                                "\"SaveSent\"=dword:00001234\n\n");
}

TEST_F(BackupWriterTest, TextsAreWrittenInTheDeviceCodePage) {
  vt::DeviceProfile cyrillic;
  cyrillic.codePage = 1251;
  UseProfile(cyrillic);
  // The Cyrillic letters exist in code page 1251 and become one byte each, so the name turns into
  // C8 EC FF. The two Japanese characters do not, and each is written as a question mark.
  SetString(HKEY_LOCAL_MACHINE, kTodayKey, u"Имя", u"Привет 日本");
  ASSERT_EQ(WriteBackupFile(u"\\Vantalo.reg"), 1);
  EXPECT_EQ(Saved(), "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo]\n"
                     "\"\xC8\xEC\xFF\"=\"\xCF\xF0\xE8\xE2\xE5\xF2 ??\"\n\n");
}

// A key of thousands of values: every line whole and in order, texts of the
// code page and ASCII alike.
TEST_F(BackupWriterTest, AKeyOfThousandsOfValuesIsWrittenWholeInOrder) {
  vt::DeviceProfile cyrillic;
  cyrillic.codePage = 1251;
  UseProfile(cyrillic);
  std::string expected = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo]\n";
  for (int i = 0; i < 3000; ++i) {
    const std::u16string name = u"v" + vt::FromUtf8(std::to_string(i));
    const std::string line = "\"v" + std::to_string(i) + "\"=";
    switch (i % 3) {
      case 0:
        SetString(HKEY_LOCAL_MACHINE, kTodayKey, name, u"\\Windows\\item" + name + u".bmp");
        expected += line + "\"\\Windows\\itemv" + std::to_string(i) + ".bmp\"\n";
        break;
      case 1:
        SetString(HKEY_LOCAL_MACHINE, kTodayKey, name, u"Привет " + name);
        expected += line + "\"\xCF\xF0\xE8\xE2\xE5\xF2 v" + std::to_string(i) + "\"\n";
        break;
      default:
        SetDword(HKEY_LOCAL_MACHINE, kTodayKey, name, static_cast<DWORD>(i));
        char hex[9];
        std::snprintf(hex, sizeof hex, "%.8x", static_cast<unsigned>(i));
        expected += line + "dword:" + hex + "\n";
    }
  }
  ASSERT_EQ(WriteBackupFile(u"\\Vantalo.reg"), 1);
  ASSERT_GT(expected.size(), 64u * 1024) << "a key of tens of kilobytes";
  EXPECT_EQ(Saved(), expected + "\n");
}

TEST_F(BackupWriterTest, SavingAgainReplacesTheFileAndLeavesNoTemporaryFile) {
  SetDword(HKEY_LOCAL_MACHINE, kTodayKey, u"First", 1);
  ASSERT_EQ(WriteBackupFile(u"\\Vantalo.reg"), 1);
  // Without the deletion the second backup would rightly hold First as well, and text left over
  // from the old file could not be told apart from a current value.
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kTodayKey);
  SetDword(HKEY_LOCAL_MACHINE, kTodayKey, u"Second", 2);
  ASSERT_EQ(WriteBackupFile(u"\\Vantalo.reg"), 1);
  EXPECT_EQ(Saved(), "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo]\n"
                     "\"Second\"=dword:00000002\n\n");
  // The listing must match exactly, so a temporary file left by either save would show up as an
  // extra name.
  EXPECT_EQ(FolderEntries(HostPath("\\")), (std::vector<std::string>{"Vantalo.reg", "Windows"}));
}

// A save that fails leaves whatever was at the path exactly as it was.
TEST_F(BackupWriterTest, FailedSaveKeepsThePreviousBackup) {
  struct Case {
    const char* what;
    // When false, the save has no Today key to back up, which is the reason that case fails.
    bool todayKey;
    DWORD attributes;  // given to the previous file; a folder is put at the path instead
  };
  const Case cases[] = {
      // what                      Today key  previous file
      {"Today key missing", false, FILE_ATTRIBUTE_NORMAL},
      {"read-only file at path", true, FILE_ATTRIBUTE_READONLY},
      {"folder at path", true, FILE_ATTRIBUTE_DIRECTORY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own starting state: the read-only file of the second case would
    // otherwise still sit where the third creates its folder.
    UseProfile({});
    if (c.todayKey) SetDword(HKEY_LOCAL_MACHINE, kTodayKey, u"Enabled", 1);
    // The directory attribute only selects this branch and is never passed to SetFileAttributesW.
    if (c.attributes == FILE_ATTRIBUTE_DIRECTORY) {
      ASSERT_TRUE(CreateDirectoryW(u"\\Vantalo.reg", nullptr));
    } else {
      // The \r\n ending is one the writer does not produce, so the bytes compared later can only
      // be the old ones.
      PutFile("\\Vantalo.reg", "previous\r\n");
      ASSERT_TRUE(SetFileAttributesW(u"\\Vantalo.reg", c.attributes));
    }
    EXPECT_EQ(WriteBackupFile(u"\\Vantalo.reg"), 0);
    if (c.attributes == FILE_ATTRIBUTE_DIRECTORY)
      EXPECT_TRUE(std::filesystem::is_directory(HostPath("\\Vantalo.reg")));
    else
      EXPECT_EQ(Saved(), "previous\r\n");
    // The listing compares names only, so one expectation serves both the file and the folder at
    // the path.
    EXPECT_EQ(FolderEntries(HostPath("\\")), (std::vector<std::string>{"Vantalo.reg", "Windows"}));
  }
}

// A storage card that fills up while the backup is written: the write error is
// noticed and the previous backup stays.
TEST_F(BackupWriterTest, FullStorageKeepsThePreviousBackup) {
  SetString(HKEY_LOCAL_MACHINE, kTodayKey, u"TrayList", std::u16string(20000, u'x'));
  PutFile("\\Vantalo.reg", "previous\n");
  HKEY root = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTodayKey, 0, KEY_READ, &root), ERROR_SUCCESS);
  RegFlushKey(root);
  RegCloseKey(root);
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limit{8192, saved.rlim_max};  // files of this process cannot grow past 8 KB: writes fail as on a full card
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  EXPECT_EQ(WriteBackupFile(u"\\Vantalo.reg"), 0);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);  // the tests after this one make hives of their own
  EXPECT_EQ(Saved(), "previous\n");
  EXPECT_EQ(FolderEntries(HostPath("\\")), (std::vector<std::string>{"Vantalo.reg", "Windows"}));
}

// The target itself is named like an old numbered temporary, with a similar file next to it. The
// save must write the first and keep its hands off the second.
TEST_F(BackupWriterTest, BackupNamedLikeATemporaryFile) {
  SetDword(HKEY_LOCAL_MACHINE, kTodayKey, u"Enabled", 1);
  PutFile("\\~vtbackup2.tmp", "someone else's");
  ASSERT_EQ(WriteBackupFile(u"\\~vtbackup1.tmp"), 1);
  EXPECT_EQ(ReadHostFile(HostPath("\\~vtbackup1.tmp")),
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo]\n\"Enabled\"=dword:00000001\n\n");
  EXPECT_EQ(ReadHostFile(HostPath("\\~vtbackup2.tmp")), "someone else's");
  EXPECT_EQ(FolderEntries(HostPath("\\")), (std::vector<std::string>{"Windows", "~vtbackup1.tmp", "~vtbackup2.tmp"}));
}

// What saves that died left beside the backup: the temporary of this target
// is taken over, and gone after the save; the names of older writers and a
// user's files of such names are left as they are.
TEST_F(BackupWriterTest, ASaveTakesOverOnlyTheTemporaryOfItsTarget) {
  SetDword(HKEY_LOCAL_MACHINE, kTodayKey, u"Enabled", 1);
  const std::string own = vt::ToUtf8(BackupTempName(u"\\Vantalo.reg")).substr(1);
  const std::map<std::string, std::string> others = {
      {"~vtbackup0.tmp", "the user's own"},
      {"~vtbackup-00000001-00000000.tmp", "an older writer's"},
      {vt::ToUtf8(BackupTempName(u"\\Other.reg")).substr(1), "another target's"},
  };
  for (const auto& [name, bytes] : others) PutFile("\\" + name, bytes);
  PutFile("\\" + own, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Mic");  // a save that died part-way
  PutFile("\\Vantalo.reg", "previous\n");
  ASSERT_EQ(WriteBackupFile(u"\\Vantalo.reg"), 1);
  EXPECT_EQ(Saved(), "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo]\n"
                     "\"Enabled\"=dword:00000001\n\n");
  std::vector<std::string> expected{"Vantalo.reg", "Windows"};
  for (const auto& [name, bytes] : others) {
    EXPECT_EQ(ReadHostFile(HostPath("\\" + name)), bytes) << name;
    expected.push_back(name);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderEntries(HostPath("\\")), expected);
}

// The temporary is one per target whatever the letter case it is named in, and
// never the target itself.
TEST_F(BackupWriterTest, TheTemporaryNameFollowsTheTargetAsTheDeviceComparesNames) {
  EXPECT_EQ(BackupTempName(u"\\Storage Card\\Копия.reg"), BackupTempName(u"\\Storage Card\\КОПИЯ.REG"));
  EXPECT_NE(BackupTempName(u"\\Vantalo.reg"), BackupTempName(u"\\Vantalo2.reg"));
  EXPECT_EQ(BackupTempName(u"\\Storage Card\\a.reg").rfind(u"\\Storage Card\\~vtbackup-", 0), 0u);
  const std::u16string own = BackupTempName(u"\\x.reg");
  EXPECT_NE(BackupTempName(own), own);
}

// A save of the same target already running (its temporary open) makes a
// second one fail, and both the backup and that temporary stay as they are.
TEST_F(BackupWriterTest, ASecondSaveOfTheSameTargetWhileOneRunsFails) {
  SetDword(HKEY_LOCAL_MACHINE, kTodayKey, u"Enabled", 1);
  PutFile("\\Vantalo.reg", "previous\n");
  const std::u16string temp = BackupTempName(u"\\Vantalo.reg");
  HANDLE running = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(running, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(running, "[HKEY", 5, &written, nullptr));
  EXPECT_EQ(WriteBackupFile(u"\\Vantalo.reg"), 0);
  CloseHandle(running);
  EXPECT_EQ(Saved(), "previous\n");
  EXPECT_EQ(ReadHostFile(HostPath(vt::ToUtf8(temp))), "[HKEY");
}

// Every target the device can make can be saved to: beside a name of the
// device's longest (255 bytes), in a folder of any depth, the temporary has
// room.
TEST_F(BackupWriterTest, TargetsOfTheLongestNamesAndPathsAreSaved) {
  SetDword(HKEY_LOCAL_MACHINE, kTodayKey, u"Enabled", 1);
  const std::u16string folder227 = u"\\" + std::u16string(226, u'f');
  const std::u16string deep = folder227 + u"\\" + std::u16string(250, u'd') + u"\\" + std::u16string(250, u'e');
  const std::u16string targets[] = {
      folder227 + u"\\Vantalo.reg",                               // 239 characters
      u"\\" + std::u16string(251, u'n') + u".reg",                // a name of 255 bytes
      deep + u"\\" + std::u16string(251, u'n') + u".reg",         // 989 characters
  };
  ASSERT_TRUE(CreateDirectoryW(folder227.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((folder227 + u"\\" + std::u16string(250, u'd')).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
  for (const std::u16string& target : targets) {
    SCOPED_TRACE(target.size());
    ASSERT_EQ(WriteBackupFile(target.c_str()), 1);
    EXPECT_EQ(ReadHostFile(HostPath(vt::ToUtf8(target))),
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo]\n\"Enabled\"=dword:00000001\n\n");
    EXPECT_EQ(GetFileAttributesW(BackupTempName(target).c_str()), INVALID_FILE_ATTRIBUTES) << "the temporary is gone";
  }
}

// Saves killed just before they put the new file in place, each in a process
// of its own: one temporary stays beside the backup, not one per save, and
// the next save succeeds and leaves none.
TEST_F(BackupWriterTest, FiftySavesKilledBeforeTheirRenameLeaveOneTemporary) {
  SetDword(HKEY_LOCAL_MACHINE, kTodayKey, u"Enabled", 1);
  PutFile("\\Vantalo.reg", "previous\n");
  RegFlushKey(HKEY_LOCAL_MACHINE);
  {
    // The children open the hive themselves: no connection crosses the fork.
    auto lock = vt::reg::HiveLock();
    vt::reg::CloseHive();
  }
  const std::string temp = vt::ToUtf8(BackupTempName(u"\\Vantalo.reg"));
  for (int save = 0; save < 50; ++save) {
    pid_t child = fork();
    if (child == 0) {
      const std::string host = fs::weakly_canonical(HostPath(temp)).string();
      vt::SetFileEventListener([host](const vt::FileEventRecord& r) {
        if (r.event == vt::FileEvent::SyncFile && r.path == host) raise(SIGKILL);
      });
      WriteBackupFile(u"\\Vantalo.reg");
      _exit(0);  // the rename came: the test fails below
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "save " << save << " was not killed";
    ASSERT_EQ(FolderEntries(HostPath("\\")), (std::vector<std::string>{"Vantalo.reg", "Windows", temp.substr(1)}))
        << "after save " << save;
  }
  EXPECT_EQ(Saved(), "previous\n");
  ASSERT_EQ(WriteBackupFile(u"\\Vantalo.reg"), 1);
  EXPECT_EQ(Saved(), "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo]\n"
                     "\"Enabled\"=dword:00000001\n\n");
  EXPECT_EQ(FolderEntries(HostPath("\\")), (std::vector<std::string>{"Vantalo.reg", "Windows"}));
}

TEST_F(BackupWriterTest, PathInAMissingFolderFails) {
  // With the Today key present, the path is the only thing left that can make these saves fail.
  SetDword(HKEY_LOCAL_MACHINE, kTodayKey, u"Enabled", 1);
  EXPECT_EQ(WriteBackupFile(u"\\Nowhere\\Vantalo.reg"), 0);
  EXPECT_EQ(WriteBackupFile(u""), 0);
}

}  // namespace
