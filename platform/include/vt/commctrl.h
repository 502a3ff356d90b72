// Common controls of the device: the tab control and what every common
// control shares (CCM_ messages, WM_NOTIFY headers).
#pragma once
#include "user.h"

// Declares the messages, styles and structures through which a program drives a tab control and
// hears back from it. Requests go to the control as CCM_ or TCM_ messages, with TCITEMW carrying
// one tab's data. Answers to user actions reach the parent in WM_NOTIFY, whose lParam points to an
// NMHDR, so a handler checks code before anything else.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
using LPNMHDR = NMHDR*;

inline constexpr UINT NM_FIRST = 0u;
// Codes count down from zero in unsigned arithmetic, so this wraps to 0xFFFFFFFE; compare it as a
// UINT, since a 64-bit signed -2 would not match.
inline constexpr UINT NM_CLICK = NM_FIRST - 2u;

inline constexpr UINT CCM_FIRST = 0x2000;
inline constexpr UINT CCM_SETVERSION = CCM_FIRST + 0x7;
inline constexpr UINT CCM_GETVERSION = CCM_FIRST + 0x8;

// ---- Tab control ------------------------------------------------------------
inline constexpr const WCHAR* WC_TABCONTROLW = u"SysTabControl32";
inline constexpr const WCHAR* WC_TABCONTROL = WC_TABCONTROLW;

// Zero sets no bit, so a test with & can never detect it.
inline constexpr DWORD TCS_TABS = 0x0000;
inline constexpr DWORD TCS_BOTTOM = 0x0002;
inline constexpr DWORD TCS_MULTILINE = 0x0200;
inline constexpr DWORD TCS_FIXEDWIDTH = 0x0400;
inline constexpr DWORD TCS_FOCUSNEVER = 0x8000;

inline constexpr UINT TCIF_TEXT = 0x0001;
inline constexpr UINT TCIF_IMAGE = 0x0002;
inline constexpr UINT TCIF_PARAM = 0x0008;
inline constexpr UINT TCIF_STATE = 0x0010;

// mask holds the TCIF_ bits that say which fields take part in a call. To read a caption, pszText
// must point to the caller's buffer and cchTextMax give its size in characters.
struct TCITEMW {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
using LPTCITEMW = TCITEMW*;
using TCITEM = TCITEMW;

inline constexpr UINT TCM_FIRST = 0x1300;
inline constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
inline constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
inline constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
inline constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
inline constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
inline constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
inline constexpr UINT TCM_HITTEST = TCM_FIRST + 13;
inline constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
inline constexpr UINT TCM_SETITEMSIZE = TCM_FIRST + 41;
inline constexpr UINT TCM_GETROWCOUNT = TCM_FIRST + 44;
inline constexpr UINT TCM_GETCURFOCUS = TCM_FIRST + 47;
inline constexpr UINT TCM_SETCURFOCUS = TCM_FIRST + 48;
inline constexpr UINT TCM_GETITEMW = TCM_FIRST + 60;
inline constexpr UINT TCM_SETITEMW = TCM_FIRST + 61;
inline constexpr UINT TCM_INSERTITEMW = TCM_FIRST + 62;
inline constexpr UINT TCM_GETITEM = TCM_GETITEMW;
inline constexpr UINT TCM_SETITEM = TCM_SETITEMW;
inline constexpr UINT TCM_INSERTITEM = TCM_INSERTITEMW;

// Wraps to 0xFFFFFDDA, which is -550 as a signed 32-bit value.
inline constexpr UINT TCN_FIRST = 0u - 550u;
inline constexpr UINT TCN_KEYDOWN = TCN_FIRST - 0u;
inline constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1u;    // -551
inline constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2u;  // -552: a nonzero answer keeps the old tab

