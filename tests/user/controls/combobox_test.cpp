/*
 * Checks the combo box from both sides: the CB_ messages a program sends, and the typing, choosing
 * and tapping a person does. The tests compare the entries, the selection and the text, which have
 * to stay in step, and the codes the parent hears. The dropped list is a window of its own that
 * takes the mouse capture, so the tests also follow when it appears and goes away.
 */
#include <functional>

#include "../wm_fixture.h"

namespace vt::test {
namespace {

class ComboBoxTest : public WmTest {
 protected:
  // The entries are added one at a time with CB_ADDSTRING, so a box with CBS_SORT puts them in its
  // own order and the others keep the order given.
  HWND Combo(DWORD style, std::initializer_list<const char16_t*> entries, int id = 40) {
    HWND combo = Child(u"combobox", style, id);
    for (const char16_t* e : entries) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e));
    return combo;
  }
  // The index must be that of an existing entry, because the length is used as it comes.
  static std::u16string Entry(HWND combo, int index) {
    LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // CB_GETLBTEXT also writes a terminator, which the length leaves out. The extra character
    // makes room for it and the resize cuts it off again.
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
  }
};

TEST_F(ComboBoxTest, SortedAddAndSelectStringByPrefixWithoutCase) {
  // Sorted without regard to case, the entries become Alpha, alphabet, beta, gamma at 0 to 3, and
  // the indexes below refer to that order.
  HWND combo = Combo(CBS_DROPDOWNLIST | CBS_SORT, {u"beta", u"Alpha", u"gamma", u"alphabet"});
  EXPECT_EQ(Entry(combo, 0), u"Alpha");
  EXPECT_EQ(Entry(combo, 1), u"alphabet");
  EXPECT_EQ(Entry(combo, 3), u"gamma");
  struct Case {
    int start;
    const char16_t* text;
    LRESULT found;
  };
  // With start 0 the search begins at entry 1 and finds "alphabet". With start 1 it tries entries
  // 2 and 3, then comes round to "Alpha" at 0. A start of -1 begins at the first entry.
  const Case cases[] = {
      // start  text       found
      {-1,      u"ALPHA",  0},
      {0,       u"alpha",  1},       // searching starts after `start`
      {1,       u"alpha",  0},       // and wraps around
      {-1,      u"GAM",    3},
      {-1,      u"delta",  CB_ERR},
  };
  for (const Case& c : cases) {
    // Entry 2, "beta", matches none of the texts, so a selection still at 2 shows that the search
    // left it alone.
    SendMessageW(combo, CB_SETCURSEL, 2, 0);
    LRESULT found = SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(c.start),
                                 reinterpret_cast<LPARAM>(c.text));
    EXPECT_EQ(found, c.found) << vt::ToUtf8(c.text);
    // Nothing found keeps the selection.
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), c.found == CB_ERR ? 2 : c.found);
  }
  // Unlike the prefix search above, this one compares the whole entry, still without case:
  // "ALPHABET" is found at 1, but "alph" is not found at all.
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"ALPHABET")), 1);
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"alph")), CB_ERR);
}

TEST_F(ComboBoxTest, IndexErrorsAndSelectionFollowsItsEntry) {
  HWND combo = Combo(CBS_DROPDOWNLIST, {u"a", u"b", u"c"});
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(Text(combo), u"b");
  // The entries are now z, a, b, c. The selection belongs to the entry and not to the position, so
  // it moves from 1 to 2 with "b".
  EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"z")), 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);  // still "b"
  EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"q")), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 9, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 9, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 9, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_SETITEMDATA, 1, 1234), CB_OKAY);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 1, 0), 1234);
  // The result is the number of entries left: z, a and c. With its entry gone the selection is not
  // passed to a neighbour, and the shown text becomes empty.
  EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 2, 0), 3);  // deletes the selected "b"
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(Text(combo), u"");
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 7, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
}

TEST_F(ComboBoxTest, DropDownListTakesOnlyItsOwnEntriesAsText) {
  HWND list = Combo(CBS_DROPDOWNLIST, {u"one", u"two"});
  EXPECT_EQ(SendMessageW(list, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"other")), CB_ERR);
  // In this style the text is always that of an entry, so setting it amounts to selecting: "TWO"
  // picks "two" at 1 without regard to case, while "other" is refused above.
  EXPECT_EQ(SendMessageW(list, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"TWO")), TRUE);
  EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(TypeText(list, u"one"), ActResult::wrongKind);
  EXPECT_EQ(SendMessageW(list, CB_LIMITTEXT, 3, 0), CB_ERR);
}

TEST_F(ComboBoxTest, EditableComboKeepsTypedTextAndShowsTheEqualEntry) {
  HWND combo = Combo(CBS_DROPDOWN, {u"104", u"208"}, 41);
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(Text(combo), u"104");
  HeardLog().clear();
  EXPECT_EQ(TypeText(combo, u"208"), ActResult::done);
  // Typing a text equal to an entry selects that entry, and "300", which equals none, clears the
  // selection but stays in the field.
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(TypeText(combo, u"300"), ActResult::done);
  EXPECT_EQ(Text(combo), u"300");
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  // The focus code comes once, as the box keeps the focus between the two texts. Each TypeText
  // then gives one update and one change, however many characters it has.
  EXPECT_EQ(CodesFrom(41), (std::vector<int>{CBN_SETFOCUS, CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE,
                                            CBN_EDITCHANGE}));
  // The limit holds for typing alone: 2 cuts "12345" to "12", whereas SetWindowTextW may go beyond
  // it.
  SendMessageW(combo, CB_LIMITTEXT, 2, 0);
  TypeText(combo, u"12345");
  EXPECT_EQ(Text(combo), u"12");
  SetWindowTextW(combo, u"free text");  // the program's text is not limited
  EXPECT_EQ(Text(combo), u"free text");
}

TEST_F(ComboBoxTest, PersonSelectsByPositionAndTheParentHearsSelChange) {
  HWND combo = Combo(CBS_DROPDOWNLIST, {u"x", u"y"}, 42);
  HeardLog().clear();
  int one[] = {1};
  EXPECT_EQ(SelectItems(combo, one), ActResult::done);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(CodesFrom(42), (std::vector<int>{CBN_SETFOCUS, CBN_SELCHANGE}));
  // With two entries the valid positions are 0 and 1, so 2 is past the end. Two positions at once
  // are refused as well, since a combo box has one selection, and neither attempt moves it.
  int past[] = {2};
  EXPECT_EQ(SelectItems(combo, past), ActResult::badPosition);
  int two[] = {0, 1};
  EXPECT_EQ(SelectItems(combo, two), ActResult::badPosition);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  // A program's selection notifies nobody.
  HeardLog().clear();
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  EXPECT_TRUE(Commands().empty());
}

// A tap on a drop-down box opens its list below the field; the list has the
// capture, so the next tap reaches it wherever it lands.
TEST_F(ComboBoxTest, ATapOpensTheListAndATapOnAnEntrySelectsIt) {
  HWND combo = Combo(CBS_DROPDOWNLIST, {u"one", u"two", u"three"}, 43);
  SetWindowPos(combo, nullptr, 20, 30, 80, 60, SWP_NOZORDER);
  HeardLog().clear();
  // The point lies 10 pixels right of and 5 below the box's corner at (20, 30), which is inside
  // the field.
  TapScreen(30, 35);
  ASSERT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  HWND list = FindWindowW(u"ComboLBox", nullptr);
  ASSERT_NE(list, nullptr);
  RECT box{};
  GetWindowRect(list, &box);
  EXPECT_EQ(box.left, 20);
  // The 60 pixels of height given to the box are not all field: the list opens below the field,
  // yet less than 30 pixels from the box's top.
  EXPECT_GT(box.top, 30);
  EXPECT_LT(box.top, 60);
  EXPECT_EQ(GetCapture(), list);
  PumpMessages();

  // Two pixels of the list's height are border, one at the top and one at the bottom, and the rest
  // is shared by three rows. The tap skips the border and one row and goes half a row further:
  // with a height of 50 a row is 16, and the tap at 1 + 16 + 8 = 25 lies in the second row, which
  // covers 17 to 32.
  const int rowHeight = (box.bottom - box.top - 2) / 3;
  TapScreen(25, box.top + 1 + rowHeight + rowHeight / 2);  // "two"
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Text(combo), u"two");
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_FALSE(IsWindow(list));
  EXPECT_EQ(GetCapture(), nullptr);
  // The list closes before the parent hears of the new selection, so a handler of CBN_SELCHANGE
  // finds it already shut.
  EXPECT_EQ(CodesFrom(43), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}));

  // A tap away from the open list only closes it.
  TapScreen(30, 35);
  ASSERT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  HeardLog().clear();
  // The box ends at x 100 and y 90, so this point is well away from it. The tap still reaches the
  // list through the capture, and there is no CBN_SELCHANGE because nothing was chosen.
  TapScreen(200, 300);
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_EQ(FindWindowW(u"ComboLBox", nullptr), nullptr);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(CodesFrom(43), (std::vector<int>{CBN_CLOSEUP}));
}

// The list is found as a window of its own, so destroying the box has to take it along and release
// the capture, or later taps would still go to a list without an owner.
TEST_F(ComboBoxTest, TheListGoesWithItsBox) {
  HWND combo = Combo(CBS_DROPDOWN, {u"a"});
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_NE(FindWindowW(u"ComboLBox", nullptr), nullptr);
  DestroyWindow(combo);
  EXPECT_EQ(FindWindowW(u"ComboLBox", nullptr), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
}

// The dropped list shows at most 8 entries: with 12 its top index goes at
// most to 4, where the last entry sits on the list's bottom line.
TEST_F(ComboBoxTest, TheTopIndexNeverPassesTheLastEntryOnTheBottomLine) {
  using Act = std::function<void(HWND)>;
  auto send = [](UINT message, WPARAM wParam) -> Act {
    // Captures by value, because the action runs long after the call to send has returned.
    return [=](HWND combo) { SendMessageW(combo, message, wParam, 0); };
  };
  auto top = [&](int index) { return send(CB_SETTOPINDEX, index); };
  auto then = [](std::initializer_list<Act> acts) -> Act {
    // The array behind an initializer_list lives no longer than the call, so the actions are
    // copied into a vector that the returned function then owns.
    std::vector<Act> all(acts);
    return [all](HWND combo) {
      for (const Act& act : all) act(combo);
    };
  };
  struct Case {
    const char* what;
    int entries;
    Act act;
    int top;
  };
  // The largest top index is the number of entries less 8, or 0 if all fit. Deleting one of 12
  // lowers it from 4 to 3, which pulls a top of 4 back to 3 but leaves a top of 2 as it is.
  // Deleting one of 9 leaves 8, which all fit, so the top goes to 0.
  const Case cases[] = {
      // what                          entries act                                          top
      {"top index of the last top",     12,    top(4),                                      4},
      {"top index past the last top",   12,    top(10),                                     4},
      {"top index of the last entry",   12,    top(11),                                     4},
      {"top index where all fit",       6,     top(5),                                      0},
      {"deleting one of the last",      12,    then({top(4), send(CB_DELETESTRING, 11)}),   3},
      {"deleting while others follow",  12,    then({top(2), send(CB_DELETESTRING, 0)}),    2},
      {"deleting until all fit",        9,     then({top(1), send(CB_DELETESTRING, 8)}),    0},
  };
  int id = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND combo = Combo(CBS_DROPDOWNLIST, {}, ++id);
    for (int i = 0; i < c.entries; ++i) {
      std::u16string text(1, static_cast<char16_t>(u'a' + i));
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    c.act(combo);
    EXPECT_EQ(SendMessageW(combo, CB_GETTOPINDEX, 0, 0), c.top);
    // The description of the control must agree with the answer to the message, or what is shown
    // to a person would differ from what the program reads.
    EXPECT_EQ(DescribeControl(combo).top, c.top);
    DestroyWindow(combo);
  }
  HWND combo = Combo(CBS_DROPDOWNLIST, {u"a", u"b"});
  EXPECT_EQ(SendMessageW(combo, CB_SETTOPINDEX, 2, 0), CB_ERR);  // no such entry
  // An existing entry is accepted even when the list has no need to scroll: the result is CB_OKAY,
  // but the top stays at 0 because both entries fit.
  EXPECT_EQ(SendMessageW(combo, CB_SETTOPINDEX, 1, 0), CB_OKAY);
  EXPECT_EQ(SendMessageW(combo, CB_GETTOPINDEX, 0, 0), 0);
}

TEST_F(ComboBoxTest, InitStorageHasALimit) {
  HWND combo = Combo(CBS_DROPDOWNLIST, {});
  EXPECT_GE(SendMessageW(combo, CB_INITSTORAGE, 45, 45 * 16), 45);
  // A request this large is refused with CB_ERRSPACE. Reserving room adds no entries, so the count
  // stays 0 after both calls.
  EXPECT_EQ(SendMessageW(combo, CB_INITSTORAGE, 0xFFFFFFFFu, 0), CB_ERRSPACE);
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
}

TEST_F(ComboBoxTest, ResetClearsEntriesAndText) {
  HWND combo = Combo(CBS_DROPDOWN, {u"a"});
  // Selecting the entry first puts "a" in the field, so the empty text at the end is the work of
  // the reset.
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(SendMessageW(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(Text(combo), u"");
}

}  // namespace
}  // namespace vt::test
