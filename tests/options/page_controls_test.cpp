// The control helpers the pages share: the two check readers part only on a
// box in the indeterminate state; readers of absent controls give nothing.
#include "options/page_controls.h"

#include <gtest/gtest.h>

#include "device_fixture.h"

namespace vt::test {
namespace {

// TRUE for WM_INITDIALOG lets the system set the initial focus; FALSE for the rest leaves messages
// to the default handling.
BOOL PlainPageProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

constexpr int kBox = 10, kField = 11, kList = 12, kMissing = 99;
// The box needs a three-state style, because the indeterminate state is the one that tells the two
// check readers apart. No item uses the id kMissing.
constexpr VtDialogItem kItems[] = {
    // class       caption  id      style                          x  y   cx  cy
    {u"button", u"Box", kBox, BS_AUTO3STATE | WS_VISIBLE, 0, 0, 50, 10},
    {u"edit", nullptr, kField, WS_BORDER | WS_VISIBLE, 0, 12, 50, 12},
    {u"listbox", nullptr, kList, WS_BORDER | WS_VISIBLE, 0, 26, 50, 40},
};
constexpr VtDialogTemplate kPage = {WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, nullptr, u"Tahoma", 8, kItems};

class PageControlsTest : public DeviceTest {
 protected:
  // The device is set up before the page is created, and TearDown goes the opposite way, so the
  // window never outlives the device it was made on.
  void SetUp() override {
    DeviceTest::SetUp();
    page_ = CreateDialogIndirectParamW(nullptr, &kPage, nullptr, PlainPageProc, 0);
    ASSERT_NE(page_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(page_);
    DeviceTest::TearDown();
  }
  HWND page_ = nullptr;
};

TEST_F(PageControlsTest, TheTwoCheckReadersPartOnlyOnTheIndeterminateState) {
  struct Case {
    UINT state;
    bool checked, checkedOrIndeterminate;
  };
  const Case cases[] = {
      // state              checked  checked or indeterminate
      {BST_UNCHECKED, false, false},
      {BST_CHECKED, true, true},
      {BST_INDETERMINATE, false, true},
  };
  for (const Case& c : cases) {
    SendDlgItemMessageW(page_, kBox, BM_SETCHECK, c.state, 0);
    EXPECT_EQ(IsChecked(page_, kBox), c.checked) << "state " << c.state;
    EXPECT_EQ(IsCheckedOrIndeterminate(page_, kBox), c.checkedOrIndeterminate) << "state " << c.state;
  }
  // An absent box counts as unchecked for both readers.
  EXPECT_FALSE(IsChecked(page_, kMissing));
  EXPECT_FALSE(IsCheckedOrIndeterminate(page_, kMissing));
}

TEST_F(PageControlsTest, TextReadersCutWhereAskedAndGiveNothingForAbsentControls) {
  SetDlgItemTextW(page_, kField, u"12345");
  EXPECT_EQ(ControlText(page_, kField), u"12345");
  // The optional limit counts characters: 3 cuts "12345" to "123", and 9 exceeds the text and
  // leaves it whole.
  EXPECT_EQ(ControlText(page_, kField, 3), u"123");
  EXPECT_EQ(ControlText(page_, kField, 9), u"12345");
  EXPECT_EQ(FieldNumber(page_, kField), 12345u);
  SetDlgItemTextW(page_, kField, u"12a");
  // One character that is no digit voids the whole field; the leading 12 is not returned.
  EXPECT_EQ(FieldNumber(page_, kField), std::nullopt);

  SendDlgItemMessageW(page_, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"first"));
  EXPECT_EQ(ListEntryText(page_, kList, 0), u"first");
  // Index 1 is just past the single entry. A missing entry gives nullopt, whereas ControlText
  // gives an empty string for a missing control.
  EXPECT_EQ(ListEntryText(page_, kList, 1), std::nullopt);

  EXPECT_EQ(ControlText(page_, kMissing), u"");
  EXPECT_EQ(ControlText(page_, kMissing, 4), u"");
  EXPECT_EQ(FieldNumber(page_, kMissing), std::nullopt);
  EXPECT_FALSE(IsVisible(page_, kMissing));
}

}  // namespace
}  // namespace vt::test
