#include "options/dialog.h"

#include <cstring>

#include "pages/call_times.h"
#include "pages/general.h"
#include "options/host_interface.h"
#include "options/language_text.h"
#include "options/message_boxes.h"
#include "options/page_controls.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"
#include "pages/tools.h"
#include "pages/about.h"
#include "pages/omap_apps.h"
#include "pages/omap.h"
#include "pages/option_page.h"
#include "pages/tray.h"
#include "resources/general_controls.h"
#include "resources/page_templates.h"
#include "theme/display_scale.h"
#include "vt/commctrl.h"

// 1 after opening failed to read Flags, until that dialog is closed: such a
// dialog has no tabs and must write nothing. 0 when the library is loaded.
static int gOpenFailed = 0;

namespace {

constexpr DWORD kShellDialogFlags =
    SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN | SHIDIF_EMPTYMENU;
static_assert(kShellDialogFlags == 0x2D);
constexpr WPARAM kTabLookVersion = 0x20E;

// Primary languages that get the dialog font.
constexpr WORD kLangChinese = 0x04;
constexpr WORD kLangJapanese = 0x11;
constexpr WORD kLangKorean = 0x12;

bool DeviceLanguageIsCjk() {
  WORD primary = static_cast<WORD>(GetUserDefaultLCID() & 0x3FF);
  return primary == kLangChinese || primary == kLangJapanese || primary == kLangKorean;
}

// Adds a tab with the next index and creates its page; returns the page.
HWND CreateTab(HWND tab, PageKind kind, LPCWSTR title, WORD templateId) {
  PageTable& pages = gDialog.pages;
  if (pages.lastTab + 1 >= kPageSlotCount) return nullptr;
  int index = ++pages.lastTab;
  // The tab control copies the title: a LanguageString text need not outlive the call.
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPWSTR>(title);
  SendMessageW(tab, TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  pages.tabOf[static_cast<int>(kind)] = index;
  HWND page = CreateDialogIndirectParamW(nullptr, FindPageTemplate(templateId), tab, OptionPageProc, 0);
  pages.slots[index] = page;
  return page;
}

// The dialog font, for CJK device languages only: the General page's font with
// normal weight and a height fitted to the device's dots per inch.
HFONT MakeDialogFont(HWND generalPage) {
  auto pageFont = reinterpret_cast<HFONT>(SendToControl(generalPage, GeneralId::ShowPlugin, WM_GETFONT));
  LOGFONTW description{};
  if (!pageFont || GetObjectW(pageFont, sizeof description, &description) != sizeof description) return nullptr;
  description.lfWeight = FW_NORMAL;
  HDC dc = GetDC(generalPage);
  description.lfHeight = DialogFontHeight(GetDeviceCaps(dc, LOGPIXELSY));
  ReleaseDC(generalPage, dc);
  return CreateFontIndirectW(&description);
}

// The tabs in the order the dialog makes them; the Omap pages only with an
// OMAP processor and the CallTimes page only with the phone library.
void CreateTabs(HWND tab) {
  // Only whether the phone library loads matters; it is freed before opening ends.
  HMODULE phoneLibrary = LoadLibraryW(u"ril.dll");
  const bool phone = phoneLibrary != nullptr;
  OpenPage(tab, PageKind::General, phone);
  OpenPage(tab, PageKind::Tools, phone);
  INT omap = gHostCallbacks.IsOmapProcessor();
  *gHostState.omapPresent = omap;
  if (omap == 1) {
    OpenPage(tab, PageKind::Omap, phone);
    OpenPage(tab, PageKind::OmapApps, phone);
  }
  if (phone) OpenPage(tab, PageKind::CallTimes, phone);
  OpenPage(tab, PageKind::TrayLaunch, phone);
  OpenPage(tab, PageKind::About, phone);
  if (phoneLibrary) FreeLibrary(phoneLibrary);
}

void ChangeTab(const NMHDR* header) {
  int index = static_cast<int>(SendMessageW(header->hwndFrom, TCM_GETCURSEL, 0, 0));
  const PageTable& pages = gDialog.pages;
  if (index < 0 || index > pages.lastTab) return;
  for (int slot = 0; slot <= pages.lastTab; ++slot)
    if (pages.slots[slot]) ShowWindow(pages.slots[slot], SW_HIDE);
  if (pages.slots[index]) ShowWindow(pages.slots[index], SW_SHOW);
}

void OnNotify(HWND dialog, LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->code == TCN_SELCHANGE) ChangeTab(header);
  if (gDialog.repaintPending == 1) {
    SendMessageW(dialog, WM_PAINT, 0, 0);
    gDialog.repaintPending = 0;
  }
}

// A dialog whose opening failed closes without writing anything.
void CloseFailedDialog(HWND dialog) {
  gOpenFailed = 0;
  gDialog.popupOpen = 0;
  *gHostState.dialogOpen = 0;
  *gHostState.closeClear7 = 0;
  *gHostState.closeClear6 = 0;
  EndDialog(dialog, 0);
  gDialog.repaintPending = 1;
}

}  // namespace

void DecodeOmapClockSet() {
  DWORD clockSet = 0;
  if (ReadSettingDword(SettingName::OmapClockSet, clockSet)) {
    gDialog.setSpeedIndex = static_cast<BYTE>(gHostCallbacks.ClockCodeToIndex(SetSpeedCode(clockSet)));
    gDialog.originalSpeedIndex = static_cast<BYTE>(gHostCallbacks.ClockCodeToIndex(OriginalSpeedCode(clockSet)));
  } else {
    gDialog.setSpeedIndex = 0;
    gDialog.originalSpeedIndex = 0;
  }
}

HWND OpenPage(HWND tab, PageKind kind, bool phone) {
  HWND page = nullptr;
  switch (kind) {
    case PageKind::General:
      page = CreateTab(tab, kind, LanguageText(TextOf(30010)), kGeneralTemplateId);
      gDialog.dialogFont = DeviceLanguageIsCjk() ? MakeDialogFont(page) : nullptr;
      LoadGeneralPage(page, phone);
      break;
    case PageKind::Tools:
      page = CreateTab(tab, kind, LanguageText(TextOf(30020)), kToolsTemplateId);
      LoadToolsPage(page);
      break;
    case PageKind::Omap:
      page = CreateTab(tab, kind, u"Omap", kOmapTemplateId);
      LoadOmapPage(page, gDialog.flags, gDialog.flags2, gDialog.dialogFont);
      break;
    case PageKind::OmapApps:
      page = CreateTab(tab, kind, LanguageText(TextOf(31070)), kOmapAppsTemplateId);
      LoadOmapAppsPage(page, gDialog.flags2, gDialog.dialogFont);
      break;
    case PageKind::CallTimes:
      PrepareCallTimes();
      page = CreateTab(tab, kind, LanguageText(TextOf(30030)), kCallTimesTemplateId);
      LoadCallTimesPage(page);
      break;
    case PageKind::TrayLaunch:
      page = CreateTab(tab, kind, LanguageText(TextOf(31208)), kTrayLaunchTemplateId);
      LoadTrayLaunchPage(page, gDialog.flags, gDialog.dialogFont);
      break;
    case PageKind::About:
      page = CreateTab(tab, kind, LanguageText(TextOf(30040)), kAboutTemplateId);
      LoadAboutPage(page);
      break;
  }
  return page;
}

BOOL OpenOptionsDialog(HWND dialog, LPARAM hostRecord) {
  gDialog.dialogInitialised = 1;
  gDialog.hostRecord = nullptr;
  gDialog.pages = PageTable{};
  gOpenFailed = 0;
  *gHostState.dialogOpen = 1;

  if (!*gHostState.languageLibrary) *gHostState.languageLibrary = LoadLibraryW(u"VTLanguage.dll");

  if (hostRecord) {
    gDialog.hostRecord = reinterpret_cast<BYTE*>(hostRecord);
    std::memcpy(&gDialog.flags, gDialog.hostRecord + kHostRecordFlagsOffset, sizeof gDialog.flags);
  } else {
    DWORD flags = 0;
    if (gHostCallbacks.ReadOptionsWord(&flags, kSelectorFlags) != 0) {
      // Nothing may be written when this dialog closes: closing it takes the
      // failed path, not the saving one.
      gDialog.dialogInitialised = 0;
      gOpenFailed = 1;
      ShowNotice(dialog, TextOf(60010));
      return FALSE;
    }
    gDialog.flags = flags;
  }

  DWORD flags2 = 0;
  gDialog.flags2 = gHostCallbacks.ReadOptionsWord(&flags2, kSelectorFlags2) == 0 ? flags2 : 0;

  gHostCallbacks.NotifyOptionsOpening();

  SHINITDLGINFO shell{};
  shell.dwMask = SHIDIM_FLAGS;
  shell.hDlg = dialog;
  shell.dwFlags = kShellDialogFlags;
  SHInitDialog(&shell);

  const int sx = DisplayScale.scaleX;
  const int sy = DisplayScale.scaleY;
  HWND tab = GetDlgItem(dialog, OptionsDialogId::Tabs);
  SendMessageW(tab, CCM_SETVERSION, kTabLookVersion, 0);
  RECT client{};
  GetClientRect(dialog, &client);
  SetWindowPos(tab, nullptr, -2 * sx, 24 * sy, client.right + 4 * sx, client.bottom - 24 * sy, SWP_NOZORDER);

  DecodeOmapClockSet();
  CreateTabs(tab);

  // The General page is the first created and lies over the others.
  if (HWND general = PageWindow(PageKind::General)) ShowWindow(general, SW_SHOW);

  // The lowest bit asks for the dialog together with its owned windows.
  SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(dialog) | 1));
  PostMessageW(dialog, WM_NOTIFY, 0, 0);
  return TRUE;
}

BOOL OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OpenOptionsDialog(dialog, lParam);
    case WM_PAINT:
      PaintOptionsHeader(dialog);
      return 0;
    case WM_NOTIFY:
      OnNotify(dialog, lParam);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE && gDialog.popupOpen == 0 &&
          (gDialog.dialogInitialised == 1 || gOpenFailed))
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) != IDOK) return 0;
      if (gDialog.dialogInitialised)
        CloseOptionsDialog(dialog);
      else if (gOpenFailed)
        CloseFailedDialog(dialog);
      return 1;
    default:
      return static_cast<BOOL>(DefWindowProcW(dialog, message, wParam, lParam));
  }
}
