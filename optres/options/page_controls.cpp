/*
 * Wraps dialog-item messages so that callers need only a page window and a control identifier.
 * Nothing is cached: the controls hold the state, and a read asks them anew. The text readers size
 * a buffer first, then trim it to what was copied.
 */
#include "options/page_controls.h"

#include <algorithm>

LRESULT SendToControl(HWND page, int control, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendDlgItemMessageW(page, control, message, wParam, lParam);
}

bool IsChecked(HWND page, int control) { return SendToControl(page, control, BM_GETCHECK) == BST_CHECKED; }

bool IsCheckedOrIndeterminate(HWND page, int control) {
  return SendToControl(page, control, BM_GETCHECK) != BST_UNCHECKED;
}

void Check(HWND page, int control) { SendToControl(page, control, BM_SETCHECK, BST_CHECKED); }

void Uncheck(HWND page, int control) { SendToControl(page, control, BM_SETCHECK, BST_UNCHECKED); }

// Tests the style bit because IsWindowVisible would also ask the parents and answer false on a
// page not yet shown.
bool IsVisible(HWND page, int control) {
  HWND window = GetDlgItem(page, control);
  return window && (static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & WS_VISIBLE) != 0;
}

void Show(HWND page, int control, bool show) {
  if (HWND window = GetDlgItem(page, control)) ShowWindow(window, show ? SW_SHOW : SW_HIDE);
}

void Show(HWND page, std::span<const int> controls, bool show) {
  for (int control : controls) Show(page, control, show);
}

void Show(HWND page, std::initializer_list<int> controls, bool show) {
  for (int control : controls) Show(page, control, show);
}

std::u16string ControlText(HWND page, int control) {
  HWND window = GetDlgItem(page, control);
  int length = window ? GetWindowTextLengthW(window) : 0;
  if (length <= 0) return {};
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  // GetWindowTextLengthW may report more than the text holds, so the copied count decides the
  // final size: 8 reported and 5 copied gives 5 characters.
  int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::clamp(got, 0, length)));
  return text;
}

std::u16string ControlText(HWND page, int control, int maxChars) {
  // A negative maxChars counts as 0, leaving room for the terminator alone; 10 gives a buffer of
  // 11.
  std::u16string text(static_cast<size_t>(std::max(maxChars, 0)) + 1, u'\0');
  UINT got = GetDlgItemTextW(page, control, text.data(), static_cast<int>(text.size()));
  text.resize(std::min<size_t>(got, text.size() - 1));
  return text;
}

std::optional<UINT> FieldNumber(HWND page, int control) {
  // GetDlgItemInt returns 0 both for a failure and for a typed 0; this flag tells them apart.
  BOOL translated = FALSE;
  UINT value = GetDlgItemInt(page, control, &translated, FALSE);
  if (!translated) return std::nullopt;
  return value;
}

std::optional<std::u16string> ListEntryText(HWND page, int list, int index) {
  // LB_GETTEXT takes no buffer size, so the length must be asked first; LB_ERR is negative and
  // means no such entry.
  LRESULT length = SendToControl(page, list, LB_GETTEXTLEN, static_cast<WPARAM>(index));
  if (length < 0) return std::nullopt;
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  LRESULT got =
      SendToControl(page, list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  if (got < 0) return std::nullopt;
  text.resize(static_cast<size_t>(std::min(got, length)));
  return text;
}

void AddComboEntry(HWND page, int combo, LPCWSTR text) {
  SendToControl(page, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

void SelectComboEntry(HWND page, int combo, int position) {
  SendToControl(page, combo, CB_SETCURSEL, static_cast<WPARAM>(position));
}
