// Closing the options dialog: every page saved in tab order into the registry
// and into the two rebuilt options words, which the host stores.
#include <cstring>

#include "pages/call_times.h"
#include "pages/cell_broadcast.h"
#include "pages/general.h"
#include "options/host_interface.h"
#include "options/message_boxes.h"
#include "options/dialog.h"
#include "options/page_controls.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"
#include "pages/tools.h"
#include "pages/omap_apps.h"
#include "pages/omap.h"
#include "pages/tray.h"
#include "resources/omap_apps_controls.h"

namespace {

void ReportWriteFailure(HWND dialog) { ShowNotice(dialog, TextOf(60060)); }

// The word written for Flags always differs from the stored one in bit 0, so
// that the host sees every write as a change.
void WriteFlags(HWND dialog, DWORD flags) {
  DWORD stored = 0;
  if (gHostCallbacks.ReadOptionsWord(&stored, kSelectorFlags) != 0) stored = gDialog.flags;
  if ((stored & FlagsBit::ChangeMark) == 0) flags |= FlagsBit::ChangeMark;
  if (gHostCallbacks.WriteOptionsWord(flags, 0, kSelectorFlags) != 0) ReportWriteFailure(dialog);
}

void SavePages(HWND dialog) {
  DWORD flags = gDialog.flags & kFlagsKeptMask;
  DWORD flags2 = gDialog.flags2 & kFlags2KeptMask;
  for (PageKind kind : {PageKind::General, PageKind::Tools, PageKind::Omap, PageKind::OmapApps, PageKind::CallTimes,
                        PageKind::TrayLaunch})
    SavePage(dialog, kind, flags, flags2);

  *gHostState.optionsWritten = 1;
  if (gHostCallbacks.WriteOptionsWord(flags2, 0, kSelectorFlags2) != 0) ReportWriteFailure(dialog);

  if (gDialog.hostRecord)
    std::memcpy(gDialog.hostRecord + kHostRecordFlagsOffset, &flags, sizeof flags);
  else
    WriteFlags(dialog, flags);
}

// After an import nothing of the pages is saved: the stored Flags only gets
// its change mark inverted and the open request cleared.
void RewriteChangeMark(HWND dialog) {
  *gHostState.optionsWritten = 1;
  DWORD stored = 0;
  if (gHostCallbacks.ReadOptionsWord(&stored, kSelectorFlags) != 0) return;
  stored &= ~FlagsBit::OpenOptionsRequest;
  stored ^= FlagsBit::ChangeMark;
  if (gHostCallbacks.WriteOptionsWord(stored, 0, kSelectorFlags) != 0) ReportWriteFailure(dialog);
}

}  // namespace

void SavePage(HWND dialog, PageKind kind, DWORD& flags, DWORD& flags2) {
  HWND page = PageWindow(kind);
  switch (kind) {
    case PageKind::General: SaveGeneralPage(page, &flags, &flags2); break;
    case PageKind::Tools: SaveToolsPage(page, &flags, &flags2); break;
    // The Omap pages exist with an OMAP processor only; the others are saved
    // whether they exist or not, as the device does.
    case PageKind::Omap:
      if (page) SaveOmapPage(dialog, page, &flags, &flags2);
      break;
    case PageKind::OmapApps:
      if (!page) break;
      if (IsCheckedOrIndeterminate(page, OmapAppsId::AppOverclocking))
        flags2 |= Flags2Bit::AppOverclocking;
      else
        flags2 &= ~Flags2Bit::AppOverclocking;
      SaveOmapAppsPage(dialog, page);
      break;
    case PageKind::CallTimes: SaveCallTimesPage(page, &flags, &flags2); break;
    case PageKind::TrayLaunch: SaveTrayLaunchPage(dialog, page, &flags); break;
    case PageKind::About: break;
  }
}

void CloseOptionsDialog(HWND dialog) {
  gDialog.cellBroadcastChanged = 0;
  if (gDialog.saveOnClose == 1)
    SavePages(dialog);
  else
    RewriteChangeMark(dialog);

  FlushTodayItemKey();
  gDialog.dialogInitialised = 0;
  FreeSpeedTexts();
  FreeCallTimesTexts();
  gDialog.popupOpen = 0;
  *gHostState.dialogOpen = 0;
  *gHostState.closeClear7 = 0;
  *gHostState.closeClear6 = 0;
  EndDialog(dialog, 1);
  if (gDialog.cellBroadcastChanged) OpenCellBroadcastSettings();
  if (gDialog.dialogFont) {
    DeleteObject(gDialog.dialogFont);
    gDialog.dialogFont = nullptr;
  }
  gDialog.repaintPending = 1;
}
