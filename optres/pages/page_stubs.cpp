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



