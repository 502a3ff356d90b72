// The options dialog frame (export 243): the host runs a dialog of its own
// template (tab control 1501, command 1) with OptionsDialogProc. Opening builds
// one tab per page; closing, by command 1 or by losing activation while no
// popup of the dialog is open, saves every page and the two options words.
#pragma once
#include "options/host_interface.h"
#include "vt/windows.h"

BOOL OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The steps of the procedure, each for one message.
BOOL OpenOptionsDialog(HWND dialog, LPARAM hostRecord);  // WM_INITDIALOG
void PaintOptionsHeader(HWND dialog);                    // WM_PAINT
void CloseOptionsDialog(HWND dialog);                    // command 1

// What opening and closing do for one page, in the order the dialog keeps.
// Opening decodes OmapClockSet for the Omap page first; each page is then
// made in the tab control with its tab and loaded (`phone`: the phone
// library loaded); closing saves each into the rebuilt options words.
void DecodeOmapClockSet();
HWND OpenPage(HWND tab, PageKind kind, bool phone);
void SavePage(HWND dialog, PageKind kind, DWORD& flags, DWORD& flags2);

// Controls of the host's own dialog template that the frame uses.
namespace OptionsDialogId {
inline constexpr int Tabs = 1501;
}  // namespace OptionsDialogId

// The header: LanguageString 30001 ("Today") in this format.
inline constexpr LPCWSTR kHeaderFormat = u"%s : Vantalo";
inline constexpr COLORREF kHeaderColor = RGB(0, 88, 152);
inline constexpr int kHeaderHeight = 23;  // times the vertical scale

// The dialog font's height for a device context's LOGPIXELSY: -(dpi / 8),
// rounded to the nearest.
constexpr LONG DialogFontHeight(int logPixelsY) { return -static_cast<LONG>(logPixelsY * 0.125 + 0.5); }
// The header's own font height without the dialog font: -17 * dpi / 144,
// truncated toward 0.
constexpr LONG HeaderFontHeight(int logPixelsY) { return -17 * logPixelsY / 144; }
