// A page's controls by identifier, as every page and the visibility rules
// read and set them. A control the page does not have reads as unchecked,
// hidden or empty, and setting it does nothing.
#pragma once
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

#include "vt/windows.h"

LRESULT SendToControl(HWND page, int control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Check boxes and radio buttons. The two readers differ only for a box in the
// indeterminate state (BST_INDETERMINATE): IsChecked takes it as unchecked,
// IsCheckedOrIndeterminate as checked.
bool IsChecked(HWND page, int control);
bool IsCheckedOrIndeterminate(HWND page, int control);
// BM_SETCHECK alone: the control's visibility rule is not applied.
void Check(HWND page, int control);
void Uncheck(HWND page, int control);

// The control's own WS_VISIBLE, whatever its page's: the rules run while the
// pages are loaded, before the dialog is on the screen.
bool IsVisible(HWND page, int control);
void Show(HWND page, int control, bool show = true);
void Show(HWND page, std::span<const int> controls, bool show);
void Show(HWND page, std::initializer_list<int> controls, bool show);

// The control's whole text.
std::u16string ControlText(HWND page, int control);
// Its first maxChars characters at most.
std::u16string ControlText(HWND page, int control, int maxChars);
// The text as an unsigned decimal number (GetDlgItemInt); none when it holds no such number.
std::optional<UINT> FieldNumber(HWND page, int control);

// An entry of a list box; none when the list has no such entry.
std::optional<std::u16string> ListEntryText(HWND page, int list, int index);

// Combo boxes.
void AddComboEntry(HWND page, int combo, LPCWSTR text);
void SelectComboEntry(HWND page, int combo, int position);
