/*
 * Each helper turns its text entry into a translated string and ends in ShowMessageBox, which runs
 * MessageBoxW inside WhilePopupOpen.
 */
#include "options/message_boxes.h"

#include <array>
#include <cstdarg>

#include "options/host_interface.h"
#include "options/language_text.h"

int ShowMessageBox(HWND owner, LPCWSTR text, UINT type) {
  return WhilePopupOpen([&] { return MessageBoxW(owner, text, kMessageCaption, type); });
}

int ShowNotice(HWND owner, const DialogText& text) {
  return ShowMessageBox(owner, LanguageText(text), kNoticeStyle);
}

int ShowFormattedNotice(HWND owner, DialogText text, ...) {
  // The size counts the terminator, so at most 1023 characters are shown; a longer result arrives
  // cut but still terminated.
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
