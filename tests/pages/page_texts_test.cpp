/*
 * Checks how captions and fonts are applied to a page's controls. Each test registers a
 * RecordingHost whose Language callback looks up translations only while languageSlot is set,
 * builds a real page from a template, and reads texts and fonts back from the controls. The slot
 * therefore has to be set before the call under test.
 */
#include <gtest/gtest.h>

#include "../options/recording_host.h"
#include "pages/page_texts.h"
#include "resources/page_templates.h"

namespace vt::test {
namespace {

BOOL PlainPageProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

class PageTextsTest : public OptionsDialogTest {
 protected:
  // The style of the copy is replaced so that the page can stand without a parent; the shared
  // template stays unchanged.
  HWND MakeTopLevelPage(const VtDialogTemplate& pageTemplate) {
    VtDialogTemplate popup = pageTemplate;
    popup.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
    page_ = CreateDialogIndirectParamW(nullptr, &popup, nullptr, PlainPageProc, 0);
    return page_;
  }
  void TearDown() override {
    if (page_) DestroyWindow(page_);
    OptionsDialogTest::TearDown();
  }
  static std::u16string Text(HWND page, int id) {
    WCHAR text[128] = {};
    GetDlgItemTextW(page, id, text, 128);
    return text;
  }
  HWND page_ = nullptr;
};

TEST_F(PageTextsTest, OnlyTranslatedControlsChange) {
  RecordingHost host;
  // Any nonzero value will do: the callback only tests the slot and never uses it as a module.
  host.languageSlot = reinterpret_cast<HMODULE>(1);
  // 30110 belongs to control 1001 and 30220 to 511. For other ids the callback hands back the
  // built-in text.
  host.translations = {{30110, u"Plugin anzeigen"}, {30220, u"WLAN"}, {99999, u"not in the table"}};
  HWND page = MakeTopLevelPage(kGeneralTemplate);
  ApplyLanguageTexts(page, kGeneralCaptions);
  EXPECT_EQ(Text(page, 1001), u"Plugin anzeigen");
  EXPECT_EQ(Text(page, 511), u"WLAN");
  EXPECT_EQ(Text(page, 1004), u"Bold Font");
  EXPECT_EQ(Text(page, 1038), u"OnTap:");
  host.languageSlot = nullptr;
}

TEST_F(PageTextsTest, TranslatePageDoesNothingWithoutTheLanguageLibrary) {
  RecordingHost host;
  host.translations = {{30310, u"Sperre"}};
  HWND page = MakeTopLevelPage(kToolsTemplate);
  LOGFONTW description{};
  description.lfHeight = -12;
  HFONT font = CreateFontIndirectW(&description);
  // A translation is ready but the slot is empty, so neither text nor font may change.
  TranslatePage(page, kToolsCaptions, font);
  EXPECT_EQ(Text(page, 1002), u"DeviceLock on WakeUp");
  EXPECT_NE(reinterpret_cast<HFONT>(SendDlgItemMessageW(page, 1002, WM_GETFONT, 0, 0)), font);

  host.languageSlot = reinterpret_cast<HMODULE>(1);
  TranslatePage(page, kToolsCaptions, font);
  EXPECT_EQ(Text(page, 1002), u"Sperre");
  // The font goes to exactly the table's controls.
  EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageW(page, 1002, WM_GETFONT, 0, 0)), font);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageW(page, 1072, WM_GETFONT, 0, 0)), font);
  EXPECT_NE(reinterpret_cast<HFONT>(SendDlgItemMessageW(page, 1006, WM_GETFONT, 0, 0)), font);
  host.languageSlot = nullptr;
  // The controls still hold the font without owning it, so the window goes first. Clearing page_
  // keeps TearDown from destroying it again.
  DestroyWindow(page);
  page_ = nullptr;
  DeleteObject(font);
}

}  // namespace
}  // namespace vt::test
