/*
 * Checks how buttons change state and what their parent hears when a person taps them, as opposed
 * to a program sending BM_SETCHECK. Each test makes child buttons on the fixture's parent window,
 * sets their state by message, taps, and reads the state back with BM_GETCHECK. The recorded
 * commands show what reached the parent, so the log is cleared between setup and tap where they
 * are compared.
 */
#include "../wm_fixture.h"

namespace vt::test {
namespace {

class ButtonTest : public WmTest {};

TEST_F(ButtonTest, TapChangesStateBeforeTheParentHearsClicked) {
  struct Case {
    DWORD style;
    UINT before;
    UINT after;
  };
  const Case cases[] = {
      // style               before         after
      {BS_PUSHBUTTON,        BST_UNCHECKED, BST_UNCHECKED},
      {BS_AUTOCHECKBOX,      BST_UNCHECKED, BST_CHECKED},
      {BS_AUTOCHECKBOX,      BST_CHECKED,   BST_UNCHECKED},
      {BS_CHECKBOX,          BST_UNCHECKED, BST_UNCHECKED},  // not automatic: the program decides
      {BS_AUTO3STATE,        BST_CHECKED,   BST_INDETERMINATE},
      {BS_AUTORADIOBUTTON,   BST_UNCHECKED, BST_CHECKED},
      {BS_AUTORADIOBUTTON,   BST_CHECKED,   BST_CHECKED},
  };
  int id = 100;
  for (const Case& c : cases) {
    // Each case has its own id, so CodesFrom(id) cannot pick up a command from an earlier button.
    HWND button = Child(u"button", c.style, ++id);
    SendMessageW(button, BM_SETCHECK, c.before, 0);
    HeardLog().clear();
    ASSERT_EQ(Tap(button), ActResult::done);
    // The style decides the next state: a checked BS_AUTO3STATE box goes on to indeterminate, and
    // a checked radio button stays checked. The parent gets one BN_CLICKED in every case, even
    // where the state does not change.
    EXPECT_EQ(SendMessageW(button, BM_GETCHECK, 0, 0), static_cast<LRESULT>(c.after)) << "style " << c.style;
    EXPECT_EQ(CodesFrom(id), std::vector<int>{BN_CLICKED}) << "style " << c.style;
  }
}

// A parent that reads the box's state while handling BN_CLICKED.
UINT stateAtClick = 99;
// For a control's WM_COMMAND, lParam is the control's handle and the high word of wParam its code.
// SendMessageW returns only once the button has answered, so the value is the state at the moment
// of the click.
LRESULT ReadAtClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
    stateAtClick = static_cast<UINT>(SendMessageW(reinterpret_cast<HWND>(lParam), BM_GETCHECK, 0, 0));
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(ButtonTest, CheckBoxHasToggledWhenItsParentHandlesTheClick) {
  // Takes the place of the parent's own window procedure, so the click's WM_COMMAND arrives in
  // ReadAtClick.
  SetWindowLongW(parent_, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<uintptr_t>(ReadAtClick)));
  HWND box = Child(u"button", BS_AUTOCHECKBOX, 7);
  Tap(box);
  // The variable starts at 99, which is no button state, so a parent that never heard the click
  // fails here too.
  EXPECT_EQ(stateAtClick, BST_CHECKED);
}

// A group runs from a control with WS_GROUP up to the next one that has it, in the order of
// creation: here a, b, box and c, with d starting another.
TEST_F(ButtonTest, AutoRadioUnchecksOnlyItsOwnGroup) {
  HWND a = Child(u"button", BS_AUTORADIOBUTTON | WS_GROUP, 1);
  HWND b = Child(u"button", BS_AUTORADIOBUTTON, 2);
  HWND box = Child(u"button", BS_AUTOCHECKBOX, 3);  // in the group, but not a radio button
  HWND c = Child(u"button", BS_AUTORADIOBUTTON, 4);
  HWND d = Child(u"button", BS_AUTORADIOBUTTON | WS_GROUP, 5);  // the next group
  // Three boxes are checked beforehand, but the tap on c may clear only a: box is no radio button
  // and d belongs to the next group.
  for (HWND w : {a, box, d}) SendMessageW(w, BM_SETCHECK, BST_CHECKED, 0);
  Tap(c);
  EXPECT_EQ(SendMessageW(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(c, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(d, BM_GETCHECK, 0, 0), BST_CHECKED);
  // BM_SETCHECK alone leaves the group as it is.
  SendMessageW(b, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageW(c, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ButtonTest, APersonCannotTapWhatIsHiddenOrDisabled) {
  HWND box = Child(u"button", BS_AUTOCHECKBOX, 1);
  ShowWindow(parent_, SW_HIDE);  // hidden through its parent
  EXPECT_EQ(Tap(box), ActResult::hidden);
  // The parent is shown again before the box is disabled, so the next refusal can only be due to
  // the disabled state.
  ShowWindow(parent_, SW_SHOW);
  EnableWindow(box, FALSE);
  EXPECT_EQ(Tap(box), ActResult::disabled);
  EXPECT_EQ(Tap(Child(u"static", 0, 2)), ActResult::wrongKind);
  EXPECT_EQ(Tap(Child(u"button", BS_GROUPBOX, 3)), ActResult::wrongKind);
  // None of the refused taps may leave a trace, neither a toggled box nor a command to the parent.
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(ButtonTest, DialogButtonHelpers) {
  for (int id = 10; id <= 13; ++id) Child(u"button", BS_AUTORADIOBUTTON, id);
  HWND outside = Child(u"button", BS_AUTORADIOBUTTON, 14);
  SendMessageW(outside, BM_SETCHECK, BST_CHECKED, 0);
  // The range is one of ids, both ends included: 12 is checked and the others from 10 to 13 are
  // cleared, while 14 keeps its check although no WS_GROUP separates it.
  EXPECT_TRUE(CheckRadioButton(parent_, 10, 13, 12));
  EXPECT_EQ(IsDlgButtonChecked(parent_, 12), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(parent_, 11), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(parent_, 14), BST_CHECKED);  // outside the range
  EXPECT_TRUE(CheckDlgButton(parent_, 11, BST_CHECKED));
  // No control has the id 99, so setting it reports failure and reading it gives 0.
  EXPECT_FALSE(CheckDlgButton(parent_, 99, BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(parent_, 99), 0u);
}

}  // namespace
}  // namespace vt::test
