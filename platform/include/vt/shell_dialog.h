// Shell dialog services: full-screen dialog initialisation and full-screen mode.
#pragma once
#include "user.h"

struct SHINITDLGINFO {
  DWORD dwMask;
  HWND hDlg;
  DWORD dwFlags;
};
using PSHINITDLGINFO = SHINITDLGINFO*;

inline constexpr DWORD SHIDIM_FLAGS = 0x0001;

inline constexpr DWORD SHIDIF_DONEBUTTON = 0x0001;
inline constexpr DWORD SHIDIF_SIZEDLG = 0x0002;
inline constexpr DWORD SHIDIF_SIZEDLGFULLSCREEN = 0x0004;
inline constexpr DWORD SHIDIF_SIPDOWN = 0x0008;
inline constexpr DWORD SHIDIF_FULLSCREENNOMENUBAR = 0x0010;
inline constexpr DWORD SHIDIF_EMPTYMENU = 0x0020;
inline constexpr DWORD SHIDIF_WANTSCROLLBAR = 0x0040;

inline constexpr DWORD SHFS_SHOWTASKBAR = 0x0001;
inline constexpr DWORD SHFS_HIDETASKBAR = 0x0002;
inline constexpr DWORD SHFS_SHOWSIPBUTTON = 0x0004;
inline constexpr DWORD SHFS_HIDESIPBUTTON = 0x0008;
inline constexpr DWORD SHFS_SHOWSTARTICON = 0x0010;
inline constexpr DWORD SHFS_HIDESTARTICON = 0x0020;

extern "C" {

// SHIDIF_SIZEDLGFULLSCREEN sizes the dialog to the whole screen,
// SHIDIF_SIZEDLG to the work area (the screen above the task bar);
// SHIDIF_DONEBUTTON gives the title bar its OK button, which sends IDOK.
BOOL SHInitDialog(PSHINITDLGINFO info);
// Recorded for the tools (vt/person.h notices); the screen itself is unchanged.
BOOL SHFullScreen(HWND window, DWORD state);

}  // extern "C"
