// Placeholders for the page loaders, savers and command handlers that their
// pages' own files will define. Each stub does nothing and returns 0; the file
// of a page deletes the stubs it replaces.
#include "options/call_times_page.h"
#include "options/cell_broadcast.h"
#include "options/general_page.h"
#include "options/tools_page.h"
#include "pages/call_times_commands.h"
#include "pages/omap_apps_page.h"
#include "pages/omap_page.h"
#include "pages/tools_commands.h"
#include "pages/tray_page.h"

// General page (replaced by optres/options/general_page.cpp).
int LoadGeneralPage(HWND, int) { return 0; }
int SaveGeneralPage(HWND, DWORD*, DWORD*) { return 0; }

// Tools page (replaced by optres/options/tools_page.cpp).
int LoadToolsPage(HWND) { return 0; }
int SaveToolsPage(HWND, DWORD*, DWORD*) { return 0; }

// Cell broadcast (replaced by optres/options/cell_broadcast.cpp).
int ApplyBroadcastSetting(HWND, DWORD*) { return 0; }
int ApplyHomeZoneSetting(HWND, DWORD*) { return 0; }
int SetCellBroadcastRoute(int) { return 0; }
int OpenCellBroadcastSettings() { return 0; }
int EnsureRegistryKey(HKEY, LPCWSTR, LPCWSTR) { return 0; }

// TrayLaunch list (replaced by optres/pages/tray_page.cpp).
int LoadTrayList(HWND) { return 0; }
int SaveTrayList(HWND, HWND) { return 0; }
int TrayPageCommand(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Tools commands (replaced by optres/pages/tools_commands.cpp).
int ToolsPageCommand(HWND, UINT, WPARAM, LPARAM) { return 0; }
