// The "TrayLaunch" page on a page made from its template: loading and saving
// TrayList, and the page's commands as a person uses them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

#include "../options/recording_host.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"
#include "pages/tray_list.h"
#include "pages/tray.h"
#include "resources/page_templates.h"
#include "vt/draw_log.h"

namespace vt::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the tray page's load, save and command functions against real controls built from the page
// template. The dialogs use a procedure that answers nothing but WM_INITDIALOG, so a notification
// reaches the page's code only when a test passes it on through Command. A test usually stores a
// TrayList, loads it, sets controls, issues commands, and then reads back the list text, the
// selection, the message boxes or the stored value. Message boxes and the file browser are
// answered by handlers, so nothing waits for a person.
BOOL PlainProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }
constexpr VtDialogTemplate kParent = {WS_POPUP | WS_VISIBLE, 0, 0, 160, 200, nullptr, u"Tahoma", 8, {}};

// The ids of the list box, the path field and the active check box. The tests give the buttons as
// bare numbers: 1088 adds, 1094 deletes, 1090 moves up, 1089 moves down and 1095 browses.
constexpr int kList = 1093;
constexpr int kPath = 1087;
constexpr int kActive = 1091;

class TrayPageTest : public OptionsDialogTest {
 protected:
  // The message box handler is in place before the page exists, so a box raised at any later point
  // is recorded. The popupOpen flag is copied while the box is being asked, because its value
  // afterwards would not show whether it was set in time.
  void SetUp() override {
    OptionsDialogTest::SetUp();
    host_ = std::make_unique<RecordingHost>();
    SetMessageBoxHandler([this](const MessageBoxRequest& request) {
      boxes_.push_back({request.owner, request.text, request.caption, request.type, gDialog.popupOpen});
      // A box without a queued answer gets FirstButton's choice for its type, so a test queues
      // answers only where the choice matters.
      if (answers_.empty()) return FirstButton(request.type);
      int answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
    // Add refuses a path with no file behind it, so the programs the tests add must exist on the
    // device first.
    PutFile("\\Program Files\\Notes.exe", "MZ");
    PutFile("\\Windows\\Calc.exe", "MZ");
    parent_ = CreateDialogIndirectParamW(nullptr, &kParent, nullptr, PlainProc, 0);
    page_ = CreateDialogIndirectParamW(nullptr, &kTrayLaunchTemplate, parent_, PlainProc, 0);
  }
  // The browser handler may hold references to locals of a test that has already returned, so it
  // is dropped first. Destroying the parent destroys the page with it, and the host goes only
  // after both windows.
  void TearDown() override {
    SetFileBrowserHandler({});
    DestroyWindow(parent_);
    host_.reset();
    OptionsDialogTest::TearDown();
  }

  // Calls the page's command function directly, with the id in the low word and the notification
  // code in the high word, as WM_COMMAND packs them.
  void Command(int id, WORD code = BN_CLICKED) { TrayPageCommand(page_, WM_COMMAND, MAKEWPARAM(id, code), 0); }
  // Passing nullopt leaves the stored value as it is and does not delete it. In a fresh test that
  // loads the built-ins; after a save it loads what was saved.
  void Load(std::optional<std::u16string> stored) {
    if (stored) WriteSettingString(SettingName::TrayList, stored->c_str());
    LoadTrayList(page_);
  }
  // Leaves the list's selection alone, and that selection decides whether the page appends or
  // offers to replace.
  void Add(const std::u16string& path, bool active = true) {
    SetDlgItemTextW(page_, kPath, path.c_str());
    CheckDlgButton(page_, kActive, active ? BST_CHECKED : BST_UNCHECKED);
    Command(1088);
  }
  // Position -1 with FALSE clears the whole selection first. Setting a selection by message sends
  // no notification, so the page learns of it only through a later command.
  void Select(std::initializer_list<int> positions) {
    SendDlgItemMessageW(page_, kList, LB_SETSEL, FALSE, -1);
    for (int p : positions) SendDlgItemMessageW(page_, kList, LB_SETSEL, TRUE, p);
  }
  void Pick(int position, WORD code = LBN_SELCHANGE) {
    Select({position});
    Command(kList, code);
  }
  // LB_GETTEXT takes no buffer size, so an entry has to stay under 256 characters. The longest
  // path the page accepts, 123 characters, fits together with its four-character mark.
  std::vector<std::u16string> Entries() const {
    std::vector<std::u16string> out;
    int count = static_cast<int>(SendDlgItemMessageW(page_, kList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      WCHAR text[256] = {};
      SendDlgItemMessageW(page_, kList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  }
  // LB_GETSELITEMS gives a negative result on error; raising it to 0 makes that an empty vector
  // instead of an invalid range.
  std::vector<int> Selected() const {
    INT positions[64] = {};
    int n = static_cast<int>(
        SendDlgItemMessageW(page_, kList, LB_GETSELITEMS, 64, reinterpret_cast<LPARAM>(positions)));
    return {positions, positions + std::max(n, 0)};
  }
  std::u16string Text(int id) const {
    WCHAR text[512] = {};
    GetDlgItemTextW(page_, id, text, 512);
    return text;
  }
  std::vector<std::u16string> BoxTexts() const {
    std::vector<std::u16string> out;
    for (const RecordedBox& box : boxes_) out.push_back(box.text);
    return out;
  }
  // Keeps a missing value (nullopt) apart from one that is stored but empty.
  std::optional<std::u16string> Stored() {
    std::u16string value;
    if (!ReadSettingString(SettingName::TrayList, value)) return std::nullopt;
    return value;
  }

  std::unique_ptr<RecordingHost> host_;
  // Grows over the whole test, so a test that counts the boxes of one step clears it first.
  std::vector<RecordedBox> boxes_;
  std::deque<int> answers_;
  HWND parent_ = nullptr;
  HWND page_ = nullptr;
};

TEST_F(TrayPageTest, WithoutTrayListTheBuiltInsAreShownAndSavedInTheirStoredForm) {
  Load(std::nullopt);
  EXPECT_THAT(Entries(), ElementsAre(u"[x] Phone", u"[x] WiFi", u"[x] BlueTooth", u"[_] DeviceLock", u"[_] DisplayOff"));
  SaveTrayList(parent_, page_);
  // An entry is its mark, 0x1b, its target and 0x1b again; a built-in's target is # and its
  // number. The literal is split between entries because a 1 or 0 straight after \x1b would be
  // read as part of the hex escape.
  EXPECT_EQ(Stored(), u"1\x1b#1\x1b" u"1\x1b#2\x1b" u"1\x1b#3\x1b" u"0\x1b#4\x1b" u"0\x1b#5\x1b");
  EXPECT_THAT(boxes_, IsEmpty());
}

// The name matches in any letter case. The list shows it as it was stored, and only the save turns
// it into #1, which the next load shows as Phone.
TEST_F(TrayPageTest, APathNamedLikeABuiltInIsSavedAsTheBuiltIn) {
  Load(u"1\x1bphone\x1b");
  EXPECT_THAT(Entries(), ElementsAre(u"[x] phone"));
  SaveTrayList(parent_, page_);
  EXPECT_EQ(Stored(), u"1\x1b#1\x1b");
  Load(std::nullopt);
  EXPECT_THAT(Entries(), ElementsAre(u"[x] Phone"));
}

TEST_F(TrayPageTest, AnEmptyListDeletesTheValue) {
  // Starts with a stored value, since otherwise the final check would hold even if the save did
  // nothing.
  Load(u"1\x1b#1\x1b");
  SendDlgItemMessageW(page_, kList, LB_RESETCONTENT, 0, 0);
  SaveTrayList(parent_, page_);
  EXPECT_EQ(Stored(), std::nullopt);
}

TEST_F(TrayPageTest, AListTooLongForTheValueStoresWhatFitsAndSaysHowManyWereLeftOut) {
  Load(u"");
  // The folder has 97 characters and a path 103, below the page's limit for one path. Stored with
  // its mark and two separators an entry takes 106, so eleven need 1166.
  std::u16string folder = u"\\" + std::u16string(96, u'd');
  for (int i = 0; i < 11; ++i) {
    std::u16string path = folder + u"\\" + static_cast<char16_t>(u'a' + i) + u".exe";
    PutFile(std::string(path.begin(), path.end()), "MZ");
    Select({});  // with the last added entry selected, Add would offer to replace it
    Add(path);
  }
  ASSERT_EQ(Entries().size(), 11u);
  boxes_.clear();
  SaveTrayList(parent_, page_);
  std::optional<std::u16string> stored = Stored();
  ASSERT_TRUE(stored);
  EXPECT_LE(stored->size(), kTrayListWriteChars);
  std::vector<std::u16string> kept = DecodeTrayList(*stored);
  std::vector<std::u16string> shown = Entries();
  // What was kept must equal the front of the list, so entries are dropped from the end and none
  // is stored cut short.
  EXPECT_EQ(kept, std::vector<std::u16string>(shown.begin(), shown.begin() + kept.size()));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].owner, parent_);
  EXPECT_EQ(boxes_[0].text, FromUtf8(std::to_string(11 - kept.size())) + u" launchers did not fit and were not saved!");
}

TEST_F(TrayPageTest, DeleteNeverTakesABuiltIn) {
  Load(std::nullopt);
  Add(u"\\Windows\\Calc.exe");
  // Position 0 is a built-in and 5 the added program. A mixed selection loses just the program,
  // and without a message: the one box checked below comes from the delete with nothing selected.
  Select({0, 5});
  Command(1094);
  EXPECT_THAT(Entries(), ElementsAre(u"[x] Phone", u"[x] WiFi", u"[x] BlueTooth", u"[_] DeviceLock", u"[_] DisplayOff"));
  Select({});
  Command(1094);
  EXPECT_THAT(BoxTexts(), ElementsAre(u"Программа не выбрана"));
}

TEST_F(TrayPageTest, MovingKeepsOrderAndSelection) {
  struct Case {
    int button;
    std::vector<int> selected;
    std::vector<std::u16string> order;  // by first letter of the target
    std::vector<int> after;
  };
  // The start order is P W B D D. Moving 2 and 3 up carries both past W. If a selected entry is
  // already at the end it would move towards, the whole move is dropped: with 0 and 3 selected, 3
  // stays too although it has room.
  const Case cases[] = {
      // button  selected  order                         selected after
      {1090, {2, 3}, {u"P", u"B", u"D", u"W", u"D"}, {1, 2}},
      {1090, {0, 3}, {u"P", u"W", u"B", u"D", u"D"}, {0, 3}},
      {1089, {1, 2}, {u"P", u"D", u"W", u"B", u"D"}, {2, 3}},
      {1089, {1, 4}, {u"P", u"W", u"B", u"D", u"D"}, {1, 4}},
      {1090, {1, 3, 4}, {u"W", u"P", u"D", u"D", u"B"}, {0, 2, 3}},
  };
  for (const Case& c : cases) {
    // Nothing is saved in this test, so each load brings back the built-ins in their first order.
    Load(std::nullopt);
    Select({});
    for (int p : c.selected) SendDlgItemMessageW(page_, kList, LB_SETSEL, TRUE, p);
    Command(c.button);
    std::vector<std::u16string> order;
    // Skips the four characters of the mark to reach the first letter of the name.
    for (const std::u16string& e : Entries()) order.push_back(e.substr(4, 1));
    EXPECT_EQ(order, c.order) << c.button << " from " << c.selected[0];
    EXPECT_EQ(Selected(), c.after) << c.button << " from " << c.selected[0];
  }
  Select({});
  Command(1090);
  Command(1089);
  EXPECT_THAT(BoxTexts(), ElementsAre(u"Программа не выбрана", u"Программа не выбрана"));
}

TEST_F(TrayPageTest, PickingTheSameEntryTwiceClearsTheSelection) {
  Load(u"0\x1b\\Windows\\Calc.exe\x1b" u"1\x1b#2\x1b");
  Pick(0);
  EXPECT_EQ(Text(kPath), u"\\Windows\\Calc.exe");
  EXPECT_EQ(IsDlgButtonChecked(page_, kActive), static_cast<UINT>(BST_UNCHECKED));
  // Losing focus reports the entry again without clearing it.
  Command(kList, LBN_KILLFOCUS);
  EXPECT_THAT(Selected(), ElementsAre(0));
  // Entry 0 is still selected, so this is a second report of the same pick, and it clears the
  // selection and the path.
  Command(kList, LBN_SELCHANGE);
  EXPECT_THAT(Selected(), IsEmpty());
  EXPECT_EQ(Text(kPath), u"");
  Pick(1);
  EXPECT_EQ(Text(kPath), u"WiFi");
  EXPECT_EQ(IsDlgButtonChecked(page_, kActive), static_cast<UINT>(BST_CHECKED));
}

TEST_F(TrayPageTest, AddRefusesWhatCannotBeAnEntry) {
  Load(u"0\x1b\\Windows\\Calc.exe\x1b");
  // One character longer than kMaxPathChars. No such file exists either, yet the message expected
  // is the one about length, so that check comes before the one for the file.
  std::u16string longPath = u"\\" + std::u16string(kMaxPathChars, u'n');
  struct Case {
    std::u16string path;
    std::u16string message;
  };
  const Case cases[] = {
      {u"", u"No path to a program to add / update!"},
      {u"\\Windows\\Missing.exe", u"Неверный путь"},
      {u"\\WINDOWS\\calc.exe", u"Это уже доступно!"},  // the same path with the other mark
      {longPath, u"The path is too long for a launcher (at most 123 characters)!"},
  };
  for (const Case& c : cases) {
    boxes_.clear();
    Add(c.path, true);
    EXPECT_THAT(BoxTexts(), ElementsAre(c.message)) << std::string(c.path.begin(), c.path.end());
    // Stops the test before boxes_[0] is read from an empty vector.
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_OK | MB_SETFOREGROUND | MB_TOPMOST));
    EXPECT_EQ(boxes_[0].caption, u"Vantalo");
    EXPECT_EQ(boxes_[0].popupOpenWhileShown, 1);
  }
  EXPECT_THAT(Entries(), ElementsAre(u"[_] \\Windows\\Calc.exe"));
}

TEST_F(TrayPageTest, AddAppendsOrReplacesTheSelectedProgramWhenAsked) {
  Load(u"1\x1b#1\x1b" u"0\x1b\\Windows\\Calc.exe\x1b");
  Add(u"\\Program Files\\Notes.exe", false);
  EXPECT_THAT(Entries(), ElementsAre(u"[x] Phone", u"[_] \\Windows\\Calc.exe", u"[_] \\Program Files\\Notes.exe"));
  EXPECT_THAT(Selected(), ElementsAre(2));
  // The page asks for the new entry on top, but all three fit: nothing scrolls.
  EXPECT_EQ(SendDlgItemMessageW(page_, kList, LB_GETTOPINDEX, 0, 0), 0);
  EXPECT_THAT(boxes_, IsEmpty());  // nothing was selected, so nothing was asked

  Select({1});
  // Yes puts the new program in the old one's place, at position 1, and keeps it selected.
  answers_ = {IDYES};
  PutFile("\\Windows\\Paint.exe", "MZ");
  Add(u"\\Windows\\Paint.exe");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(boxes_[0].popupOpenWhileShown, 1);
  EXPECT_THAT(Entries(), ElementsAre(u"[x] Phone", u"[x] \\Windows\\Paint.exe", u"[_] \\Program Files\\Notes.exe"));
  EXPECT_THAT(Selected(), ElementsAre(1));

  // The replaced entry is still selected, so the question comes again, and No appends. Calc.exe is
  // accepted because the replacement took it off the list.
  answers_ = {IDNO};
  Add(u"\\Windows\\Calc.exe");
  EXPECT_THAT(Entries(), ElementsAre(u"[x] Phone", u"[x] \\Windows\\Paint.exe", u"[_] \\Program Files\\Notes.exe",
                                     u"[x] \\Windows\\Calc.exe"));

  // With a built-in selected the new entry is appended without a question.
  boxes_.clear();
  Select({0});
  PutFile("\\Windows\\Mail.exe", "MZ");
  Add(u"\\Windows\\Mail.exe");
  EXPECT_THAT(boxes_, IsEmpty());
  EXPECT_EQ(Entries().back(), u"[x] \\Windows\\Mail.exe");
}

TEST_F(TrayPageTest, TheActiveBoxRemarksTheSelectedEntryOnlyWhenThePathMatches) {
  Load(u"1\x1b\\Windows\\Calc.exe\x1b" u"1\x1b#2\x1b");
  Pick(0);
  // Setting the check box from code does not report a click, so the command has to follow.
  CheckDlgButton(page_, kActive, BST_UNCHECKED);
  Command(kActive);
  EXPECT_THAT(Entries(), ElementsAre(u"[_] \\Windows\\Calc.exe", u"[x] WiFi"));
  EXPECT_THAT(Selected(), ElementsAre(0));

  // The path no longer names the selected entry, so ticking the box must leave that entry's mark
  // alone.
  SetDlgItemTextW(page_, kPath, u"\\Windows\\Other.exe");
  CheckDlgButton(page_, kActive, BST_CHECKED);
  Command(kActive);
  EXPECT_THAT(Entries(), ElementsAre(u"[_] \\Windows\\Calc.exe", u"[x] WiFi"));
}

TEST_F(TrayPageTest, BrowsingChecksTheActiveBoxAndTakesTheChosenPath) {
  Load(std::nullopt);
  std::vector<FileBrowserRequest> requests;
  // Empty for the first browse, which stands for a cancelled dialog: the active box is still
  // checked and the selection still cleared.
  std::optional<std::u16string> answer;
  // Starts at -1, so a handler that never ran cannot pass for either state of the flag.
  int popupWhileOpen = -1;
  SetFileBrowserHandler([&](const FileBrowserRequest& request) {
    requests.push_back(request);
    popupWhileOpen = gDialog.popupOpen;
    return answer;
  });
  CheckDlgButton(page_, kActive, BST_UNCHECKED);
  Select({1});
  Command(1095);
  EXPECT_EQ(IsDlgButtonChecked(page_, kActive), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(Text(kPath), u"");
  EXPECT_THAT(Selected(), IsEmpty());

  answer = u"\\Windows\\Calc.exe";
  Command(1095);
  EXPECT_EQ(Text(kPath), u"\\Windows\\Calc.exe");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].owner, page_);
  EXPECT_EQ(requests[0].title, u"Выберите приложение:");
  EXPECT_EQ(requests[0].initialDir, u"\\");
  EXPECT_EQ(popupWhileOpen, 1);
  EXPECT_EQ(gDialog.popupOpen, 0);
}

TEST_F(TrayPageTest, APickedProgramShowsItsIconInThePreview) {
  Load(u"1\x1b\\Windows\\Calc.exe\x1b" u"1\x1b#2\x1b");
  auto previewPixels = [&] {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ReadScreenPixels(width, height, pixels);
    RECT page{};
    GetWindowRect(page_, &page);
    std::vector<uint32_t> area;
    // Copies a 16 by 16 square that starts 210 pixels right of and 5 below the page's top left
    // corner, leaving out columns past the screen's right edge.
    for (int y = page.top + 5; y < page.top + 21; ++y)
      for (int x = page.left + 210; x < page.left + 226 && x < width; ++x)
        area.push_back(pixels[static_cast<size_t>(y) * width + x]);
    return area;
  };
  ClearIconPreview(page_);
  std::vector<uint32_t> cleared = previewPixels();
  Pick(0);
  std::vector<uint32_t> withIcon = previewPixels();
  EXPECT_NE(withIcon, cleared);
  Pick(1);  // a built-in has no icon: the preview is cleared
  EXPECT_EQ(previewPixels(), cleared);
}

}  // namespace
}  // namespace vt::test
