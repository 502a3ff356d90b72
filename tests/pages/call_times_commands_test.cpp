// Commands of the "CallTimes" page: "Reset Counter", "Add" and "Del".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

#include "../options/recording_host.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"
#include "pages/call_times.h"
#include "resources/page_templates.h"

namespace vt::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

BOOL PlainProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }
constexpr VtDialogTemplate kParent = {WS_POPUP | WS_VISIBLE, 0, 0, 160, 200, nullptr, u"Tahoma", 8, {}};

class CallTimesCommandsTest : public OptionsDialogTest {
 protected:
  // The order matters: the RecordingHost constructor installs a message box handler of its own,
  // and the one set after it takes its place. Boxes are therefore recorded in boxes_, and
  // host_->boxes stays empty.
  void SetUp() override {
    OptionsDialogTest::SetUp();
    host_ = std::make_unique<RecordingHost>();
    SetMessageBoxHandler([this](const MessageBoxRequest& request) {
      boxes_.push_back({request.owner, request.text, request.caption, request.type, gDialog.popupOpen});
      // A test queues answers only for the boxes it cares about; once the queue is empty, a box
      // gets its first button.
      if (answers_.empty()) return FirstButton(request.type);
      int answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
    parent_ = CreateDialogIndirectParamW(nullptr, &kParent, nullptr, PlainProc, 0);
    page_ = CreateDialogIndirectParamW(nullptr, &kCallTimesTemplate, parent_, PlainProc, 0);
  }
  void TearDown() override {
    // The windows go first, while the host is still registered. Resetting host_ then clears the
    // message box handler, which captures this fixture.
    DestroyWindow(parent_);
    host_.reset();
    OptionsDialogTest::TearDown();
  }
  // Calls the page's command function directly and returns its result: 1 for a command it handled,
  // 0 for one it did not.
  int Command(int id) { return CallTimesPageCommand(page_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  std::vector<std::u16string> Numbers() const {
    std::vector<std::u16string> out;
    int count = static_cast<int>(SendDlgItemMessageW(page_, 1053, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      WCHAR text[64] = {};
      SendDlgItemMessageW(page_, 1053, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  }
  std::vector<DWORD> Counters() const {
    std::vector<DWORD> out;
    for (LPCWSTR name : kCallTimerValues) {
      // The read's result is not checked, so a value that is missing shows up as this marker
      // instead of passing for a counter at 0.
      DWORD value = 0xdeadbeef;
      ReadRegistryDword(HKEY_LOCAL_MACHINE, kCallTimersKey, name, value);
      out.push_back(value);
    }
    return out;
  }

  std::unique_ptr<RecordingHost> host_;
  std::vector<RecordedBox> boxes_;
  std::deque<int> answers_;
  HWND parent_ = nullptr;
  HWND page_ = nullptr;
};

// The list has eight values, filled with 10 to 17. Cancel leaves all of them; OK clears the first
// six, and the last two keep 16 and 17.
TEST_F(CallTimesCommandsTest, ResetCounterWritesTheSixCountersOnlyOnOk) {
  for (DWORD i = 0; i < std::size(kCallTimerValues); ++i)
    WriteRegistryDword(HKEY_LOCAL_MACHINE, kCallTimersKey, kCallTimerValues[i], 10 + i);
  answers_ = {IDCANCEL};
  EXPECT_EQ(Command(1058), 1);
  EXPECT_THAT(Counters(), ElementsAre(10, 11, 12, 13, 14, 15, 16, 17));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, u"Do you really want to set all counter to 0?");
  EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_OKCANCEL));

  answers_ = {IDOK};
  Command(1058);
  EXPECT_THAT(Counters(), ElementsAre(0, 0, 0, 0, 0, 0, 16, 17));
  // One box from the cancelled try, then the question and the closing message. Only the question
  // takes the queued IDOK; the message falls back to the first button.
  ASSERT_EQ(boxes_.size(), 3u);
  EXPECT_EQ(boxes_[2].text, u"Все счётчики сброшены в 0");
  EXPECT_EQ(boxes_[2].type, static_cast<UINT>(MB_OK | MB_SETFOREGROUND | MB_TOPMOST));
  EXPECT_EQ(boxes_[2].owner, page_);
  EXPECT_EQ(boxes_[2].popupOpenWhileShown, 1);
}

TEST_F(CallTimesCommandsTest, AddTakesAnyTextUpTo29Characters) {
  for (const char16_t* number : {u"555", u"555", u"+49 (0) 123", u"0123456789012345678901234567890123456789"}) {
    SetDlgItemTextW(page_, 1054, number);
    EXPECT_EQ(Command(1056), 1);
    // Starts with a nonzero character, so a 0 afterwards proves that the field was emptied by the
    // command.
    WCHAR left[8] = {1};
    GetDlgItemTextW(page_, 1054, left, 8);
    EXPECT_EQ(left[0], 0);
  }
  // The list sorts and keeps duplicates, hence "555" twice. The 40 digits are cut to 29, ending in
  // 8.
  EXPECT_THAT(Numbers(), ElementsAre(u"+49 (0) 123", u"01234567890123456789012345678", u"555", u"555"));
  EXPECT_THAT(boxes_, IsEmpty());

  // The last Add left the field empty, so this press has nothing to add: it reports that and the
  // list keeps its four entries.
  Command(1056);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, u"Невозможно прочитать номер для добавления!!!");
  EXPECT_EQ(Numbers().size(), 4u);
}

TEST_F(CallTimesCommandsTest, DelRemovesTheSelectedNumberOrSaysNoneIsSelected) {
  for (const char16_t* number : {u"111", u"222"})
    SendDlgItemMessageW(page_, 1053, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(number));
  // Handled even without a selection: the result is 1, a message appears and both numbers stay.
  EXPECT_EQ(Command(1055), 1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, u"Не выбран номер для удаления!");
  EXPECT_THAT(Numbers(), ElementsAre(u"111", u"222"));

  // Index 1 counts in the sorted list, so it stands for "222".
  SendDlgItemMessageW(page_, 1053, LB_SETCURSEL, 1, 0);
  Command(1055);
  EXPECT_THAT(Numbers(), ElementsAre(u"111"));
  EXPECT_EQ(boxes_.size(), 1u);
}

// 1005 and 1006 have visibility rules, but this function leaves them alone, as it does the field
// 1054 that Add reads.
TEST_F(CallTimesCommandsTest, OtherControlsAreNotHandled) {
  for (int id : {1005, 1006, 3001, 1054}) EXPECT_EQ(Command(id), 0) << id;
}

}  // namespace
}  // namespace vt::test
