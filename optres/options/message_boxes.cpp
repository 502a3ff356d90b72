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

int ShowNotice(HWND owner, INT id, LPCWSTR builtIn) {
  return ShowMessageBox(owner, LanguageText(id, builtIn), kNoticeStyle);
}

int ShowFormattedNotice(HWND owner, INT id, LPCWSTR builtIn, ...) {
  std::array<WCHAR, 1024> text{};
  va_list args;
  va_start(args, builtIn);
  StringCchVPrintfW(text.data(), text.size(), LanguageFormat(id, builtIn), args);
  va_end(args);
  return ShowMessageBox(owner, text.data(), kNoticeStyle);
}

int AskQuestion(HWND owner, INT id, LPCWSTR builtIn, UINT type) {
  return ShowMessageBox(owner, LanguageText(id, builtIn), type);
}
