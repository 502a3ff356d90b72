// The options dialog opened in-process on a device with a phone and an OMAP
// processor, so that every page is made and loads its values.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "../options/recording_host.h"
#include "pages/speed_table.h"

namespace vt::test {

// A processor whose speed callbacks are exact inverses of the tables, so that
// what a save stores reads back as the same speeds: the recording host's own
// answer a fixed index.
inline INT TableCodeToIndex(INT code) {
  for (int i = 0; i < kSpeedCount; ++i)
    if (ClockCodeTable[static_cast<size_t>(i)] == static_cast<DWORD>(code)) return i;
  return 0;
}
inline INT TableSpeedToIndex(INT mhz) {
  INT index = 0;
  for (int i = 0; i < kSpeedCount; ++i)
    if (SpeedTable[static_cast<size_t>(i)] <= static_cast<DWORD>(mhz)) index = i;
  return index;
}

class HostileDialogTest : public OptionsDialogTest {
 protected:
  void TearDown() override {
    OptionsDialogTest::TearDown();
    host_.reset();
  }

  // A fresh device with the phone library: store the values, then OpenAll.
  void FreshDevice() {
    if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
    dialog_ = nullptr;
    UseDevice(DeviceProfile{});
    PutFile("\\Windows\\ril.dll", "");
  }
  // Opens the dialog as the host does, with the host keeping these words.
  bool OpenAll(DWORD flags, DWORD flags2) {
    if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
    host_.reset();  // one host registered at a time
    ResetLibraryState();
    host_ = std::make_unique<RecordingHost>();
    host_->omap = 1;
    host_->storedFlags = flags;
    host_->storedFlags2 = flags2;
    gHostCallbacks.ClockCodeToIndex = &TableCodeToIndex;
    gHostCallbacks.SpeedToIndex = &TableSpeedToIndex;
    return Open() != nullptr;
  }
  void PressOk() { SendMessageW(dialog_, WM_COMMAND, IDOK, 0); }

  static std::u16string FieldText(HWND page, int id) {
    HWND field = GetDlgItem(page, id);
    std::u16string text(static_cast<size_t>(GetWindowTextLengthW(field)) + 1, u'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(field, text.data(), static_cast<int>(text.size()))));
    return text;
  }
  static std::vector<std::u16string> ListTexts(HWND page, int id) {
    std::vector<std::u16string> out;
    const LRESULT count = SendDlgItemMessageW(page, id, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      std::u16string text(static_cast<size_t>(SendDlgItemMessageW(page, id, LB_GETTEXTLEN, i, 0)) + 1, u'\0');
      text.resize(static_cast<size_t>(
          SendDlgItemMessageW(page, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
      out.push_back(std::move(text));
    }
    return out;
  }
  std::vector<std::u16string> BoxTexts() const {
    std::vector<std::u16string> texts;
    for (const RecordedBox& box : host_->boxes) texts.push_back(box.text);
    return texts;
  }

  std::unique_ptr<RecordingHost> host_;
};

}  // namespace vt::test
