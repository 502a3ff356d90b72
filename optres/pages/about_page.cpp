/*
 * Puts the version text into control 1034 and reports success.
 */
#include "pages/about_page.h"

int LoadAboutPage(HWND page) { return SetDlgItemTextW(page, 1034, kVersionText) ? 1 : 0; }
