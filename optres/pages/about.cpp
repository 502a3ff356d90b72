#include "pages/about.h"

int LoadAboutPage(HWND page) { return SetDlgItemTextW(page, 1034, kVersionText) ? 1 : 0; }
