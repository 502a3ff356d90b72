/*
 * Exercises list boxes from both sides: a program sending LB_ messages, and a person tapping
 * entries or the scroll bar. Tests build a child list, act on it, then compare message replies,
 * the description from DescribeControl and the notification codes the parent heard. Selection
 * tests come first, covering single and several selection, then scrolling tests, which check that
 * the top index stays in bounds after each kind of change. Steps within one table may share a
 * list, so their order can matter.
 */
#include <functional>

#include "../wm_fixture.h"

namespace vt::test {
namespace {

class ListBoxTest : public WmTest {
 protected:
  // Entries go in through LB_ADDSTRING in the order given, so with LBS_SORT the indexes follow the
  // sorted order, not the argument order: {m, B, a} ends up as a, B, m. Tests that look up
  // notifications by control id pass their own id.
  HWND List(DWORD style, std::initializer_list<const char16_t*> entries, int id = 50) {
    HWND list = Child(u"listbox", style, id);
    for (const char16_t* e : entries) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e));
    return list;
  }
  // Reads at most 16 selected indexes. A negative reply becomes an empty vector, so a refused
  // message and an empty selection look alike here; a test that must tell them apart sends the
  // message itself.
  static std::vector<int> SelItems(HWND list) {
    int buffer[16];
    // -7 can't be an index, so a slot that is counted in the reply but never written shows up in
    // the comparison.
    std::fill(std::begin(buffer), std::end(buffer), -7);
    LRESULT n = SendMessageW(list, LB_GETSELITEMS, 16, reinterpret_cast<LPARAM>(buffer));
    return n < 0 ? std::vector<int>{} : std::vector<int>(buffer, buffer + n);
  }
};

// The steps share one list, so each expected index depends on the entries before it. "gamma" lands
// at 2 behind Alpha and beta, "alphabet" at 1 between them, and "ALPHA" ties with "Alpha" and goes
// behind it, pushing "alphabet" to 2.
TEST_F(ListBoxTest, ASortedListAddsAfterEveryEntryNotGreaterWithoutCase) {
  HWND list = List(LBS_SORT, {});
  struct Step {
    const char16_t* text;
    LRESULT at;
  };
  const Step steps[] = {
      // text     at
      {u"beta", 0},
      {u"Alpha", 0},
      {u"gamma", 2},
      {u"alphabet", 1},
      {u"ALPHA", 1},  // after the equal "Alpha"
  };
  for (const Step& s : steps)
    EXPECT_EQ(SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.text)), s.at) << vt::ToUtf8(s.text);
  // The replies alone could be right while the entries sit elsewhere, so the final order is
  // checked as well.
  EXPECT_EQ(DescribeControl(list).items,
            (std::vector<std::u16string>{u"Alpha", u"ALPHA", u"alphabet", u"beta", u"gamma"}));
}

TEST_F(ListBoxTest, SingleSelectionMessages) {
  // Sorting without case gives a, B, m at indexes 0, 1, 2; the numbers below rely on that.
  HWND list = List(LBS_SORT | LBS_NOTIFY, {u"m", u"B", u"a"});
  WCHAR text[4];
  SendMessageW(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(std::u16string(text), u"B");
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SendMessageW(list, LB_GETSEL, 2, 0), 1);
  EXPECT_EQ(SendMessageW(list, LB_GETSEL, 0, 0), 0);
  // An index past the three entries is an error, distinct from the 0 that means "exists but not
  // selected".
  EXPECT_EQ(SendMessageW(list, LB_GETSEL, 5, 0), LB_ERR);
  // Several-selection messages are refused by a single-selection list.
  EXPECT_EQ(SendMessageW(list, LB_SETSEL, TRUE, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(text)), LB_ERR);
  // -1 removes the selection and still answers LB_ERR.
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
  // A start of -1 searches from the first entry. The prefix "b" matches "B" without case, and the
  // match is selected as well as returned, which the next line confirms.
  EXPECT_EQ(SendMessageW(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"b")), 1);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
}

// The selection belongs to entries, not to positions. With 1 and 3 selected, an insertion at 0
// moves them to 2 and 4; deleting entry 2 drops its selection and moves the other from 4 to 3.
TEST_F(ListBoxTest, InsertAndDeleteKeepTheSelectionOnItsEntry) {
  HWND list = List(LBS_EXTENDEDSEL, {u"0", u"1", u"2", u"3"});
  SendMessageW(list, LB_SETSEL, TRUE, 1);
  SendMessageW(list, LB_SETSEL, TRUE, 3);
  EXPECT_EQ(SelItems(list), (std::vector<int>{1, 3}));
  SendMessageW(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"new"));
  EXPECT_EQ(SelItems(list), (std::vector<int>{2, 4}));
  // The reply is the number of entries left: five minus one.
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 2, 0), 4);
  EXPECT_EQ(SelItems(list), (std::vector<int>{3}));
  EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 1);
  // For LB_SETSEL an index of -1 means every entry, so the count goes to 4 here and to 0 with
  // FALSE below.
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
  // Three entries are selected but only two are asked for; the third slot is a guard that must
  // keep its -7.
  int buffer[3] = {-7, -7, -7};
  EXPECT_EQ(SendMessageW(list, LB_GETSELITEMS, 2, reinterpret_cast<LPARAM>(buffer)), 2);
  EXPECT_EQ(buffer[2], -7);
}

TEST_F(ListBoxTest, PersonSelectionNotifiesOnlyWithLbsNotify) {
  // The two lists have different ids so that CodesFrom can separate what each one sent.
  HWND quiet = List(0, {u"a", u"b"}, 51);
  HWND notifying = List(LBS_NOTIFY | LBS_EXTENDEDSEL, {u"a", u"b", u"c"}, 52);
  int first[] = {1};
  EXPECT_EQ(SelectItems(quiet, first), ActResult::done);
  EXPECT_EQ(SendMessageW(quiet, LB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(CodesFrom(51).empty());
  // Choosing two entries in one action yields a single LBN_SELCHANGE, sent after the focus code.
  int both[] = {0, 2};
  EXPECT_EQ(SelectItems(notifying, both), ActResult::done);
  EXPECT_EQ(SelItems(notifying), (std::vector<int>{0, 2}));
  EXPECT_EQ(CodesFrom(52), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE}));
  // Focus moving on tells the list it lost it.
  HeardLog().clear();
  Tap(Child(u"button", BS_PUSHBUTTON, 53));
  EXPECT_EQ(CodesFrom(52), std::vector<int>{LBN_KILLFOCUS});
  // Two positions can't be applied to a single-selection list, and position 3 lies past the last
  // index of the other. A refused request must leave the earlier selection as it was.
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
  // A single-selection list with nothing selected is described as {-1}, not as an empty vector.
  ControlInfo single = DescribeControl(List(0, {u"a"}, 55));
  EXPECT_EQ(single.selected, std::vector<int>{-1});
}

// A list 100 pixels high shows 7 entries of 13 pixels: with 10 entries its
// top index goes at most to 3, where the last entry sits on the bottom line.
TEST_F(ListBoxTest, TheTopIndexNeverPassesTheLastEntryOnTheBottomLine) {
  using Act = std::function<void(HWND)>;
  // The action captures the message and its parameters by value, so it can be stored in the table
  // and run later.
  auto send = [](UINT message, WPARAM wParam, LPARAM lParam = 0) -> Act {
    return [=](HWND list) { SendMessageW(list, message, wParam, lParam); };
  };
  auto top = [&](int index) { return send(LB_SETTOPINDEX, index); };
  auto scroll = [&](WORD code, WORD thumb = 0) { return send(WM_VSCROLL, MAKEWPARAM(code, thumb)); };
  // Copies the actions into a vector, because the array behind an initializer_list is gone once
  // the table entry has been built.
  auto then = [](std::initializer_list<Act> acts) -> Act {
    std::vector<Act> all(acts);
    return [all](HWND list) {
      for (const Act& act : all) act(list);
    };
  };
  // At 200 pixels, 15 whole lines of 13 pixels fit, so all 10 entries show and the top index has
  // to fall back to 0.
  const Act grow = [](HWND list) { SetWindowPos(list, nullptr, 0, 0, 100, 200, SWP_NOMOVE | SWP_NOZORDER); };
  struct Case {
    const char* what;
    DWORD style;
    int entries;
    Act act;
    int top;
  };
  // The largest top index is the entry count minus 7, but not below 0: 10 entries give 3, 9 give
  // 2, and 7 or 6 give 0. The deletion cases start at top 3, so the list must pull its top back as
  // entries go.
  const Case cases[] = {
      // what                             style            entries act                                   top
      {"top index past the last top",     0,               10,     top(8),                               3},
      {"top index of the last entry",     0,               10,     top(9),                               3},
      {"top index where all fit",         0,               6,      top(5),                               0},
      {"selection of the last entry",     0,               10,     send(LB_SETCURSEL, 9),                3},
      {"several-selection of the last",   LBS_EXTENDEDSEL, 10,     send(LB_SETSEL, TRUE, 9),             3},
      {"caret on the last entry",         LBS_EXTENDEDSEL, 10,     send(LB_SETCARETINDEX, 9),            3},
      {"line down, twice",                WS_VSCROLL,      10,     then({scroll(SB_LINEDOWN), scroll(SB_LINEDOWN)}), 2},
      {"line down past the end",          WS_VSCROLL,      10,     then({top(3), scroll(SB_LINEDOWN)}),  3},
      {"page down",                       WS_VSCROLL,      10,     scroll(SB_PAGEDOWN),                  3},
      {"to the bottom",                   WS_VSCROLL,      10,     scroll(SB_BOTTOM),                    3},
      {"thumb past the end",              WS_VSCROLL,      10,     scroll(SB_THUMBPOSITION, 9),          3},
      {"line up past the top",            WS_VSCROLL,      10,     then({top(0), scroll(SB_LINEUP)}),    0},
      {"to the top",                      WS_VSCROLL,      10,     then({top(3), scroll(SB_TOP)}),       0},
      {"deleting one of the last",        0,               10,     then({top(3), send(LB_DELETESTRING, 9)}), 2},
      {"deleting the last three",         0,               10,
       then({top(3), send(LB_DELETESTRING, 9), send(LB_DELETESTRING, 8), send(LB_DELETESTRING, 7)}),     0},
      {"growing the list",                0,               10,     then({top(3), grow}),                 0},
  };
  int id = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new list, so it starts at top index 0 whatever the case before it did.
    HWND list = Child(u"listbox", c.style, ++id);
    for (int i = 0; i < c.entries; ++i) {
      std::u16string text(1, static_cast<char16_t>(u'a' + i));
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    c.act(list);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), c.top);
    // The description must agree with the message.
    EXPECT_EQ(DescribeControl(list).top, c.top);
    DestroyWindow(list);
  }
  HWND list = List(0, {u"a", u"b"});
  EXPECT_EQ(SendMessageW(list, LB_SETTOPINDEX, 2, 0), LB_ERR);  // no such entry
  // The reply says whether the entry exists, not whether the view moved: index 1 is accepted, yet
  // both entries fit and the top stays 0.
  EXPECT_EQ(SendMessageW(list, LB_SETTOPINDEX, 1, 0), LB_OKAY);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
}

// The bar of a list 100 pixels square lies from x 86 to 100: arrows 13
// pixels high at each end, the track between them with a thumb of 7/10 of it.
TEST_F(ListBoxTest, ATapOnTheScrollBarScrollsAndATapBesideItSelects) {
  HWND list = Child(u"listbox", WS_VSCROLL | WS_BORDER | LBS_NOTIFY, 70);
  for (const char16_t* e : {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"})
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e));
  struct Step {
    int x, y;
    int top, selected;
  };
  // The taps build on each other. The track is about 74 pixels long and the thumb about 52, so at
  // top 1 the thumb covers roughly y 20 to 72: a tap at 50 hits it and one at 80 falls below it.
  // The last tap is on the first visible line, which shows entry 2 because the top is 2.
  const Step steps[] = {
      // x   y   top selected
      {92, 95, 1, -1},  // the down arrow: one line
      {92, 50, 1, -1},  // the thumb: a tap does not move it
      {92, 80, 3, -1},  // the track below the thumb: a page, as far as the end goes
      {92, 95, 3, -1},  // the down arrow at the end
      {92, 5, 2, -1},   // the up arrow
      {40, 5, 2, 2},    // beside the bar: the entry on that line
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "tap at " << s.x << "," << s.y);
    TapScreen(s.x, s.y);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), s.top);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), s.selected);
  }
}

}  // namespace
}  // namespace vt::test
