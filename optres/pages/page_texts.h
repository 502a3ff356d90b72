// Translated captions and the dialog font on a page's controls. Callers use
// both only while the language library is loaded, the font first.
#pragma once
#include <span>

#include "resources/caption_tables.h"
#include "vt/windows.h"

// For each pair in order: LanguageString(string id, no built-in text); a text
// replaces the control's caption, none keeps the template's.
void ApplyLanguageTexts(HWND page, std::span<const CaptionPair> table);

// For each pair in order: WM_SETFONT with the font, redrawing.
void ApplyPageFont(HWND page, std::span<const CaptionPair> table, HFONT font);

// What every page loader does last: the font when there is one, then the
// texts, both only while the language library is loaded.
void TranslatePage(HWND page, std::span<const CaptionPair> table, HFONT font);
