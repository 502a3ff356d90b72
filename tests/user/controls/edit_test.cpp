/*
 * Checks which text an edit control accepts and what it tells its parent. Typing, whether a whole
 * text through TypeText or single WM_CHAR messages, has to obey the style, the limit and the
 * read-only state, while text set by the program bypasses the limit and the digit rule. The last
 * tests cover reading text into buffers of a given size and the dialog functions that turn a
 * control's text into a number and back.
 */
#include "../wm_fixture.h"

namespace vt::test {
namespace {

class EditTest : public WmTest {};

TEST_F(EditTest, TypingRefusesWhatTheEditDoesNotTake) {
  struct Case {
    DWORD style;
    int limit;  // 0: none set
    const char16_t* typed;
    const char16_t* shown;
  };
  // Refused characters do not use up the limit: "9x87" in a number edit limited to 2 loses the x
  // and gives "98", not "9".
  const Case cases[] = {
      // style                    limit  typed       shown
      {ES_AUTOHSCROLL,            0,     u"a1 b2",   u"a1 b2"},
      {ES_NUMBER,                 0,     u"1a2-3 ",  u"123"},
      {ES_NUMBER,                 2,     u"9x87",    u"98"},
      {ES_AUTOHSCROLL,            3,     u"abcdef",  u"abc"},
      {ES_UPPERCASE,              0,     u"aB",      u"AB"},
      {ES_AUTOHSCROLL,            0,     u"a very long text that is wider than the edit is", u"a very long text that is wider than the edit is"},
  };
  int id = 0;
  for (const Case& c : cases) {
    HWND edit = Child(u"edit", c.style, ++id);
    if (c.limit) SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(c.limit), 0);
    ASSERT_EQ(TypeText(edit, c.typed), ActResult::done);
    EXPECT_EQ(Text(edit), c.shown) << "case " << id;
    EXPECT_EQ(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0), static_cast<LRESULT>(std::u16string(c.shown).size()));
  }
}

TEST_F(EditTest, AnEditThatDoesNotScrollTakesOnlyWhatItShows) {
  // Without ES_AUTOHSCROLL the width of 40 pixels bounds the text. How many digits fit depends on
  // the font, so the test asks only for a part of the typed text, from its start, that is neither
  // empty nor complete.
  HWND narrow = Child(u"edit", 0, 1, u"", 0, 0, 40, 16);
  HeardLog().clear();
  TypeText(narrow, u"0123456789012345678901234567890123456789");
  std::u16string shown = Text(narrow);
  EXPECT_GT(shown.size(), 0u);
  EXPECT_LT(shown.size(), 40u);
  EXPECT_EQ(std::u16string(u"0123456789012345678901234567890123456789").substr(0, shown.size()), shown);
  EXPECT_EQ(CodesFrom(1).back(), EN_MAXTEXT);
}

TEST_F(EditTest, ProgramTextIgnoresLimitAndDigitRule) {
  HWND edit = Child(u"edit", ES_NUMBER, 1);
  SendMessageW(edit, EM_SETLIMITTEXT, 2, 0);
  SetWindowTextW(edit, u"abc12345");
  EXPECT_EQ(Text(edit), u"abc12345");
  // The longer text neither raises nor removes the limit, which still applies to later typing.
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 2);
}

TEST_F(EditTest, ChangesAreNotifiedAndReadOnlyRefusesTyping) {
  HWND edit = Child(u"edit", 0, 5);
  HeardLog().clear();
  TypeText(edit, u"x");
  // Focus arrives first, then the change.
  EXPECT_EQ(CodesFrom(5), (std::vector<int>{EN_SETFOCUS, EN_UPDATE, EN_CHANGE}));
  HeardLog().clear();
  // Setting the text from the program notifies the parent just as typing does, but without a focus
  // code.
  SetWindowTextW(edit, u"y");
  EXPECT_EQ(CodesFrom(5), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
  EXPECT_EQ(TypeText(edit, u"z"), ActResult::wrongKind);
  EXPECT_EQ(Text(edit), u"y");
}

// Characters sent one by one as a keyboard does: each replaces the selection
// (all of the text right after the edit takes the focus) unless the edit
// refuses it; backspace removes the selection or the character before.
TEST_F(EditTest, CharactersTypedOneByOne) {
  struct Case {
    DWORD style;
    int limit;  // 0: none set
    const char16_t* start;
    const char16_t* keys;  // \b is backspace
    const char16_t* shown;
  };
  const Case cases[] = {
      // style            limit  start    keys          shown
      {ES_AUTOHSCROLL,    0,     u"old",  u"new",       u"new"},   // the first key replaces the selected text
      {ES_AUTOHSCROLL,    0,     u"",     u"ab\bc",     u"ac"},
      {ES_AUTOHSCROLL,    0,     u"",     u"\b\ba",     u"a"},     // backspace at the start does nothing
      {ES_NUMBER,         0,     u"",     u"1a2.",      u"12"},
      {ES_AUTOHSCROLL,    2,     u"",     u"abc",       u"ab"},
      {ES_LOWERCASE,      0,     u"",     u"AbC",       u"abc"},
      {ES_AUTOHSCROLL,    0,     u"",     u"a\rb\x01",  u"ab"},    // control characters of a single line are dropped
      {ES_READONLY,       0,     u"keep", u"x\b",       u"keep"},
  };
  int id = 0;
  for (const Case& c : cases) {
    HWND edit = Child(u"edit", c.style, ++id, c.start);
    // The limit comes after the starting text, which is given when the edit is created.
    if (c.limit) SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(c.limit), 0);
    // Taking the focus selects the whole text, which is why the first key in the first case
    // replaces "old" and does not add to it.
    SetFocus(edit);
    for (const char16_t* k = c.keys; *k; ++k) SendMessageW(edit, WM_CHAR, *k, 1);
    EXPECT_EQ(Text(edit), c.shown) << "case " << id;
  }
}

TEST_F(EditTest, ACharacterThatDoesNotFitTellsTheParent) {
  HWND edit = Child(u"edit", ES_AUTOHSCROLL, 7);
  SendMessageW(edit, EM_LIMITTEXT, 1, 0);
  SetFocus(edit);
  SendMessageW(edit, WM_CHAR, u'a', 1);
  // The log is cleared after the accepted "a", so EN_MAXTEXT can only come from the refused "b",
  // which must cause no update or change code.
  HeardLog().clear();
  SendMessageW(edit, WM_CHAR, u'b', 1);
  EXPECT_EQ(CodesFrom(7), (std::vector<int>{EN_MAXTEXT}));
  EXPECT_EQ(Text(edit), u"a");
}

TEST_F(EditTest, GetTextCutsToTheBufferAndTerminates) {
  HWND edit = Child(u"edit", 0, 1, u"abcdef");
  WCHAR buffer[8];
  // The filler shows how far the edit writes: a size of 4 covers three characters and the
  // terminator, at 0 to 3, so the "#" at 4 must survive.
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(SendMessageW(edit, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buffer)), 3);
  EXPECT_EQ(std::u16string(buffer), u"abc");
  EXPECT_EQ(buffer[4], u'#');
  // With a size of 0 there is no room even for the terminator, so the buffer still begins with the
  // "a" of the call before.
  EXPECT_EQ(SendMessageW(edit, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
  EXPECT_EQ(buffer[0], u'a');
}

TEST_F(EditTest, DialogItemIntegers) {
  struct Case {
    const char16_t* text;
    BOOL isSigned;
    BOOL translated;
    UINT value;
  };
  // Blanks around the number are accepted, other leftovers are not. The range depends on the sign
  // flag: 2147483648 fails as signed, though -2147483648 passes, and unsigned values end at
  // 4294967295. A failure gives 0, so only the translated flag tells it from a real zero.
  const Case cases[] = {
      // text            signed  translated  value
      {u"42",            FALSE,  TRUE,       42},
      {u"   7",          FALSE,  TRUE,       7},
      {u"\t 12  ",       FALSE,  TRUE,       12},
      {u"-5",            TRUE,   TRUE,       static_cast<UINT>(-5)},
      {u"-5",            FALSE,  FALSE,      0},
      {u"",              FALSE,  FALSE,      0},
      {u"   ",           FALSE,  FALSE,      0},
      {u"12a",           FALSE,  FALSE,      0},
      {u"4294967295",    FALSE,  TRUE,       4294967295u},
      {u"4294967296",    FALSE,  FALSE,      0},
      {u"2147483648",    TRUE,   FALSE,      0},
      {u"-2147483648",   TRUE,   TRUE,       0x80000000u},
      {u"99999999999999999999", FALSE, FALSE, 0},
  };
  HWND edit = Child(u"edit", 0, 9);
  for (const Case& c : cases) {
    SetWindowTextW(edit, c.text);
    // 77 is neither TRUE nor FALSE, so a call that leaves the flag unset is caught.
    BOOL translated = 77;
    UINT value = GetDlgItemInt(parent_, 9, &translated, c.isSigned);
    EXPECT_EQ(translated, c.translated) << vt::ToUtf8(c.text);
    EXPECT_EQ(value, c.value) << vt::ToUtf8(c.text);
  }
  BOOL translated = 77;
  EXPECT_EQ(GetDlgItemInt(parent_, 1234, &translated, FALSE), 0u);
  EXPECT_FALSE(translated);
  SetDlgItemInt(parent_, 9, static_cast<UINT>(-12), TRUE);
  EXPECT_EQ(Text(edit), u"-12");
  // The same 32 bits are now written as unsigned: 4294967296 - 12 = 4294967284.
  SetDlgItemInt(parent_, 9, static_cast<UINT>(-12), FALSE);
  EXPECT_EQ(Text(edit), u"4294967284");
}

TEST_F(EditTest, DialogItemTextOfAMissingControlIsEmpty) {
  // Filled with "x" so that the terminator at the start must come from the call: a missing control
  // still leaves the caller a valid, empty string.
  WCHAR buffer[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(GetDlgItemTextW(parent_, 555, buffer, 4), 0u);
  EXPECT_EQ(buffer[0], 0);
}

}  // namespace
}  // namespace vt::test
