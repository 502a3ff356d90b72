// `vantalo backup save|import` as a person drives it from outside.
#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "../../backup/backup_test_helpers.h"
#include "backup/backup_limits.h"
#include "device_fixture.h"

using namespace backup_test;
using vt::test::RunTool;

namespace {

// Runs the real tool as a separate process on the fixture's device folder, so a test sees only the
// exit code, the output and the files and registry left behind.
class CliBackupTest : public vt::test::DeviceTest {
 protected:
  // Runs one backup verb on a device path. The registry is flushed first because the tool reads it
  // from another process; without that, a save could miss values the test has just set. If the
  // SOFTWARE key cannot be opened, the flush is skipped and the tool still runs.
  vt::test::RunResult Backup(const std::string& verb, const std::string& path) {
    HKEY root = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_READ, &root) == ERROR_SUCCESS) {
      RegFlushKey(root);  // let the tool's process see what this one wrote
      RegCloseKey(root);
    }
    return RunTool("vantalo", {"--device", dir_, "backup", verb, path});
  }
};

TEST_F(CliBackupTest, SaveThenImportIntoAFreshDevice) {
  SetDword(HKEY_LOCAL_MACHINE, kTodayKey, u"Flags", 0x1e);
  // Long enough to show that neither the save nor the import cuts a string at a small fixed
  // buffer.
  SetString(HKEY_LOCAL_MACHINE, kTodayKey, u"TrayList", std::u16string(3000, u't'));
  auto saved = Backup("save", "\\Копия.reg");
  EXPECT_EQ(saved.exitCode, 0) << saved.err;
  EXPECT_EQ(saved.out, "{\"result\":1}\n");
  const std::string file = ReadHostFile(HostPath("\\Копия.reg"));
  // Compares the whole file, so the order of values, the eight lowercase hex digits and the
  // closing blank line are all part of the format.
  EXPECT_EQ(file, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo]\n"
                  "\"Flags\"=dword:0000001e\n"
                  "\"TrayList\"=\"" + std::string(3000, 't') + "\"\n\n");

  // The saved text is already held in file, so it can be put on the new device, where the values
  // checked below can come only from the import.
  UseProfile({});
  PutFile("\\Копия.reg", file);
  auto imported = Backup("import", "\\Копия.reg");
  EXPECT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_EQ(imported.out, "{\"result\":1}\n");
  EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, kTodayKey, u"Flags"), std::optional<DWORD>(0x1e));
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, kTodayKey, u"TrayList"),
            std::optional<std::u16string>(std::u16string(3000, u't')));
}

TEST_F(CliBackupTest, FailuresPrintResultZeroAndExitOne) {
  for (const char* verb : {"save", "import"}) {  // no Today item key; no file to import
    SCOPED_TRACE(verb);
    auto r = Backup(verb, "\\Vantalo.reg");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "{\"result\":0}\n");
  }
}

// Each failure keeps its JSON and exit code and says on one line what went
// wrong and what to do.
TEST_F(CliBackupTest, EveryFailureNamesItsCause) {
  // One byte over the limit, so the refusal is tested right at the edge.
  PutFile("\\Big.reg", std::string(kMaxBackupFileBytes + 1, '\n'));
  PutFile("\\Folder\\kept.txt", "");
  // Each row pairs a command with a piece of its error line, not the whole line, so the wording
  // around it may change.
  const struct {
    const char* verb;
    std::string path;
    const char* says;
  } cases[] = {
      // verb    path                   the error line says
      {"save", "\\Vantalo.reg", "run `vantalo init` first"},  // no Today item key yet
      {"import", "\\Vantalo.reg", "there is no file \\Vantalo.reg on the device"},
      {"save", "\\Nowhere\\Vantalo.reg", "there is no folder \\Nowhere on the device"},
      {"save", "\\Folder", "\\Folder is a folder on the device"},
      {"import", "\\Folder", "\\Folder is a folder on the device"},
      {"save", "/tmp/Vantalo.reg", "is a path of this machine"},
      {"import", "/tmp/Vantalo.reg", "is a path of this machine"},
      {"import", "\\Big.reg", "larger than the 200000 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.verb) + " " + c.path);
    auto r = Backup(c.verb, c.path);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "{\"result\":0}\n");
    // Exactly one newline means the cause and the advice share a single line. The JSON stays on
    // standard output, so scripts can parse it apart from this text.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadHostFile(HostPath("\\Folder\\kept.txt")), "");

  const std::string missing = dir_ + "/none";
  // Calls the tool directly, because Backup would pass the fixture's own device folder.
  auto noDevice = RunTool("vantalo", {"--device", missing, "backup", "save", "\\Vantalo.reg"});
  EXPECT_EQ(noDevice.exitCode, 1);
  EXPECT_EQ(noDevice.out, "{\"result\":0}\n");
  EXPECT_NE(noDevice.err.find("there is no device folder " + missing), std::string::npos) << noDevice.err;
  // A failed save must not create the device folder it was told to use.
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// A target of 236 characters in a folder of 230: the platform makes such a
// file, so a save to it succeeds too, and leaves nothing beside it.
TEST_F(CliBackupTest, SaveToAPathOf236Characters) {
  SetDword(HKEY_LOCAL_MACHINE, kTodayKey, u"Flags", 0x1e);
  // The backslash and 229 letters make 230 characters; "\a.reg" adds 6 and gives 236.
  const std::string folder = "\\" + std::string(229, 'f');
  const std::string target = folder + "\\a.reg";
  ASSERT_EQ(target.size(), 236u);
  ASSERT_TRUE(CreateDirectoryW(vt::FromUtf8(folder).c_str(), nullptr));
  auto saved = Backup("save", target);
  EXPECT_EQ(saved.out, "{\"result\":1}\n") << saved.err;
  EXPECT_EQ(ReadHostFile(HostPath(target)),
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\Vantalo]\n\"Flags\"=dword:0000001e\n\n");
  // a.reg must be the only entry, so a temporary file left by the save would fail here.
  EXPECT_EQ(FolderEntries(HostPath(folder)), std::vector<std::string>{"a.reg"});
}

TEST_F(CliBackupTest, MissingPathIsBadUsage) {
  // Bad usage exits with 2, which a caller can tell from the 1 of a backup that was tried and
  // failed.
  EXPECT_EQ(RunTool("vantalo", {"--device", dir_, "backup", "save"}).exitCode, 2);
  EXPECT_EQ(RunTool("vantalo", {"--device", dir_, "backup"}).exitCode, 2);
}

}  // namespace
