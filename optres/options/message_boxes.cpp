#include "options/message_boxes.h"

#include <array>
#include <cstdarg>

#include "options/host_interface.h"
#include "options/language_text.h"

int ShowMessageBox(HWND owner, LPCWSTR text, UINT type) {
  // Restore rather than clear: a host call that may show windows can already
  // hold the flag around this box.
  int wasOpen = gDialog.popupOpen;
  gDialog.popupOpen = 1;
  int answer = MessageBoxW(owner, text, kMessageCaption, type);
  gDialog.popupOpen = wasOpen;
  return answer;
}

int ShowNotice(HWND owner, const DialogText& text) {
  return ShowMessageBox(owner, LanguageText(text), kNoticeStyle);
}

int ShowFormattedNotice(HWND owner, DialogText text, ...) {
  std::array<WCHAR, 1024> formatted{};
  va_list args;
  va_start(args, text);
  StringCchVPrintfW(formatted.data(), formatted.size(), LanguageFormat(text), args);
  va_end(args);
  return ShowMessageBox(owner, formatted.data(), kNoticeStyle);
}

int AskQuestion(HWND owner, const DialogText& text, UINT type) {
  return ShowMessageBox(owner, LanguageText(text), type);
}
