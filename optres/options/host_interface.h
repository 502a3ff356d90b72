// What the host plug-in registers for the options dialog (exports 241 and 242)
// and the dialog's library-wide state. Everything here belongs to the host
// plug-in's user-interface thread; only one options dialog is open at a time,
// so nothing is locked.
#pragma once
#include "vt/windows.h"

// Nine pointers into the host plug-in's own storage, in the argument order of
// SetHostState. The dialog and its pages use them without checking: they are
// valid from SetHostState until the host frees the library.
struct HostState {
  HMODULE* languageLibrary;  // 1: "VTLanguage.dll" once loaded (null: built-in texts only); never freed here
  INT* omapPresent;          // 2: result of IsOmapProcessor, stored while the tabs are built
  INT* generalShift;         // 3: read at opening; non-zero moves the General page up by 18*sy
  INT* optionsWritten;       // 4: set to 1 just before the options words are written on closing
  INT* importDone;           // 5: set to 1 by ReadBackupFile once it has read a whole file
  INT* closeClear6;          // 6: set to 0 when the dialog closes
  INT* closeClear7;          // 7: set to 0 when the dialog closes
  WCHAR* reservedText;       // 8: stored, never read
  INT* dialogOpen;           // 9: 1 from WM_INITDIALOG until the dialog closes
};

// The host plug-in's twelve functions, in the argument order of SetHostCallbacks.
// Results of 0 mean success for the two options-word entries only.
using ReadOptionsWordProc = INT (*)(DWORD* word, INT selector);            // 0 = Flags, 1 = Flags2; 0 on success
using WriteOptionsWordProc = INT (*)(DWORD word, INT zero, INT selector);  // 0 on success
using NotifyOptionsOpeningProc = INT (*)();                                // result not used
// With a non-null built-in text never null; with null, null means "keep the
// template caption". The text stays valid until the next call.
using LanguageStringProc = LPCWSTR (*)(INT id, LPCWSTR builtIn);
using ScreenSaverAvailableProc = INT (*)(LPCWSTR* path);  // address of a variable holding the saver's path
using IsOmapProcessorProc = INT (*)();                    // exactly 1 creates the Omap pages
using ClockCodeToIndexProc = INT (*)(INT clockCode);      // 7-bit code -> speed index 0..44
using ReadOriginalSpeedProc = INT (*)();                  // MHz
using SpeedToIndexProc = INT (*)(INT mhz);                // speed index 0..44
using CurrentSpeedProc = INT (*)(INT one);                // MHz; called with 1
using SetProcessorSpeedProc = INT (*)(HWND page, INT speedIndex, INT one, INT alsoOne);  // may show windows
using ReservedHostProc = FARPROC;                          // stored, never called

struct HostCallbacks {
  ReadOptionsWordProc ReadOptionsWord;             // 1
  WriteOptionsWordProc WriteOptionsWord;           // 2
  NotifyOptionsOpeningProc NotifyOptionsOpening;   // 3
  LanguageStringProc LanguageString;               // 4
  ScreenSaverAvailableProc ScreenSaverAvailable;   // 5
  IsOmapProcessorProc IsOmapProcessor;             // 6
  ClockCodeToIndexProc ClockCodeToIndex;           // 7
  ReadOriginalSpeedProc ReadOriginalSpeed;         // 8
  SpeedToIndexProc SpeedToIndex;                   // 9
  CurrentSpeedProc CurrentSpeed;                   // 10
  SetProcessorSpeedProc SetProcessorSpeed;         // 11
  ReservedHostProc reserved12;                     // 12
};

// Export 241. Any null argument: returns 0 and keeps what was registered
// before. Otherwise stores all nine, sets the save-on-close flag to 1 (the only
// place besides the initial state that does) and returns 1.
INT SetHostState(HMODULE* languageLibrary, INT* omapPresent, INT* generalShift, INT* optionsWritten,
                 INT* importDone, INT* closeClear6, INT* closeClear7, WCHAR* reservedText, INT* dialogOpen);

// Export 242. Any null entry: returns 0 and keeps what was registered before.
INT SetHostCallbacks(ReadOptionsWordProc readOptionsWord, WriteOptionsWordProc writeOptionsWord,
                     NotifyOptionsOpeningProc notifyOptionsOpening, LanguageStringProc languageString,
                     ScreenSaverAvailableProc screenSaverAvailable, IsOmapProcessorProc isOmapProcessor,
                     ClockCodeToIndexProc clockCodeToIndex, ReadOriginalSpeedProc readOriginalSpeed,
                     SpeedToIndexProc speedToIndex, CurrentSpeedProc currentSpeed,
                     SetProcessorSpeedProc setProcessorSpeed, ReservedHostProc reserved12);

// What was registered last; all null until the first successful call.
extern HostState gHostState;
extern HostCallbacks gHostCallbacks;

// Kinds of option page, in the order their tabs are created.
enum class PageKind : int { General, Tools, Omap, OmapApps, CallTimes, TrayLaunch, About };
inline constexpr int kPageKindCount = 7;
inline constexpr int kPageSlotCount = 9;

// Tabs are numbered from 0 in creation order; a page's tab index is also its
// slot. A kind whose tab was not created has tab index -1 and no window.
struct PageTable {
  HWND slots[kPageSlotCount] = {};  // empty; emptied again at every opening
  int lastTab = -1;                 // -1: no tab yet, so the first tab gets 0
  int tabOf[kPageKindCount] = {-1, -1, -1, -1, -1, -1, -1};
};

// The options dialog's library-wide state. It survives between openings.
struct OptionsDialogState {
  DWORD flags = 0;                  // Flags as read when the dialog opened
  DWORD flags2 = 0;                 // Flags2 as read when the dialog opened (0 when unreadable)
  BYTE* hostRecord = nullptr;       // creation parameter; its 32-bit word at byte 84 is Flags; none at first
  int dialogInitialised = 0;        // 1 from WM_INITDIALOG until closing; guards the closing path
  int popupOpen = 0;                // 1 while a message box, file browser or window-showing host call is up
  int saveOnClose = 1;              // 1: closing saves the pages; 0 after a successful import
  int themeChanged = 0;             // the theme path may have changed
  int screenSaver = 0;              // result of ScreenSaverAvailable, for the visibility rules
  int repaintPending = 1;           // 1: the next WM_NOTIFY paints the header once; set again at closing
  int cellBroadcastChanged = 0;     // reset to 0 at the start of every closing
  HFONT dialogFont = nullptr;       // made for Chinese, Japanese and Korean device languages only
  BYTE setSpeedIndex = 0;           // decoded from OmapClockSet at every opening
  BYTE originalSpeedIndex = 0;      // decoded from OmapClockSet at every opening
  PageTable pages;
};

extern OptionsDialogState gDialog;

// Runs show, which opens a popup that takes activation from the dialog, with
// the popup-open flag set; then restores the flag rather than clearing it, as
// a host call that may show windows can already hold it around the popup.
template <typename Show>
auto WhilePopupOpen(Show&& show) {
  const int wasOpen = gDialog.popupOpen;
  gDialog.popupOpen = 1;
  auto result = show();
  gDialog.popupOpen = wasOpen;
  return result;
}

// The page window of a kind, or null when its tab was not created.
inline HWND PageWindow(PageKind kind) {
  int tab = gDialog.pages.tabOf[static_cast<int>(kind)];
  return tab >= 0 && tab < kPageSlotCount ? gDialog.pages.slots[tab] : nullptr;
}

// Host options record: Flags lives in its 32-bit word at byte offset 84.
inline constexpr size_t kHostRecordFlagsOffset = 84;
