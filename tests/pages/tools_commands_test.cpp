/*
 * Drives the Tools page's save, import and theme browse commands and checks what they ask, write
 * and leave behind. The fixture opens the dialog and replaces the message box and the file browser
 * with handlers that log each popup and take their reply from a queue. A test fills the queues and
 * the path field first, then sends the command, then compares the log with the files, settings and
 * dialog state. Two tests end by closing the dialog with OK, to see how that state acts on the
 * final save.
 */
#include "pages/tools.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>

#include "page_test_helpers.h"
#include "backup/backup_file.h"

namespace fs = std::filesystem;

namespace vt::test {
namespace {

// What the person saw, in order: "box TEXT [type]" and "browse TITLE | DIR".
class ToolsCommandsTest : public PageTest {
 protected:
  // The theme path is stored before the page opens, so the field loads a known value and closing
  // with OK does not count a new path by itself.
  void SetUp() override {
    PageTest::SetUp();
    WriteSettingString(SettingName::ThemeFile, u"\\Windows\\Vantalo\\default.xml");
    OpenWith(0, 0, PageKind::Tools);
    SetMessageBoxHandler([this](const MessageBoxRequest& r) {
      seen.push_back("box " + ToUtf8(r.text) + " [" + ButtonsName(r.type) + (r.type & MB_TOPMOST ? " topmost]" : "]"));
      popupDuring.push_back(gDialog.popupOpen);
      // With no queued answer the box's first button is the reply, so plain OK boxes need no
      // entry; a No has to be queued.
      int answer = FirstButton(r.type);
      if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
      }
      return answer;
    });
    SetFileBrowserHandler([this](const FileBrowserRequest& r) {
      seen.push_back("browse " + ToUtf8(r.title) + " | " + ToUtf8(r.initialDir));
      popupDuring.push_back(gDialog.popupOpen);
      // No queued file means an empty result, which the page takes as a cancelled browser.
      std::optional<std::u16string> result;
      if (!files.empty()) {
        result = files.front();
        files.pop_front();
      }
      return result;
    });
  }
  void TearDown() override {
    // The handler captures this fixture, so it must not outlive it.
    SetFileBrowserHandler({});
    PageTest::TearDown();
  }
  // Calls the handler directly because its result matters: 1 when it took the command, 0 when it
  // left it alone.
  int Command(int id) { return ToolsPageCommand(page_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  bool DeviceFileExists(const std::string& path) const { return fs::is_regular_file(HostPath(path)); }
  void MakeFolder(const std::string& path) { fs::create_directories(HostPath(path)); }

  std::vector<std::string> seen;
  // Samples the flag while each popup is up; the tests expect 1 here and 0 once the command has
  // returned.
  std::vector<int> popupDuring;
  std::deque<int> answers;
  std::deque<std::optional<std::u16string>> files;
};

const std::string kSavedTo = "box Конфигурация успешно сохранена в   \n\n";

// A name without .reg gets it appended, an ending in capitals counts, and \x.registry stays as
// typed because .reg already occurs in it. A bare .reg is taken as a folder and becomes
// .reg\Vantalo.reg.
TEST_F(ToolsCommandsTest, SaveCompletesTheBackupPathWithoutAQuestion) {
  struct Case {
    const char16_t* typed;
    const char* folder;
    const char* file;
  };
  const Case cases[] = {
      // typed                           folder           file written
      {u"\\Storage Card\\backup", "\\Storage Card", "\\Storage Card\\backup.reg"},
      {u"\\My Documents\\SETTINGS.REG", "\\My Documents", "\\My Documents\\SETTINGS.REG"},
      {u"\\x.registry", "\\", "\\x.registry"},
      {u".reg", "\\.reg", "\\.reg\\Vantalo.reg"},
  };
  for (const Case& c : cases) {
    MakeFolder(c.folder);
    seen.clear();
    SetText(1006, c.typed);
    EXPECT_EQ(Command(1005), 1);
    EXPECT_TRUE(DeviceFileExists(c.file)) << c.file;
    std::u16string shown = std::u16string(c.typed) == u".reg" ? u".reg\\Vantalo.reg" : c.typed;
    if (shown == u"\\Storage Card\\backup") shown += u".reg";
    EXPECT_EQ(seen, (std::vector<std::string>{kSavedTo + ToUtf8(shown) + " [ok topmost]"})) << c.file;
    EXPECT_EQ(Text(1006), c.typed);  // the completion is not shown
  }
  EXPECT_EQ(popupDuring, std::vector<int>(4, 1));
  EXPECT_EQ(gDialog.popupOpen, 0);
}

TEST_F(ToolsCommandsTest, EmptyPathAsksAndACancelledBrowserSavesToTheRoot) {
  answers = {IDYES, IDYES};
  files = {std::nullopt};
  EXPECT_EQ(Command(1005), 1);
  const std::vector<std::string> expected = {
      "box No path given! Do you want to select one with file-browser? [yesno]",
      "browse Выберите файл для замены (xml): | \\",
      "box Вы точно хотите сохранить (перезаписать) настройки в   \n\n\\.reg ? [yesno]",
      kSavedTo + "\\.reg [ok topmost]",
  };
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(DeviceFileExists("\\.reg"));
  EXPECT_EQ(Text(1006), u"");
}

// The first two answers serve one command each: save and import both stop at their opening
// question. In the second round the picked path stays in the field although the save itself is
// declined.
TEST_F(ToolsCommandsTest, EmptyPathAnsweredNoOrSaveDeclinedTouchesNoFile) {
  answers = {IDNO, IDNO};
  EXPECT_EQ(Command(1005), 1);
  EXPECT_EQ(Command(1007), 1);
  EXPECT_EQ(seen.size(), 2u);
  answers = {IDYES, IDNO};
  files = {u"\\picked"};
  seen.clear();
  EXPECT_EQ(Command(1005), 1);
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(Text(1006), u"\\picked");
  EXPECT_FALSE(DeviceFileExists("\\picked.reg"));
  EXPECT_FALSE(DeviceFileExists("\\.reg"));
}

// The backup holds BackLight 3 while the store is set back to 1, so reading 3 later can only come
// from the import. The typed paths lack .reg, so import completes them as save does.
TEST_F(ToolsCommandsTest, ImportReportsItsOutcomeAndStopsTheSaveOnClose) {
  MakeFolder("\\b");
  WriteSettingDword(SettingName::BackLight, 3);
  ASSERT_EQ(WriteBackupFile(u"\\b\\saved.reg"), 1);
  WriteSettingDword(SettingName::BackLight, 1);

  SetText(1006, u"\\b\\missing");
  EXPECT_EQ(Command(1007), 1);
  EXPECT_EQ(seen.back(), "box Failed to import from configuration file, at least one action failed! [ok topmost]");
  EXPECT_EQ(gDialog.saveOnClose, 1);

  SetText(1006, u"\\b\\saved");
  EXPECT_EQ(Command(1007), 1);
  EXPECT_EQ(seen.back(),
            "box Конфигурация успешно импортирована! Пожалуйста, закройте опции для перезагрузки настроек! "
            "[ok topmost]");
  EXPECT_EQ(gDialog.saveOnClose, 0);
  EXPECT_EQ(SettingDword(SettingName::BackLight), 3u);
  EXPECT_EQ(seen.size(), 2u);  // no question

  // Closing with OK keeps what was imported.
  SendDlgItemMessageW(page_, 1067, CB_SETCURSEL, 5, 0);
  // The list now stands at 5, so a save from the page would store 5; a remaining 3 shows that it
  // was skipped.
  SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(SettingDword(SettingName::BackLight), 3u);
}

// The browser starts in the part before the last backslash. A path with no folder part, such as
// \default.xml, is passed on whole, and an empty field falls back to the themes folder.
TEST_F(ToolsCommandsTest, ThemeBrowserStartsInTheThemesFolderAndAlwaysMarksAChange) {
  struct Case {
    const char16_t* field;
    const char* initialDir;
  };
  const Case cases[] = {
      // field                              initial folder
      {u"\\Windows\\Vantalo\\default.xml", "\\Windows\\Vantalo"},
      {u"\\default.xml", "\\default.xml"},
      {u"default.xml", "default.xml"},
      {u"", "\\Windows\\Vantalo"},
  };
  for (const Case& c : cases) {
    gDialog.themeChanged = 0;
    seen.clear();
    SetText(1003, c.field);
    EXPECT_EQ(Command(1001), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{std::string("browse Выберите файл темы (xml): | ") + c.initialDir}));
    EXPECT_EQ(Text(1003), c.field);  // cancelled
    EXPECT_EQ(gDialog.themeChanged, 1);
  }
  files = {u"\\Themes\\blue.xml"};
  EXPECT_EQ(Command(1001), 1);
  EXPECT_EQ(Text(1003), u"\\Themes\\blue.xml");
  // Four cancelled browsers and one with a picked file.
  EXPECT_EQ(popupDuring, std::vector<int>(5, 1));
  EXPECT_EQ(gDialog.popupOpen, 0);

  // The mark reaches Flags2 even when the path stays the same.
  SetText(1003, u"\\Windows\\Vantalo\\default.xml");
  SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(host_->storedFlags2 & Flags2Bit::ThemeChanged, Flags2Bit::ThemeChanged);
}

TEST_F(ToolsCommandsTest, MessagesShowALongPathWhole) {
  std::u16string folder = u"\\" + std::u16string(400, u'd');
  // This folder is never created, so the save fails and its message has to carry the 401-character
  // folder name.
  SetText(1006, folder + u"\\backup");
  EXPECT_EQ(Command(1005), 1);
  EXPECT_EQ(seen.back(), "box Ошибка сохранения настроек в   \n\n" + ToUtf8(folder) + "\\backup.reg ! [ok topmost]");

  // Completed past the path buffer: refused, and still shown whole.
  std::u16string full = u"\\" + std::u16string(1021, u'e');
  // The typed path has 1022 characters; adding .reg makes 1026.
  SetText(1006, full);
  EXPECT_EQ(Command(1005), 1);
  EXPECT_EQ(seen.back(), "box Ошибка сохранения настроек в   \n\n" + ToUtf8(full) + ".reg ! [ok topmost]");
}

// A translated message is used as a format only with the built-in's %s.
TEST_F(ToolsCommandsTest, TranslatedMessagesFormatThePathOnlyWithTheSameConversion) {
  host_->languageSlot = reinterpret_cast<HMODULE>(1);
  MakeFolder("\\t");
  SetText(1006, u"\\t\\a");
  host_->translations[55004] = u"Gespeichert in %s.";
  EXPECT_EQ(Command(1005), 1);
  EXPECT_EQ(seen.back(), "box Gespeichert in \\t\\a.reg. [ok topmost]");
  // The argument is a string, so %d would not match it; the built-in text is used instead.
  host_->translations[55004] = u"Gespeichert in %d.";
  EXPECT_EQ(Command(1005), 1);
  EXPECT_EQ(seen.back(), kSavedTo + "\\t\\a.reg [ok topmost]");
  host_->languageSlot = nullptr;
}

TEST_F(ToolsCommandsTest, OtherControlsAreNotHandled) {
  for (int id : {1002, 1003, 1006, 1067}) EXPECT_EQ(Command(id), 0) << id;
  EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace vt::test
