/*
 * Fills a zeroed request and runs the shell's browser on it under the popup-open flag.
 */
#include "options/file_browser.h"

#include "options/host_interface.h"
#include "vt/shell.h"

bool BrowseForFile(HWND owner, LPCWSTR initialDir, LPCWSTR title, LPWSTR file, DWORD fileChars) {
  OPENFILENAMEEX ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  // The buffer also supplies the initial name, so it must hold terminated text on entry.
  ofn.lpstrFile = file;
  ofn.nMaxFile = fileChars;
  ofn.lpstrInitialDir = initialDir;
  ofn.lpstrTitle = title;
  ofn.Flags = OFN_SHOW_ALL;
  ofn.ExFlags = OFN_EXFLAG_DETAILSVIEW;
  return WhilePopupOpen([&] { return GetOpenFileNameEx(&ofn); }) != FALSE;
}
