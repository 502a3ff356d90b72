/*
 * Checks who is told, and in what order, when activation or focus moves, and which answer a
 * message box gives. The windows record the messages they hear in the shared HeardLog, so a test
 * clears the log after its setup and then compares what has gathered. Message boxes are answered
 * by an installed handler, which stands in for the person and can look at the log while the box is
 * still up.
 */
#include "wm_fixture.h"

namespace vt::test {
namespace {

class ActivationTest : public WmTest {
 protected:
  void TearDown() override {
    // The handlers capture locals of their test by reference, and those are gone by now, so none
    // may stay installed for a later test.
    SetMessageBoxHandler(nullptr);
    WmTest::TearDown();
  }
  // Gives copies in the order heard, so a list taken inside a handler stays as it was while the
  // log grows.
  static std::vector<Heard> Activations() {
    std::vector<Heard> out;
    for (const Heard& h : HeardLog())
      if (h.message == WM_ACTIVATE) out.push_back(h);
    return out;
  }
};

TEST_F(ActivationTest, AMessageBoxDeactivatesItsOwnerAndTheTopLevelWindowFirst) {
  SetActiveWindow(parent_);
  HWND page = Child(u"RecordingParent", 0, 5);
  std::vector<Heard> atAnswer;
  MessageBoxRequest seen{};
  // The handler runs while the box waits for its answer. The copy it takes therefore holds just
  // the deactivations, and messages sent after the answer show up only in the later comparison.
  SetMessageBoxHandler([&](const MessageBoxRequest& request) {
    atAnswer = Activations();
    seen = request;
    return IDNO;
  });
  HeardLog().clear();
  EXPECT_EQ(MessageBoxW(page, u"Sure?", u"Vantalo", MB_YESNO | MB_SETFOREGROUND | MB_TOPMOST), IDNO);
  const std::vector<Heard> before = {{page, WM_ACTIVATE, 0, WA_INACTIVE}, {parent_, WM_ACTIVATE, 0, WA_INACTIVE}};
  EXPECT_EQ(atAnswer, before);
  // Activation returns in reverse order: the owner page went first and comes back last, after its
  // top-level parent.
  const std::vector<Heard> after = {{page, WM_ACTIVATE, 0, WA_INACTIVE},
                                    {parent_, WM_ACTIVATE, 0, WA_INACTIVE},
                                    {parent_, WM_ACTIVATE, 0, WA_ACTIVE},
                                    {page, WM_ACTIVATE, 0, WA_ACTIVE}};
  EXPECT_EQ(Activations(), after);
  EXPECT_EQ(GetActiveWindow(), parent_);
  EXPECT_EQ(seen.owner, page);
  EXPECT_EQ(seen.text, u"Sure?");
  EXPECT_EQ(seen.caption, u"Vantalo");
  EXPECT_EQ(ButtonsName(seen.type), "yesno");
}

// An answer is passed on only if the box has such a button: IDOK given to an MB_YESNO box becomes
// IDYES, while IDNO stays IDNO.
TEST_F(ActivationTest, AnswersThatTheBoxDoesNotOfferTakeItsFirstButton) {
  struct Case {
    UINT type;
    int given;
    int answer;
  };
  const Case cases[] = {
      // type           given     answer
      {MB_OK,           IDYES,    IDOK},
      {MB_OKCANCEL,     IDCANCEL, IDCANCEL},
      {MB_YESNO,        IDOK,     IDYES},
      {MB_YESNO,        IDNO,     IDNO},
  };
  for (const Case& c : cases) {
    SetMessageBoxHandler([&](const MessageBoxRequest&) { return c.given; });
    EXPECT_EQ(MessageBoxW(parent_, u"t", u"c", c.type), c.answer) << c.type;
  }
}

TEST_F(ActivationTest, WithoutHandlerOrTerminalTheFirstButtonAnswers) {
  // With stdin on /dev/null there is no terminal to ask, so the test does not wait for a key when
  // someone runs it from a shell.
  ASSERT_NE(freopen("/dev/null", "r", stdin), nullptr);
  EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_YESNO), IDYES);
  EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_OKCANCEL), IDOK);
}

TEST_F(ActivationTest, LosingActivationTellsTheActiveWindowOnce) {
  SetActiveWindow(parent_);
  HeardLog().clear();
  LoseActivation();
  // The first call leaves no active window, so the second has nobody to tell and must add nothing
  // to the log.
  LoseActivation();
  EXPECT_EQ(Activations(), (std::vector<Heard>{{parent_, WM_ACTIVATE, 0, WA_INACTIVE}}));
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(ActivationTest, FocusMovesWithNotifications) {
  HWND a = Child(u"edit", 0, 1);
  HWND b = Child(u"edit", 0, 2);
  HeardLog().clear();
  SetFocus(a);
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), b);
  // Only the first edit's codes are compared: it gains the focus, then loses it when the second
  // edit takes it.
  EXPECT_EQ(CodesFrom(1), (std::vector<int>{EN_SETFOCUS, EN_KILLFOCUS}));
  // Destroying the window that has the focus must clear the focus, or GetFocus would go on giving
  // a dead handle.
  DestroyWindow(b);
  EXPECT_EQ(GetFocus(), nullptr);
}

}  // namespace
}  // namespace vt::test
