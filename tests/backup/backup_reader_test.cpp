/*
 * Checks how a registry backup file is read back, quirks of the format included. A test passes the
 * file's bytes to Import, which stores them on the test device and runs ReadBackupFile, and Check
 * then compares single registry values with what the test expects. SetUp hands the fixture's own
 * variables to the host interface beforehand, which is how a test can see importDone_ change.
 * Further tests cover a round trip through WriteBackupFile, the code page, the size limit and an
 * empty file.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backup/backup_file.h"
#include "backup_test_helpers.h"
#include "device_fixture.h"
#include "options/host_interface.h"

using namespace backup_test;

namespace {

class BackupReaderTest : public vt::test::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // A failed assertion in SetUp keeps the test body from running, so no import starts without
    // its host state.
    ASSERT_EQ(SetHostState(&language_, &ints_[0], &ints_[1], &ints_[2], &importDone_, &ints_[3], &ints_[4],
                           reserved_, &ints_[5]),
              1);
  }
  // Uses the same path each time and passes on the reader's result: 1 for a file that was read, 0
  // for one that was refused.
  INT Import(const std::string& bytes) {
    PutFile("\\Vantalo.reg", bytes);
    return ReadBackupFile(u"\\Vantalo.reg");
  }
  HMODULE language_ = nullptr;
  // Places for the other integers SetHostState wants; the tests here look at importDone_ alone.
  INT ints_[6] = {};
  INT importDone_ = 0;
  WCHAR reserved_[1] = {};
};

// What one registry value must hold after an import.
struct Expect {
  HKEY root;
  const char16_t* key;
  const char16_t* name;
  // Selects which of the fields below counts. Text rows in the tables therefore pass 0 for the
  // number just to reach the text.
  enum { Missing, Number, Text } kind;
  DWORD number = 0;
  const char16_t* text = nullptr;
};

// Number and Text compare whole optionals, so an empty result fails the expectation instead of
// being dereferenced. A Text row must have a non-null text, because a string is built from it.
void Check(const Expect& e) {
  SCOPED_TRACE(vt::ToUtf8(e.key) + " / " + vt::ToUtf8(e.name));
  auto value = GetValue(e.root, e.key, e.name);
  switch (e.kind) {
    case Expect::Missing:
      EXPECT_FALSE(value.has_value());
      break;
    case Expect::Number:
      EXPECT_EQ(GetDword(e.root, e.key, e.name), std::optional<DWORD>(e.number));
      break;
    case Expect::Text:
      EXPECT_EQ(GetString(e.root, e.key, e.name), std::optional<std::u16string>(e.text));
      break;
  }
}

const HKEY LM = HKEY_LOCAL_MACHINE, CU = HKEY_CURRENT_USER, US = HKEY_USERS;

// Some expectations look odd but are meant. In "at dword:1f:2A" the digits after the last colon
// count, giving 0x2A. The line "A"="[x]" is taken as a key line without a backslash, so no key is
// selected and B is dropped too. A key taken from inside a quoted string keeps its bracket, as in
// Other]. The nine digits 123456789 exceed 32 bits and give 0xFFFFFFFF, while zz, -1 and a bare 0x
// give 0.
TEST_F(BackupReaderTest, LinesAreTakenAsTheFormatSaysQuirksIncluded) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<Expect> expect;
  };
  const Case cases[] = {
      {"root by the first known text anywhere in the line",
       "[HKEY_CURRENT_USER\\Soft\\HKEY_LOCAL_MACHINE]\n\"A\"=dword:1\n"
       "[HKEY_USERS\\U]\n\"B\"=dword:2\n[SOMEWHERE\\V]\n\"C\"=dword:3\n",
       {{LM, u"Soft\\HKEY_LOCAL_MACHINE", u"A", Expect::Number, 1},
        {CU, u"Soft\\HKEY_LOCAL_MACHINE", u"A", Expect::Missing},
        {US, u"U", u"B", Expect::Number, 2},
        {US, u"V", u"C", Expect::Number, 3}}},
      {"a string holding dword: is a number after the last colon",
       "[HKEY_LOCAL_MACHINE\\K]\n\"S\"=\"at dword:1f:2A\"\n",
       {{LM, u"K", u"S", Expect::Number, 0x2A}}},
      {"a string holding both brackets is a key line",
       "[HKEY_LOCAL_MACHINE\\K]\n\"A\"=\"[x]\"\n\"B\"=dword:1\n"
       "\"C\"=\"[HKEY_CURRENT_USER\\Other]\"\n\"D\"=dword:2\n",
       {{LM, u"K", u"A", Expect::Missing},
        {LM, u"K", u"B", Expect::Missing},
        {LM, u"K", u"C", Expect::Missing},
        {CU, u"Other]", u"D", Expect::Number, 2}}},
      {"lines before the first key line are ignored",
       "REGEDIT4\n\"A\"=dword:1\n; \"B\"=\"x\"\n\n\n[HKEY_LOCAL_MACHINE\\K]\n\"C\"=dword:3\n",
       {{LM, u"K", u"A", Expect::Missing}, {LM, u"K", u"B", Expect::Missing}, {LM, u"K", u"C", Expect::Number, 3}}},
      {"a key line without a backslash selects no key",
       "[HKEY_LOCAL_MACHINE\\K]\n\"A\"=dword:1\n[NoSlash]\n\"B\"=dword:2\n",
       {{LM, u"K", u"A", Expect::Number, 1}, {LM, u"K", u"B", Expect::Missing}}},
      {"CR LF line ends read like LF",
       "[HKEY_LOCAL_MACHINE\\K]\r\n\"N\"=dword:0000001e\r\n\"S\"=\"text\"\r\n",
       {{LM, u"K", u"N", Expect::Number, 30}, {LM, u"K", u"S", Expect::Text, 0, u"text"}}},
      {"an empty string leaves the value as it was",
       "[HKEY_LOCAL_MACHINE\\K]\n\"Keep\"=\"\"\n",
       {{LM, u"K", u"Keep", Expect::Text, 0, u"old"}}},
      {"a string runs to the last quote of its line, unescaped",
       "[HKEY_LOCAL_MACHINE\\K]\n\"S\"=\"a \"quoted\" \\word\" tail\n\"T\"=\"x\n",
       {{LM, u"K", u"S", Expect::Text, 0, u"a \"quoted\" \\word"}, {LM, u"K", u"T", Expect::Missing}}},
      {"lines that are no value line",
       "[HKEY_LOCAL_MACHINE\\K]\n\"NoEquals\"\n=dword:1\n\"\"=dword:1\n\"H\"=hex:01\n",
       {{LM, u"K", u"NoEquals", Expect::Missing}, {LM, u"K", u"H", Expect::Missing}, {LM, u"K", u"", Expect::Missing}}},
      {"hexadecimal numbers",
       "[HKEY_LOCAL_MACHINE\\K]\n\"H1\"=dword:1E\n\"H2\"=dword: \t0x10\n\"H3\"=dword:zz\n"
       "\"H4\"=dword:123456789\n\"H5\"=dword:-1\n\"H6\"=dword:0x\n\"H7\"=dword:00000001junk\n",
       {{LM, u"K", u"H1", Expect::Number, 0x1E},
        {LM, u"K", u"H2", Expect::Number, 0x10},
        {LM, u"K", u"H3", Expect::Number, 0},
        {LM, u"K", u"H4", Expect::Number, 0xFFFFFFFFu},
        {LM, u"K", u"H5", Expect::Number, 0},
        {LM, u"K", u"H6", Expect::Number, 0},
        {LM, u"K", u"H7", Expect::Number, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseProfile({});
    // Written before the import because the empty string case needs an old value that could be
    // lost.
    SetString(LM, u"K", u"Keep", u"old");
    EXPECT_EQ(Import(c.file), 1);
    for (const Expect& e : c.expect) Check(e);
    Check({LM, u"K", u"Keep", Expect::Text, 0, u"old"});  // values the file does not set stay
  }
}

TEST_F(BackupReaderTest, RestoresWhatTheWriterSavedWhateverTheLength) {
  // 6017 characters in all, with backslashes that must come back unchanged, as the reader does not
  // unescape strings.
  const std::u16string tray = std::u16string(6000, u'a') + u"|\\Windows\\x.exe|1";
  const std::u16string mid(300, u'm');
  SetString(LM, kTodayKey, u"TrayList", tray);
  SetString(LM, kTodayKey, u"Mid", mid);
  SetString(LM, kTodayKey, u"ThemeFile", u"\\Storage Card\\t.xml");
  // The top bit is set, so a signed conversion stopping at 0x7FFFFFFF would show here.
  SetDword(LM, kTodayKey, u"Flags", 0x80000201u);
  SetDword(LM, kTodayKey, u"Zero", 0);
  // 221 is dd in hexadecimal. Saved as decimal digits it would be read back as 0x221, which is
  // 545.
  SetDword(CU, u"ControlPanel\\CellBroadCast\\item0", u"Number", 221);
  SetString(CU, u"ControlPanel\\CellBroadCast\\item0", u"Name", u"Home");
  ASSERT_EQ(WriteBackupFile(u"\\Vantalo.reg"), 1);
  // The file's bytes are kept in a host string across the change of profile, and Import then
  // writes them to the device again.
  const std::string file = ReadHostFile(HostPath("\\Vantalo.reg"));

  UseProfile({});
  ASSERT_EQ(Import(file), 1);
  EXPECT_EQ(importDone_, 1);
  for (const Expect& e : std::vector<Expect>{
           {LM, kTodayKey, u"TrayList", Expect::Text, 0, tray.c_str()},
           {LM, kTodayKey, u"Mid", Expect::Text, 0, mid.c_str()},
           {LM, kTodayKey, u"ThemeFile", Expect::Text, 0, u"\\Storage Card\\t.xml"},
           {LM, kTodayKey, u"Flags", Expect::Number, 0x80000201u},
           {LM, kTodayKey, u"Zero", Expect::Number, 0},
           {CU, u"ControlPanel\\CellBroadCast\\item0", u"Number", Expect::Number, 221},
           {CU, u"ControlPanel\\CellBroadCast\\item0", u"Name", Expect::Text, 0, u"Home"},
       })
    Check(e);
}

TEST_F(BackupReaderTest, ConvertsFromTheDeviceCodePage) {
  vt::DeviceProfile cyrillic;
  cyrillic.codePage = 1251;
  UseProfile(cyrillic);
  // The key, the value name and the text are all bytes of code page 1251, so each of the three
  // conversions is checked. Byte CA, for example, is a Cyrillic letter there but an accented Latin
  // one in 1252.
  ASSERT_EQ(Import("[HKEY_LOCAL_MACHINE\\\xCA\xEB\xFE\xF7]\n\"\xC8\xEC\xFF\"=\"\xCF\xF0\xE8\xE2\xE5\xF2\"\n"), 1);
  Check({LM, u"Ключ", u"Имя", Expect::Text, 0, u"Привет"});
}

// Files that cannot be read change nothing, not even the import flag.
TEST_F(BackupReaderTest, SizeLimitAndUnreadableFiles) {
  const std::string key = "[HKEY_LOCAL_MACHINE\\K]\n\"A\"=dword:1\n";
  // Builds a file of exactly the given size: the 35 bytes of key, a line of semicolons that sets
  // nothing, and a line feed. For 200000 that is 199964 semicolons. The size must be greater than
  // that of key, or the unsigned subtraction wraps.
  auto padded = [&](size_t size) { return key + std::string(size - key.size() - 1, ';') + "\n"; };

  // One byte over the limit. The valid lines stand at the very start, so reading a cut-off file
  // would have created K.
  EXPECT_EQ(Import(padded(200001)), 0);
  EXPECT_EQ(importDone_, 0);
  EXPECT_FALSE(KeyExists(LM, u"K"));

  EXPECT_EQ(ReadBackupFile(u"\\Missing.reg"), 0);
  EXPECT_EQ(ReadBackupFile(u"\\Windows"), 0);
  EXPECT_EQ(importDone_, 0);

  // The largest accepted size. It comes after the refused files because importDone_ is not cleared
  // in between, and the checks for 0 would fail once an import had succeeded.
  EXPECT_EQ(Import(padded(200000)), 1);
  EXPECT_EQ(importDone_, 1);
  Check({LM, u"K", u"A", Expect::Number, 1});
}

// An empty file counts as read and returns 1, unlike a missing one, which returns 0 and leaves the
// flag alone.
TEST_F(BackupReaderTest, EmptyFileOnlySetsTheImportFlag) {
  EXPECT_EQ(Import(""), 1);
  EXPECT_EQ(importDone_, 1);
  EXPECT_FALSE(KeyExists(US, u"K"));
}

}  // namespace
