// A host plug-in of the tests' own for the options dialog: it registers
// HostState and HostCallbacks, records every callback, keeps Flags and Flags2
// itself, and answers and records message boxes. Shared by tests/options and
// tests/pages.
#pragma once
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "options/host_interface.h"
#include "options/dialog.h"
#include "theme/display_scale.h"
#include "vt/commctrl.h"
#include "vt/device.h"
#include "vt/person.h"
#include "vt/windows.h"

namespace vt::test {

struct RecordedBox {
  HWND owner;
  std::u16string text;
  std::u16string caption;
  UINT type;
  int popupOpenWhileShown;
};

class RecordingHost {
 public:
  // What the host keeps and how its callbacks answer.
  DWORD storedFlags = 0;
  DWORD storedFlags2 = 0;
  bool failRead[2] = {false, false};
  bool failWrite[2] = {false, false};
  INT omap = 0;
  INT screenSaver = 0;
  std::map<INT, std::u16string> translations;  // used only while the language slot holds a handle

  // The host's storage behind HostState.
  HMODULE languageSlot = nullptr;
  INT omapPresent = -1, shift = 0, optionsWritten = 0, importDone = 0, clear6 = 7, clear7 = 7, dialogOpen = 0;
  WCHAR reserved[4] = {};

  std::vector<std::string> calls;
  std::vector<RecordedBox> boxes;

  RecordingHost() {
    current = this;
    EXPECT_EQ(Register(&SetHostState, &SetHostCallbacks), 2);
    SetMessageBoxHandler([this](const MessageBoxRequest& request) {
      boxes.push_back({request.owner, request.text, request.caption, request.type, gDialog.popupOpen});
      calls.push_back("MessageBox");
      return FirstButton(request.type);
    });
  }
  ~RecordingHost() {
    SetMessageBoxHandler({});
    current = nullptr;
  }

  // The calls of one kind, in order ("Read(0)", "Write(1,0x00000000)", ...).
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& call : calls)
      if (call.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
  }

  static std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
  }

  // Registers through a pair of exports (the static library's or those a
  // loaded library gives by ordinal); returns the sum of their results.
  INT Register(decltype(&SetHostState) setHostState, decltype(&SetHostCallbacks) setHostCallbacks) {
    return setHostState(&languageSlot, &omapPresent, &shift, &optionsWritten, &importDone, &clear6, &clear7,
                        reserved, &dialogOpen) +
           setHostCallbacks(&Read, &Write, &Notify, &Language, &Saver, &IsOmap, &CodeToIndex, &Original,
                            &SpeedIndex, &Current, &SetSpeed, &Reserved);
  }

  static inline RecordingHost* current = nullptr;

 private:
  static INT Read(DWORD* word, INT selector) {
    current->calls.push_back("Read(" + std::to_string(selector) + ")");
    if (current->failRead[selector]) return 1;
    *word = selector == 0 ? current->storedFlags : current->storedFlags2;
    return 0;
  }
  static INT Write(DWORD word, INT zero, INT selector) {
    current->calls.push_back("Write(" + std::to_string(selector) + "," + Hex(word) + ")");
    if (current->failWrite[selector]) return 1;
    (selector == 0 ? current->storedFlags : current->storedFlags2) = word;
    return 0;
  }
  static INT Notify() {
    current->calls.push_back("Notify");
    return 0;
  }
  static LPCWSTR Language(INT id, LPCWSTR builtIn) {
    static std::u16string text;
    if (current->languageSlot) {
      auto found = current->translations.find(id);
      if (found != current->translations.end()) {
        text = found->second;
        return text.c_str();
      }
    }
    return builtIn;
  }
  static INT Saver(LPCWSTR*) {
    current->calls.push_back("ScreenSaverAvailable");
    return current->screenSaver;
  }
  static INT IsOmap() {
    current->calls.push_back("IsOmapProcessor");
    return current->omap;
  }
  static INT CodeToIndex(INT code) {
    current->calls.push_back("ClockCodeToIndex(" + std::to_string(code) + ")");
    return code % 45;
  }
  static INT Original() { return 195; }
  static INT SpeedIndex(INT) { return 0; }
  static INT Current(INT) { return 195; }
  static INT SetSpeed(HWND, INT, INT, INT) { return 0; }
  static LONG_PTR Reserved() { return 0; }
};

// The host's own dialog: a tab control 1501 and the OK command 1.
inline constexpr VtDialogItem kHostDialogItems[] = {
    {WC_TABCONTROLW, nullptr, 1501, WS_VISIBLE, 0, 0, 160, 180},
    {u"button", u"OK", 1, BS_PUSHBUTTON | WS_VISIBLE, 0, 0, 10, 10},
};
inline constexpr VtDialogTemplate kHostDialog = {WS_POPUP | WS_VISIBLE, 0, 0, 160, 200, nullptr, u"Tahoma", 8,
                                                 kHostDialogItems};

// A device per test, the display scale of its screen, and the host above.
class OptionsDialogTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ResetLibraryState();
  }
  void UseDevice(const DeviceProfile& profile) {
    UseProfile(profile);
    ResetLibraryState();
  }
  static void ResetLibraryState() {
    gDialog = OptionsDialogState{};
    ComputeDisplayScale();
  }

  // Opens the dialog as the host does (modeless, so that the test drives it).
  HWND Open(LPARAM hostRecord = 0) {
    dialog_ = CreateDialogIndirectParamW(nullptr, &kHostDialog, nullptr, OptionsDialogProc, hostRecord);
    return dialog_;
  }
  void TearDown() override {
    if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
    DeviceTest::TearDown();
  }

  HWND Tab() const { return GetDlgItem(dialog_, 1501); }

  std::vector<std::u16string> TabTitles() const {
    std::vector<std::u16string> titles;
    int count = static_cast<int>(SendMessageW(Tab(), TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      WCHAR text[64] = {};
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = 64;
      SendMessageW(Tab(), TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
      titles.emplace_back(text);
    }
    return titles;
  }

  HWND dialog_ = nullptr;
};

}  // namespace vt::test
