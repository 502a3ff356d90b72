// A device with a parent window that records what its controls tell it.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "vt/commctrl.h"
#include "vt/person.h"
#include "vt/windows.h"

namespace vt::test {

// What a parent heard: WM_COMMAND (id, code), WM_NOTIFY (id, code), WM_ACTIVATE (state).
struct Heard {
  HWND to;
  UINT message;
  int id;
  // For WM_ACTIVATE this is the state and id is 0. A WM_NOTIFY code arrives unsigned and is cast
  // to int, so the common controls' negative codes compare as negative numbers.
  int code;
  bool operator==(const Heard&) const = default;
};

// Being an inline function's static, this is one log for all the source files of the program. It
// outlives each test, so SetUp has to empty it.
inline std::vector<Heard>& HeardLog() {
  static std::vector<Heard> log;
  return log;
}

// The three recorded messages are answered with 0 and stop here; the rest get default handling.
inline LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: HeardLog().push_back({window, message, LOWORD(wParam), HIWORD(wParam)}); return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      HeardLog().push_back({window, message, static_cast<int>(header->idFrom), static_cast<int>(header->code)});
      return 0;
    }
    case WM_ACTIVATE: HeardLog().push_back({window, message, 0, LOWORD(wParam)}); return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class WmTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    HeardLog().clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = u"RecordingParent";
    RegisterClassW(&wc);
    parent_ = CreateWindowExW(0, u"RecordingParent", u"parent", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    PumpMessages();  // its first paint
    // Creating and painting the parent may itself be heard, so the log is emptied again and a test
    // starts with nothing in it.
    HeardLog().clear();
  }

  // WS_VISIBLE is always added, so a test that needs a hidden child calls CreateWindowExW itself.
  // For a child window the menu argument carries the control id, widened to pointer size before
  // the cast.
  HWND Child(const char16_t* className, DWORD style, int id, const char16_t* text = u"", int x = 0, int y = 0,
             int w = 100, int h = 100) {
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent_,
                           reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
  }

  static std::vector<Heard> Commands() {
    std::vector<Heard> out;
    for (const Heard& h : HeardLog())
      if (h.message == WM_COMMAND) out.push_back(h);
    return out;
  }
  // WM_COMMAND codes from one control, in order.
  static std::vector<int> CodesFrom(int id) {
    std::vector<int> out;
    for (const Heard& h : HeardLog())
      if (h.message == WM_COMMAND && h.id == id) out.push_back(h.code);
    return out;
  }

  static std::u16string Text(HWND window) {
    // Room for 511 characters and the terminator; longer text comes back cut.
    WCHAR buffer[512];
    GetWindowTextW(window, buffer, 512);
    return buffer;
  }

  HWND parent_ = nullptr;
};

}  // namespace vt::test
