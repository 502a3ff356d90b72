// A dialog opened by the recording host with chosen options words, and the
// state of one page's controls as the page itself reads them.
#pragma once
#include <memory>
#include <string>

#include "../options/recording_host.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"

namespace vt::test {

class PageTest : public OptionsDialogTest {
 protected:
  void TearDown() override {
    OptionsDialogTest::TearDown();
    host_.reset();
  }

  // Opens the dialog as the host would with these stored words.
  HWND OpenWith(DWORD flags, DWORD flags2, PageKind kind) {
    if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
    host_.reset();
    ResetLibraryState();
    host_ = std::make_unique<RecordingHost>();
    host_->storedFlags = flags;
    host_->storedFlags2 = flags2;
    EXPECT_TRUE(Open());
    page_ = PageWindow(kind);
    EXPECT_TRUE(page_);
    return page_;
  }
  void GivePhone() { PutFile("\\Windows\\ril.dll", ""); }

  bool Checked(int id) const { return SendDlgItemMessageW(page_, id, BM_GETCHECK, 0, 0) != 0; }
  void SetChecked(int id, bool on) { SendDlgItemMessageW(page_, id, BM_SETCHECK, on ? BST_CHECKED : 0, 0); }
  // The control's own visibility flag: the page may not be on the screen.
  bool Shown(int id) const {
    return (static_cast<DWORD>(GetWindowLongW(GetDlgItem(page_, id), GWL_STYLE)) & WS_VISIBLE) != 0;
  }
  std::u16string Text(int id) const {
    WCHAR text[1100] = {};
    GetDlgItemTextW(page_, id, text, 1100);
    return text;
  }
  void SetText(int id, const std::u16string& text) { SetDlgItemTextW(page_, id, text.c_str()); }

  static std::u16string Setting(LPCWSTR name) {
    std::u16string value;
    return ReadSettingString(name, value) ? value : u"<missing>";
  }
  static DWORD SettingDword(LPCWSTR name, DWORD missing = 0xDEADBEEF) {
    DWORD value = missing;
    return ReadSettingDword(name, value) ? value : missing;
  }
  static DWORD Dword(HKEY root, LPCWSTR key, LPCWSTR name, DWORD missing = 0xDEADBEEF) {
    DWORD value = missing;
    return ReadRegistryDword(root, key, name, value) ? value : missing;
  }

  std::unique_ptr<RecordingHost> host_;
  HWND page_ = nullptr;
};

}  // namespace vt::test
