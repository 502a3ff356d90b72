/*
 * Makes single settings pages from their templates, changes a box, calls the visibility rule by
 * hand and reads back which controls carry WS_VISIBLE. The window procedure of these pages handles
 * no commands, so a test sets the box first and then calls ApplyVisibilityRule, or lets
 * CheckAndApplyRule do both. Some rules also look at state outside the page, such as gDialog or
 * the registry, which has to be filled before the rule runs. Message boxes opened by a rule end up
 * in host_.boxes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "recording_host.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"
#include "options/visibility_rules.h"
#include "resources/page_templates.h"

namespace vt::test {
namespace {

// TRUE for WM_INITDIALOG lets the dialog set its default focus; FALSE for the rest leaves the
// message to the default handling.
BOOL PlainPageProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

constexpr VtDialogTemplate kParent = {WS_POPUP | WS_VISIBLE, 0, 0, 160, 200, nullptr, u"Tahoma", 8, {}};

// One page from its template, outside the dialog frame, so that each rule is
// seen on its own.
class VisibilityRulesTest : public OptionsDialogTest {
 protected:
  // The parent is made at the first call and shared by later ones, so a test may hold several
  // pages at once.
  HWND MakePage(const VtDialogTemplate& pageTemplate) {
    if (!parent_) parent_ = CreateDialogIndirectParamW(nullptr, &kParent, nullptr, PlainPageProc, 0);
    return CreateDialogIndirectParamW(nullptr, &pageTemplate, parent_, PlainPageProc, 0);
  }
  // The base class destroys just dialog_, which stays null here because these tests never call
  // Open. Destroying parent_ takes the pages made under it along.
  void TearDown() override {
    if (parent_) DestroyWindow(parent_);
    OptionsDialogTest::TearDown();
  }
  // Reads the control's own style bit. IsWindowVisible would also ask the parents, and a hidden
  // page would then make each of its controls look hidden.
  static bool Shown(HWND page, int id) {
    return (static_cast<DWORD>(GetWindowLongW(GetDlgItem(page, id), GWL_STYLE)) & WS_VISIBLE) != 0;
  }
  // The result keeps the order of ids, not the order of the windows, so expected lists are written
  // in the order of the question.
  static std::vector<int> ShownOf(HWND page, std::initializer_list<int> ids) {
    std::vector<int> shown;
    for (int id : ids)
      if (Shown(page, id)) shown.push_back(id);
    return shown;
  }
  // Every control's own visibility, to compare whole pages.
  static std::vector<bool> Snapshot(HWND page) {
    // The entries follow the order of the child windows and carry no ids, so two snapshots can be
    // compared only when both come from the same page.
    std::vector<bool> out;
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      out.push_back((static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)) & WS_VISIBLE) != 0);
    return out;
  }
  static void Set(HWND page, int id, bool checked) {
    CheckDlgButton(page, id, checked ? BST_CHECKED : BST_UNCHECKED);
  }

  RecordingHost host_;
  HWND parent_ = nullptr;
};

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(VisibilityRulesTest, OnTapFieldsStayWhileEitherOperatorBoxIsChecked) {
  HWND page = MakePage(kGeneralTemplate);
  CheckAndApplyRule(page, 504);
  EXPECT_THAT(ShownOf(page, {507, 1038, 1037}), ElementsAre(507, 1038, 1037));
  // 1017 is checked before 504 is cleared, so one of the two boxes is on throughout. The three
  // fields may go only when the rule finds both off.
  Set(page, 1017, true);
  Set(page, 504, false);
  ApplyVisibilityRule(page, 504);
  EXPECT_THAT(ShownOf(page, {507, 1038, 1037}), ElementsAre(507, 1038, 1037));
  Set(page, 1017, false);
  ApplyVisibilityRule(page, 1017);
  EXPECT_THAT(ShownOf(page, {507, 1038, 1037}), IsEmpty());
}

TEST_F(VisibilityRulesTest, MoreIndicatorsShowsAndHidesItsGroup) {
  HWND page = MakePage(kGeneralTemplate);
  CheckAndApplyRule(page, 1516);
  EXPECT_THAT(ShownOf(page, {1039, 1044, 508, 509, 510, 1112, 511, 1046}),
              ElementsAre(1039, 1044, 508, 509, 510, 1112, 511, 1046));
  Set(page, 1516, false);
  ApplyVisibilityRule(page, 1516);
  EXPECT_THAT(ShownOf(page, {1039, 1044, 508, 509, 510, 1112, 511, 1046}), IsEmpty());
}

TEST_F(VisibilityRulesTest, DeviceLockShowsScreenSaverOnlyWhenAvailable) {
  for (int saver : {0, 1}) {
    SCOPED_TRACE(saver);
    // The rule takes the availability from gDialog, not from the host's callback, whose answer
    // stays 0 in this test.
    gDialog.screenSaver = saver;
    HWND page = MakePage(kToolsTemplate);
    CheckAndApplyRule(page, 1002);
    std::vector<int> expected = {1075, 1067, 1004};
    // 1073 goes last because ShownOf reports in the order asked, and EXPECT_EQ compares the order
    // too.
    if (saver) expected.push_back(1073);
    EXPECT_EQ(ShownOf(page, {1075, 1067, 1004, 1073}), expected);
    Set(page, 1002, false);
    ApplyVisibilityRule(page, 1002);
    EXPECT_THAT(ShownOf(page, {1075, 1067, 1004, 1073}), IsEmpty());
  }
}

// Checking one box clears the other, while clearing one leaves the other alone. With 1073 checked
// and 1072 on, the rule of 1073 turns 1072 off; with 1073 clear, 1072 stays on.
TEST_F(VisibilityRulesTest, ScreenSaverAndTodayScreenExcludeEachOther) {
  struct Case {
    int applied;
    bool appliedChecked;
    bool otherBefore;
    bool otherAfter;
  } cases[] = {
      // rule of  its state  other before  other after
      {1073, true, true, false},
      {1072, true, true, false},
      {1073, false, true, true},
      {1072, false, true, true},
  };
  HWND page = MakePage(kToolsTemplate);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.applied);
    int other = c.applied == 1072 ? 1073 : 1072;
    Set(page, c.applied, c.appliedChecked);
    Set(page, other, c.otherBefore);
    // Taken after both boxes are set and before the rule runs, to show that this rule changes a
    // check mark and no control's visibility.
    std::vector<bool> before = Snapshot(page);
    ApplyVisibilityRule(page, c.applied);
    EXPECT_EQ(IsDlgButtonChecked(page, other) != 0, c.otherAfter);
    EXPECT_EQ(Snapshot(page), before);
  }
}

TEST_F(VisibilityRulesTest, CallTimesGroupsFollowTheirBoxes) {
  HWND page = MakePage(kCallTimesTemplate);
  // Checked in advance, so that 1059, 1060 and 1050 appear together with 3001 once 1005 is on.
  // 1006 is still clear at that point, which keeps its own four fields hidden.
  Set(page, 3001, true);
  CheckAndApplyRule(page, 1005);
  // Reset-time fields only with "Reset Counter on:", rounding fields with "Round Counter:".
  EXPECT_THAT(ShownOf(page, {1008, 1007, 1009, 1058, 1006, 1045, 1040, 1047, 1043, 3001, 1059, 1060, 1050}),
              ElementsAre(1008, 1007, 1009, 1058, 1006, 3001, 1059, 1060, 1050));
  CheckAndApplyRule(page, 1006);
  EXPECT_THAT(ShownOf(page, {1045, 1040, 1047, 1043}), ElementsAre(1045, 1040, 1047, 1043));
  // 1006 and 3001 stay checked here, yet their fields must go as well: clearing 1005 outranks the
  // boxes below it.
  Set(page, 1005, false);
  ApplyVisibilityRule(page, 1005);
  EXPECT_THAT(ShownOf(page, {1008, 1007, 1009, 1058, 1006, 1045, 1040, 1047, 1043, 3001, 1059, 1060, 1050}),
              IsEmpty());
}

TEST_F(VisibilityRulesTest, RulesActOnlyOnThePageGiven) {
  // 1006 is "Application Based Overclocking" here: no reset-time group.
  HWND apps = MakePage(kOmapAppsTemplate);
  std::vector<bool> before = Snapshot(apps);
  // Both states are tried, since a rule taken from the other page could show controls for one and
  // hide them for the other.
  for (bool checked : {true, false}) {
    Set(apps, 1006, checked);
    ApplyVisibilityRule(apps, 1006);
    EXPECT_EQ(Snapshot(apps), before);
  }
  // 1004 and 1007 have no rule on any page.
  HWND tools = MakePage(kToolsTemplate);
  before = Snapshot(tools);
  ApplyVisibilityRule(tools, 1004);
  ApplyVisibilityRule(tools, 1007);
  EXPECT_EQ(Snapshot(tools), before);
}

TEST_F(VisibilityRulesTest, SetSpeedShowsWakeUpOptionsOnlyWhenWakeUpIsChecked) {
  HWND page = MakePage(kOmapTemplate);
  WriteRegistryString(HKEY_LOCAL_MACHINE, kGweKey, kActivityEventName, u"PowerManager/ActivityTimer");
  // 1012 appears with 1011 but is not checked yet, so 1015 and 1013 wait for its own rule.
  CheckAndApplyRule(page, 1011);
  EXPECT_THAT(ShownOf(page, {1014, 1023, 1012, 1015, 1013, 1068, 1074, 1076}),
              ElementsAre(1014, 1023, 1012, 1068, 1074, 1076));
  CheckAndApplyRule(page, 1012);
  EXPECT_THAT(ShownOf(page, {1015, 1013}), ElementsAre(1015, 1013));
  // 1012 remains checked, and its two fields are still expected to disappear with the rest.
  Set(page, 1011, false);
  ApplyVisibilityRule(page, 1011);
  EXPECT_THAT(ShownOf(page, {1014, 1023, 1012, 1015, 1013, 1068, 1074, 1076}), IsEmpty());
}

constexpr std::initializer_list<int> kScalerControls = {1030, 1016, 1111, 1069, 1018, 1027, 1028, 1115, 1025};

TEST_F(VisibilityRulesTest, ScalerNeedsSetSpeedAndWarnsWithoutActivityEvent) {
  HWND page = MakePage(kOmapTemplate);
  // Checked while "Set CpuSpeed to:" is not: as if unchecked, even for shown controls.
  for (int id : kScalerControls) ShowWindow(GetDlgItem(page, id), SW_SHOW);
  CheckAndApplyRule(page, 1068);
  EXPECT_THAT(ShownOf(page, kScalerControls), IsEmpty());
  EXPECT_TRUE(host_.boxes.empty());

  // With "Set CpuSpeed to:" and no ActivityEvent: the warning, then the controls.
  Set(page, 1011, true);
  // "Boost" is on, so the boost fields missing from the list below are held back by the extended
  // state and not by this box.
  Set(page, 1069, true);
  CheckAndApplyRule(page, 1068);
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0].owner, page);
  EXPECT_EQ(host_.boxes[0].text, u"CpuScaler will not work properly on this device!");
  EXPECT_EQ(host_.boxes[0].caption, u"Vantalo");
  EXPECT_EQ(host_.boxes[0].type, MB_OK | MB_SETFOREGROUND | MB_TOPMOST);
  // The handler copies gDialog.popupOpen while the box is up. The mark has to be 1 during the box
  // and back to 0 afterwards.
  EXPECT_EQ(host_.boxes[0].popupOpenWhileShown, 1);
  EXPECT_EQ(gDialog.popupOpen, 0);
  // The boost fields wait for the extended fields.
  EXPECT_THAT(ShownOf(page, kScalerControls), ElementsAre(1030, 1016, 1111, 1069, 1018));

  WriteRegistryString(HKEY_LOCAL_MACHINE, kGweKey, kActivityEventName, u"PowerManager/ActivityTimer");
  // With the event name in the registry the same rule opens no further box, so the count stays at
  // 1.
  ApplyVisibilityRule(page, 1068);
  EXPECT_EQ(host_.boxes.size(), 1u);
}

TEST_F(VisibilityRulesTest, ExtendedAlternatesAndTwoPressesRestoreThePage) {
  HWND page = MakePage(kOmapTemplate);
  WriteRegistryString(HKEY_LOCAL_MACHINE, kGweKey, kActivityEventName, u"x");
  Set(page, 1011, true);
  Set(page, 1069, true);
  CheckAndApplyRule(page, 1068);
  std::vector<bool> first = Snapshot(page);
  // 1030 acts as a press that flips the state, so the rule is applied without setting a check mark
  // first.
  ApplyVisibilityRule(page, 1030);
  EXPECT_THAT(ShownOf(page, {1115, 1025, 1116, 1026, 1114, 1020, 1508, 1513, 1113, 1512, 1117, 1029, 1027, 1028}),
              ElementsAre(1115, 1025, 1116, 1026, 1114, 1020, 1508, 1513, 1113, 1512, 1117, 1029, 1027, 1028));
  ApplyVisibilityRule(page, 1030);
  // The whole page is compared, so a control left over from the extended state would show up even
  // if no list here names it.
  EXPECT_EQ(Snapshot(page), first);
  // Without "Boost" the boost fields stay hidden when extending.
  Set(page, 1069, false);
  // The second press left the page unextended, so this third one extends it again. 1025 comes
  // back, while 1027 and 1028 depend on 1069.
  ApplyVisibilityRule(page, 1030);
  EXPECT_THAT(ShownOf(page, {1025, 1027, 1028}), ElementsAre(1025));
}

}  // namespace
}  // namespace vt::test
