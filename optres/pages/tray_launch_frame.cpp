// The frame's share of the "TrayLaunch" page: the tray check box, which is a
// bit of Flags, and the page's captions.
#include "options/settings_schema.h"
#include "pages/page_texts.h"
#include "pages/tray_page.h"

int LoadTrayLaunchPage(HWND page, DWORD flags, HFONT dialogFont) {
  if (flags & FlagsBit::TrayIcons) SendDlgItemMessageW(page, 1092, BM_SETCHECK, BST_CHECKED, 0);
  LoadTrayList(page);
  TranslatePage(page, kTrayLaunchCaptions, dialogFont);
  return 1;
}

int SaveTrayLaunchPage(HWND dialog, HWND page, DWORD* flags) {
  if (SendDlgItemMessageW(page, 1092, BM_GETCHECK, 0, 0))
    *flags |= FlagsBit::TrayIcons;
  else
    *flags &= ~FlagsBit::TrayIcons;
  SaveTrayList(dialog, page);
  return 1;
}
