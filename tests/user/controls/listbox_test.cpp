#include "../wm_fixture.h"

namespace vt::test {
namespace {

class ListBoxTest : public WmTest {
 protected:
  HWND List(DWORD style, std::initializer_list<const char16_t*> entries, int id = 50) {
    HWND list = Child(u"listbox", style, id);
    for (const char16_t* e : entries) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e));
    return list;
  }
  static std::vector<int> SelItems(HWND list) {
    int buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), -7);
    LRESULT n = SendMessageW(list, LB_GETSELITEMS, 16, reinterpret_cast<LPARAM>(buffer));
    return n < 0 ? std::vector<int>{} : std::vector<int>(buffer, buffer + n);
  }
};

TEST_F(ListBoxTest, SingleSelectionMessages) {
  HWND list = List(LBS_SORT | LBS_NOTIFY, {u"m", u"B", u"a"});
  WCHAR text[4];
  SendMessageW(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(std::u16string(text), u"B");
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SendMessageW(list, LB_GETSEL, 2, 0), 1);
  EXPECT_EQ(SendMessageW(list, LB_GETSEL, 0, 0), 0);
  EXPECT_EQ(SendMessageW(list, LB_GETSEL, 5, 0), LB_ERR);
  // Several-selection messages are refused by a single-selection list.
  EXPECT_EQ(SendMessageW(list, LB_SETSEL, TRUE, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(text)), LB_ERR);
  // -1 removes the selection and still answers LB_ERR.
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"b")), 1);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ListBoxTest, InsertAndDeleteKeepTheSelectionOnItsEntry) {
  HWND list = List(LBS_EXTENDEDSEL, {u"0", u"1", u"2", u"3"});
  SendMessageW(list, LB_SETSEL, TRUE, 1);
  SendMessageW(list, LB_SETSEL, TRUE, 3);
  EXPECT_EQ(SelItems(list), (std::vector<int>{1, 3}));
  SendMessageW(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"new"));
  EXPECT_EQ(SelItems(list), (std::vector<int>{2, 4}));
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 2, 0), 4);
  EXPECT_EQ(SelItems(list), (std::vector<int>{3}));
  EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 1);
  SendMessageW(list, LB_SETSEL, TRUE, static_cast<LPARAM>(-1));
  EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 4);
  SendMessageW(list, LB_SETSEL, FALSE, static_cast<LPARAM>(-1));
  EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 0, 0), LB_ERR);  // single-selection message
  EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"x")), LB_ERR);
}

TEST_F(ListBoxTest, GetSelItemsWritesNoMoreThanAsked) {
  HWND list = List(LBS_MULTIPLESEL, {u"a", u"b", u"c"});
  SendMessageW(list, LB_SETSEL, TRUE, static_cast<LPARAM>(-1));
  int buffer[3] = {-7, -7, -7};
  EXPECT_EQ(SendMessageW(list, LB_GETSELITEMS, 2, reinterpret_cast<LPARAM>(buffer)), 2);
  EXPECT_EQ(buffer[2], -7);
}

TEST_F(ListBoxTest, PersonSelectionNotifiesOnlyWithLbsNotify) {
  HWND quiet = List(0, {u"a", u"b"}, 51);
  HWND notifying = List(LBS_NOTIFY | LBS_EXTENDEDSEL, {u"a", u"b", u"c"}, 52);
  int first[] = {1};
  EXPECT_EQ(SelectItems(quiet, first), ActResult::done);
  EXPECT_EQ(SendMessageW(quiet, LB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(CodesFrom(51).empty());
  int both[] = {0, 2};
  EXPECT_EQ(SelectItems(notifying, both), ActResult::done);
  EXPECT_EQ(SelItems(notifying), (std::vector<int>{0, 2}));
  EXPECT_EQ(CodesFrom(52), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE}));
  // Focus moving on tells the list it lost it.
  HeardLog().clear();
  Tap(Child(u"button", BS_PUSHBUTTON, 53));
  EXPECT_EQ(CodesFrom(52), std::vector<int>{LBN_KILLFOCUS});
  int two[] = {0, 1};
  EXPECT_EQ(SelectItems(quiet, two), ActResult::badPosition);
  int past[] = {3};
  EXPECT_EQ(SelectItems(notifying, past), ActResult::badPosition);
  EXPECT_EQ(SelItems(notifying), (std::vector<int>{0, 2}));
}

TEST_F(ListBoxTest, DescriptionShowsEntriesAndSelection) {
  HWND list = List(LBS_EXTENDEDSEL, {u"a", u"b", u"c"}, 54);
  SendMessageW(list, LB_SETSEL, TRUE, 2);
  ControlInfo info = DescribeControl(list);
  EXPECT_EQ(info.className, "listbox");
  EXPECT_EQ(info.items, (std::vector<std::u16string>{u"a", u"b", u"c"}));
  EXPECT_TRUE(info.multiSelect);
  EXPECT_EQ(info.selected, std::vector<int>{2});
  ControlInfo single = DescribeControl(List(0, {u"a"}, 55));
  EXPECT_EQ(single.selected, std::vector<int>{-1});
}

}  // namespace
}  // namespace vt::test
