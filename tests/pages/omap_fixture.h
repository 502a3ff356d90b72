// The "Omap" and "Omap Apps" pages from their templates, outside the frame,
// with a processor of the tests' own behind the host's speed callbacks.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../options/recording_host.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"
#include "options/visibility_rules.h"
#include "pages/omap_apps.h"
#include "pages/omap.h"
#include "pages/speed_table.h"
#include "resources/page_templates.h"

namespace vt::test {

// The processor behind the callbacks: speeds map to the index of the fastest
// table speed not above them, as the host stand-in does.
struct TestProcessor {
  INT original = 195;
  INT current = 208;
  struct SetCall {
    HWND page;
    INT index;
    INT one;
    INT alsoOne;
    int popupOpen;
  };
  std::vector<SetCall> setCalls;
  std::vector<INT> speedToIndexArgs;

  static inline TestProcessor* current_ = nullptr;

  static INT SpeedToIndex(INT mhz) {
    current_->speedToIndexArgs.push_back(mhz);
    INT index = 0;
    for (int i = 0; i < kSpeedCount; ++i)
      if (ClockSpeed(ClockCodeTable[i], kSpeedBaseMhz) <= static_cast<DWORD>(mhz)) index = i;
    return index;
  }
  static INT Original() { return current_->original; }
  static INT Current(INT) { return current_->current; }
  static INT SetSpeed(HWND page, INT index, INT one, INT alsoOne) {
    current_->setCalls.push_back({page, index, one, alsoOne, gDialog.popupOpen});
    return 0;
  }
};

// Routes commands as the page procedure does: the page's handler first, the
// visibility rules for what it does not take.
template <int (*Handler)(HWND, UINT, WPARAM, LPARAM)>
BOOL RoutingPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && !Handler(page, message, wParam, lParam)) ApplyVisibilityRule(page, LOWORD(wParam));
  return message == WM_INITDIALOG;
}

inline constexpr VtDialogTemplate kTestParent = {WS_POPUP | WS_VISIBLE, 0, 0, 160, 200, nullptr, u"Tahoma", 8, {}};

class OmapPagesTest : public OptionsDialogTest {
 protected:
  void SetUp() override {
    OptionsDialogTest::SetUp();
    TestProcessor::current_ = &cpu_;
    gHostCallbacks.SpeedToIndex = &TestProcessor::SpeedToIndex;
    gHostCallbacks.ReadOriginalSpeed = &TestProcessor::Original;
    gHostCallbacks.CurrentSpeed = &TestProcessor::Current;
    gHostCallbacks.SetProcessorSpeed = &TestProcessor::SetSpeed;
    parent_ = CreateDialogIndirectParamW(nullptr, &kTestParent, nullptr, PlainProc, 0);
  }
  void TearDown() override {
    FreeSpeedTexts();
    if (parent_) DestroyWindow(parent_);
    TestProcessor::current_ = nullptr;
    OptionsDialogTest::TearDown();
  }

  HWND LoadOmap(DWORD flags = 0, DWORD flags2 = 0) {
    HWND page =
        CreateDialogIndirectParamW(nullptr, &kOmapTemplate, parent_, RoutingPageProc<OmapPageCommand>, 0);
    LoadOmapPage(page, flags, flags2, nullptr);
    return page;
  }
  // The apps page needs the Omap page's speed texts, as in the dialog.
  HWND LoadApps(DWORD flags2 = 0) {
    if (!SpeedTexts) LoadOmap();
    HWND page =
        CreateDialogIndirectParamW(nullptr, &kOmapAppsTemplate, parent_, RoutingPageProc<OmapAppsPageCommand>, 0);
    LoadOmapAppsPage(page, flags2, nullptr);
    return page;
  }

  static LRESULT Send(HWND page, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendDlgItemMessageW(page, id, message, wParam, lParam);
  }
  static std::u16string Text(HWND page, int id) {
    WCHAR text[256] = {};
    GetDlgItemTextW(page, id, text, 256);
    return text;
  }
  static int Selected(HWND page, int id) { return static_cast<int>(Send(page, id, CB_GETCURSEL)); }
  static bool Shown(HWND page, int id) {
    return (static_cast<DWORD>(GetWindowLongW(GetDlgItem(page, id), GWL_STYLE)) & WS_VISIBLE) != 0;
  }
  static bool IsChecked(HWND page, int id) { return Send(page, id, BM_GETCHECK) == BST_CHECKED; }
  static void SetCheck(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

  // A selection as a person makes it: the position, then the notification.
  static void Choose(HWND page, int id, int position) {
    Send(page, id, CB_SETCURSEL, static_cast<WPARAM>(position));
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
  }
  static void Press(HWND page, int id) {
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
  }

  std::vector<std::u16string> BoxTexts() const {
    std::vector<std::u16string> texts;
    for (const RecordedBox& box : host_.boxes) texts.push_back(box.text);
    return texts;
  }

  static BOOL PlainProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

  RecordingHost host_;
  TestProcessor cpu_;
  HWND parent_ = nullptr;
};

}  // namespace vt::test
