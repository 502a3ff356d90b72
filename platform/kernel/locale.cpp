// The default locale and ANSI code page come from the device profile.
#include "vt/device.h"
#include "vt/kernel.h"

extern "C" {

// The LCID of a language with the default sort order is the language id itself.
LCID GetUserDefaultLCID() { return vt::Profile().languageId; }
LANGID GetUserDefaultLangID() { return vt::Profile().languageId; }
UINT GetACP() { return vt::Profile().codePage; }

}  // extern "C"
