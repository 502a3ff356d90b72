/*
 * Creates dialogs from in-memory templates and checks their layout, their message protocol and the
 * modal loop. The layout tests convert template units to pixels at two resolutions. The modal
 * tests block inside DialogBoxIndirectParamW, so an idle hook plays the person from within: it
 * taps controls, posts messages or takes activation away. Dialog procedures are plain functions
 * and record what they saw in gInit and gFrame, which the tests read afterwards. Nearly all tests
 * build on the same two templates, a page and a frame with a tab control that holds the page.
 */
#include "wm_fixture.h"
#include "vt/shell_dialog.h"

namespace vt::test {
namespace {

class DialogTest : public WmTest {
 protected:
  void TearDown() override {
    // Hooks capture locals of the test by reference, so they must be gone before anything can call
    // them after the test has returned.
    SetIdleHook(nullptr);
    SetMessageBoxHandler(nullptr);
    WmTest::TearDown();
  }
};

// Positions and sizes are dialog units, not pixels. The edit lacks WS_VISIBLE on purpose of the
// visibility check: it must stay hidden while its page is shown.
constexpr VtDialogItem kPageItems[] = {
    // class       caption      id    style                                   x   y    cx   cy
    {u"static",    u"Title",    1031, SS_CENTER | WS_VISIBLE,                 5,  10,  121, 8},
    {u"button",    u"Option",   1001, BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP, 5, 20, 60, 10},
    {u"edit",      nullptr,     1037, ES_AUTOHSCROLL | WS_BORDER,             41, 63,  117, 12},
    {u"button",    u"Ask",      1002, BS_PUSHBUTTON | WS_VISIBLE,             5,  80,  40,  12},
};
constexpr VtDialogTemplate kPage = {WS_CHILD | WS_VISIBLE | DS_CONTROL, 0, 0, 132, 120, nullptr, u"Tahoma", 8,
                                    kPageItems};

// FALSE marks a message as not handled, which leaves it to the default dialog handling.
BOOL CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST_F(DialogTest, DialogUnitsFollowTheTemplateFontAndTheDpi) {
  struct Case {
    int dpi;
    ControlInfo::Box title;
    LONG fontHeight;
  };
  // Horizontal units are quarters and vertical units eighths of the base size, which is 6 by 13 at
  // 96 dpi. The title's 5, 10, 121, 8 thus becomes 7.5, 16.25, 181.5, 13, rounded to 8, 16, 182,
  // 13. At 192 dpi the base is 12 by 26. The 8 point font is 8 * 96 / 72 = 10.67, so -11, and
  // 21.33, so -21.
  const Case cases[] = {
      // dpi  title x, y, w, h     font height
      {96,    {8, 16, 182, 13},    -11},
      {192,   {15, 33, 363, 26},   -21},
  };
  for (const Case& c : cases) {
    DeviceProfile profile;
    profile.dpi = c.dpi;
    // Must precede the creation, as the template is laid out for the profile in force at that
    // moment.
    UseProfile(profile);
    HWND page = CreateDialogIndirectParamW(nullptr, &kPage, parent_, QuietProc, 0);
    ASSERT_NE(page, nullptr);
    ControlInfo title = DescribeControl(GetDlgItem(page, 1031));
    EXPECT_EQ(title.rect.x, c.title.x) << c.dpi;
    EXPECT_EQ(title.rect.y, c.title.y) << c.dpi;
    EXPECT_EQ(title.rect.w, c.title.w) << c.dpi;
    EXPECT_EQ(title.rect.h, c.title.h) << c.dpi;
    EXPECT_EQ(title.text, u"Title");
    // Four by eight units are exactly one base size, so the mapped rectangle shows the base size
    // itself.
    RECT r{0, 0, 4, 8};
    MapDialogRect(page, &r);
    EXPECT_EQ(r.right, c.dpi == 96 ? 6 : 12);
    EXPECT_EQ(r.bottom, c.dpi == 96 ? 13 : 26);
    // The font is asked of a control and not of the dialog, which shows that the template font was
    // handed on to the children.
    auto font = reinterpret_cast<HFONT>(SendDlgItemMessageW(page, 1001, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW description{};
    ASSERT_GT(GetObjectW(font, sizeof description, &description), 0);
    EXPECT_EQ(description.lfHeight, c.fontHeight);
    EXPECT_EQ(std::u16string(description.lfFaceName), u"Tahoma");
    // Initial visibility is the template's.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, 1037)));
    EXPECT_TRUE(IsWindowVisible(page));
    DestroyWindow(page);
  }
}

// The defaults are the opposite of what the test expects, so a WM_INITDIALOG that never arrives
// fails the checks.
struct InitSeen {
  LPARAM param = 0;
  bool controlsExisted = false;
  bool visibleDuringInit = true;
};
InitSeen gInit;

BOOL CALLBACK InitProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    gInit.param = lParam;
    gInit.controlsExisted = GetDlgItem(dialog, 1037) != nullptr;
    gInit.visibleDuringInit = IsWindowVisible(dialog) != FALSE;
    return TRUE;
  }
  if (message == WM_USER) {
    SetWindowLongW(dialog, DWL_MSGRESULT, 42);
    return TRUE;
  }
  // The default answer 0 plus 5 is nonzero, so the message counts as handled. Its reply is then
  // DWL_MSGRESULT, which this branch doesn't set, so the sender gets 0 and not 5.
  if (message == WM_USER + 1) return static_cast<BOOL>(DefDlgProcW(dialog, message, 0, 0)) + 5;
  if (message == WM_USER + 2) {
    // Set before the nested send on purpose: the inner WM_USER stores 42, and the outer message
    // must still answer 9. This requires the result to be kept apart for each message in progress.
    SetWindowLongW(dialog, DWL_MSGRESULT, 9);
    SendMessageW(dialog, WM_USER, 0, 0);  // sets its own result
    return TRUE;
  }
  return FALSE;
}

TEST_F(DialogTest, TheDialogProcedureProtocol) {
  HWND page = CreateDialogIndirectParamW(nullptr, &kPage, parent_, InitProc, 1234);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(gInit.param, 1234);
  EXPECT_TRUE(gInit.controlsExisted);
  EXPECT_FALSE(gInit.visibleDuringInit);  // shown after WM_INITDIALOG
  // A handled message answers DWL_MSGRESULT.
  EXPECT_EQ(SendMessageW(page, WM_USER, 0, 0), 42);
  EXPECT_EQ(SendMessageW(page, WM_USER + 2, 0, 0), 9);
  EXPECT_EQ(SendMessageW(page, WM_USER + 3, 0, 0), 0);  // unhandled: the default answer, not a stale result
  // The default procedure called from the procedure does not call it again.
  EXPECT_EQ(SendMessageW(page, WM_USER + 1, 0, 0), 0);
  EXPECT_EQ(GetDlgCtrlID(GetDlgItem(page, 1002)), 1002);
}

TEST_F(DialogTest, ATemplateWithAnUnknownClassFails) {
  constexpr VtDialogItem items[] = {{u"nosuchclass", nullptr, 1, WS_VISIBLE, 0, 0, 10, 10}};
  VtDialogTemplate t = {WS_CHILD, 0, 0, 50, 50, nullptr, u"Tahoma", 8, items};
  EXPECT_EQ(CreateDialogIndirectParamW(nullptr, &t, parent_, QuietProc, 0), nullptr);
  // With DS_NOFAILCREATE the same template succeeds in spite of the unknown class.
  t.style |= DS_NOFAILCREATE;
  EXPECT_NE(CreateDialogIndirectParamW(nullptr, &t, parent_, QuietProc, 0), nullptr);
  EXPECT_EQ(CreateDialogIndirectParamW(nullptr, nullptr, parent_, QuietProc, 0), nullptr);
  // Has no items that could fail, so the missing parent of a WS_CHILD dialog is the only cause
  // left.
  VtDialogTemplate orphan = {WS_CHILD, 0, 0, 50, 50, nullptr, nullptr, 0, {}};
  EXPECT_EQ(CreateDialogIndirectParamW(nullptr, &orphan, nullptr, QuietProc, 0), nullptr);
}

// ---- A frame with a page, run modally as the host runs the options dialog ----

constexpr VtDialogItem kFrameItems[] = {
    {WC_TABCONTROLW, nullptr, 1501, WS_VISIBLE, 0, 0, 160, 200},
};
constexpr VtDialogTemplate kFrame = {WS_POPUP | WS_VISIBLE, 0, 0, 160, 200, u"Frame", u"Tahoma", 8, kFrameItems};

// Shared by both procedures and the idle hooks. popupOpen tells FrameProc why it lost activation,
// and events holds the order in which things happened.
struct FrameState {
  HWND page = nullptr;
  bool popupOpen = false;
  std::vector<std::string> events;
};
FrameState gFrame;

BOOL CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && LOWORD(wParam) == 1002) {
    // MessageBoxW takes activation from the frame and returns only when answered. The flag has to
    // be up during the whole call, or FrameProc would take the box for a loss of activation and
    // end the dialog.
    gFrame.popupOpen = true;
    int answer = MessageBoxW(page, u"Sure?", u"Vantalo", MB_YESNO);
    gFrame.popupOpen = false;
    gFrame.events.push_back(answer == IDYES ? "answer yes" : "answer no");
    return TRUE;
  }
  if (message == WM_ACTIVATE) gFrame.events.push_back(LOWORD(wParam) == WA_INACTIVE ? "page inactive" : "page active");
  return FALSE;
}

BOOL CALLBACK FrameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      SHINITDLGINFO info{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN |
                                                   SHIDIF_EMPTYMENU};
      SHInitDialog(&info);
      // The page is a child of the tab control, not of the frame, so the frame is two GetParent
      // steps above it.
      gFrame.page = CreateDialogIndirectParamW(nullptr, &kPage, GetDlgItem(dialog, 1501), PageProc, 0);
      return TRUE;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        gFrame.events.push_back("frame inactive");
        // Losing activation ends the dialog with 1 and IDOK with 7, so the caller can tell the two
        // apart.
        if (!gFrame.popupOpen) EndDialog(dialog, 1);
      } else {
        gFrame.events.push_back("frame active");
      }
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) EndDialog(dialog, 7);
      return TRUE;
    case WM_DESTROY: gFrame.events.push_back("frame destroyed"); return FALSE;
  }
  return FALSE;
}

TEST_F(DialogTest, FullScreenFrameWithAPageInside) {
  int result = 0;
  // Runs once the modal loop has no messages left, when frame and page are already up. Returning
  // true keeps the loop going, so it picks up the posted IDOK and returns 7.
  SetIdleHook([&] {
    RECT r;
    GetWindowRect(GetParent(gFrame.page), &r);
    EXPECT_TRUE(IsWindowVisible(gFrame.page));
    HWND frame = GetParent(GetParent(gFrame.page));
    GetWindowRect(frame, &r);
    EXPECT_EQ(r.right - r.left, 240);
    EXPECT_EQ(r.bottom - r.top, 320);
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_EQ(Tap(FindControl(frame, 1001)), ActResult::done);
    EXPECT_EQ(IsDlgButtonChecked(gFrame.page, 1001), BST_CHECKED);
    PostMessageW(frame, WM_COMMAND, IDOK, 0);
    return true;
  });
  result = DialogBoxIndirectParamW(nullptr, &kFrame, nullptr, FrameProc, 0);
  EXPECT_EQ(result, 7);
  EXPECT_FALSE(IsWindow(gFrame.page));
}

TEST_F(DialogTest, AMessageBoxKeepsTheFrameOpenAndLosingActivationClosesIt) {
  std::vector<std::string> lines = {"click", "deactivate"};
  size_t next = 0;
  SetMessageBoxHandler([](const MessageBoxRequest&) {
    gFrame.events.push_back("box");
    return IDYES;
  });
  // Each idle moment plays one line of the script, so the effects of the click are complete before
  // activation is lost.
  SetIdleHook([&] {
    if (next == lines.size()) return false;
    const std::string& line = lines[next++];
    if (line == "click") {
      EXPECT_EQ(Tap(GetDlgItem(gFrame.page, 1002)), ActResult::done);
    }
    if (line == "deactivate") LoseActivation();
    return true;
  });
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &kFrame, parent_, FrameProc, 0), 1);
  // The tap deactivates page and frame before the box is shown, and both are active again before
  // MessageBoxW returns with the answer. The later "frame inactive" comes with popupOpen false, so
  // it is followed by the frame's destruction.
  const std::vector<std::string> expected = {"frame active",   "page inactive", "frame inactive", "box",
                                             "frame active",   "page active",   "answer yes",     "frame inactive",
                                             "frame destroyed"};
  EXPECT_EQ(gFrame.events, expected);
  EXPECT_TRUE(IsWindowEnabled(parent_));  // the owner is enabled again
}

TEST_F(DialogTest, AScriptThatEndsSwitchesTheDeviceOffWithTheDialogOpen) {
  // Refuses at the first idle moment, which ends the modal loop with -1 instead of a result given
  // to EndDialog.
  SetIdleHook([] { return false; });
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &kFrame, nullptr, FrameProc, 0), -1);
  // Destroyed without being told it lost activation: nothing is saved.
  EXPECT_EQ(gFrame.events, (std::vector<std::string>{"frame active", "frame destroyed"}));
  EXPECT_EQ(TopLevelWindows().size(), 1u);
}

}  // namespace
}  // namespace vt::test

namespace vt::test {
namespace {

TEST_F(DialogTest, ShellDialogSizing) {
  struct Case {
    DWORD flags;
    RECT expected;
  };
  // Full screen covers all 320 rows, while SHIDIF_SIZEDLG stops 26 short of that. SHIDIF_SIPDOWN
  // alone doesn't resize: 160 by 200 units give 160 * 6 / 4 = 240 and 200 * 13 / 8 = 325 pixels.
  const Case cases[] = {
      // flags                                  expected window rectangle
      {SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_DONEBUTTON, {0, 0, 240, 320}},
      {SHIDIF_SIZEDLG,                              {0, 0, 240, 294}},
      {SHIDIF_SIPDOWN,                              {0, 0, 240, 325}},  // the template's own size
  };
  for (const Case& c : cases) {
    HWND dialog = CreateDialogIndirectParamW(nullptr, &kFrame, nullptr, QuietProc, 0);
    SHINITDLGINFO info{SHIDIM_FLAGS, dialog, c.flags};
    EXPECT_TRUE(SHInitDialog(&info));
    RECT r;
    GetWindowRect(dialog, &r);
    EXPECT_TRUE(EqualRect(&r, &c.expected)) << c.flags << ": " << r.right << " x " << r.bottom;
    DestroyWindow(dialog);
  }
  // The window is valid here, so the call fails for the missing SHIDIM_FLAGS alone; below, the
  // mask is right and the handle names no window.
  SHINITDLGINFO noMask{0, parent_, SHIDIF_SIZEDLG};
  EXPECT_FALSE(SHInitDialog(&noMask));
  SHINITDLGINFO noWindow{SHIDIM_FLAGS, reinterpret_cast<HWND>(0x999), SHIDIF_SIZEDLG};
  EXPECT_FALSE(SHInitDialog(&noWindow));
}

}  // namespace
}  // namespace vt::test
