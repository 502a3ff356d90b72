/*
 * Writes the fixed version text into the page's version control; a failure gives 0.
 */
#include "pages/about.h"

#include "resources/about_controls.h"

int LoadAboutPage(HWND page) { return SetDlgItemTextW(page, AboutId::Version, kVersionText) ? 1 : 0; }
