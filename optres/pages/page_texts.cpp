/*
 * Walks a page's caption table to set fonts and translated texts; TranslatePage is the guarded way
 * in, as the two functions it calls do not check for the language library.
 */
#include "pages/page_texts.h"

#include "options/language_text.h"

void ApplyLanguageTexts(HWND page, std::span<const CaptionPair> table) {
  for (const CaptionPair& pair : table) {
    LPCWSTR text = LanguageText(pair.stringId, nullptr);
    if (text) SetDlgItemTextW(page, pair.control, text);
  }
}

void ApplyPageFont(HWND page, std::span<const CaptionPair> table, HFONT font) {
  for (const CaptionPair& pair : table)
    SendDlgItemMessageW(page, pair.control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void TranslatePage(HWND page, std::span<const CaptionPair> table, HFONT font) {
  // Without the library, the controls keep both their font and captions.
  if (!LanguageLibraryLoaded()) return;
  if (font) ApplyPageFont(page, table, font);
  ApplyLanguageTexts(page, table);
}
