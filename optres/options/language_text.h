// Every user-visible text of the options dialog comes from the host's
// LanguageString with a numeric id and a built-in text.
#pragma once
#include "options/dialog_texts.h"
#include "vt/windows.h"

// The text to show for id: the translation, or builtIn when there is none.
// With a null builtIn the result is null when there is no translation.
LPCWSTR LanguageText(INT id, LPCWSTR builtIn);

// A text used as a format. The translation is taken only when its
// conversions are those of builtIn, in the same order; otherwise builtIn,
// so that a translation never makes a formatting call read an argument that
// was not passed, or read one as another type.
LPCWSTR LanguageFormat(INT id, LPCWSTR builtIn);

inline LPCWSTR LanguageText(const DialogText& text) { return LanguageText(text.id, text.builtIn); }
inline LPCWSTR LanguageFormat(const DialogText& text) { return LanguageFormat(text.id, text.builtIn); }

// Whether two formats have the same conversions in the same
// order (flags, width, precision, size and conversion; "%%" is none).
bool SameConversions(LPCWSTR format, LPCWSTR reference);

// Whether the language library is loaded into the host's slot: only then are
// template captions replaced.
bool LanguageLibraryLoaded();
