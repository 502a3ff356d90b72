// Message boxes of the options dialog and its pages. All have the caption
// "Vantalo"; while one is open the popup-open flag keeps the dialog from
// closing when the box takes activation away from it.
#pragma once
#include "options/dialog_texts.h"
#include "vt/windows.h"

inline constexpr LPCWSTR kMessageCaption = u"Vantalo";
inline constexpr UINT kNoticeStyle = MB_OK | MB_SETFOREGROUND | MB_TOPMOST;

// Shows text as it stands; returns the button pressed.
int ShowMessageBox(HWND owner, LPCWSTR text, UINT type);

// A notice (OK, foreground, topmost) with LanguageText(text).
int ShowNotice(HWND owner, const DialogText& text);

// A notice whose text is LanguageFormat(text) formatted with the arguments
// into 1024 characters (a longer result is cut). The text comes by value:
// va_start must not follow a reference.
int ShowFormattedNotice(HWND owner, DialogText text, ...);

// A question with LanguageText(text) and the buttons of type (MB_YESNO,
// MB_OKCANCEL); questions are not topmost.
int AskQuestion(HWND owner, const DialogText& text, UINT type);
