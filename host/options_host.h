// The host plug-in stand-in's side of the options dialog: the storage behind
// HostState and the twelve HostCallbacks. Flags is the registry DWORD `Flags`
// of the Today item key and Flags2 the DWORD `Flags2` of the same key; every
// callback prints {"event":"host","call","args","result"}, a pointer argument
// shown by what it points at once the call is done.
#pragma once
#include <string>

#include "options/host_interface.h"
#include "vantalo/today_item.h"
#include "vt/windows.h"

namespace host {

inline constexpr const WCHAR* kLanguageFile = u"\\Windows\\VTLanguage.dll";
inline constexpr const WCHAR* kScreenSaverPath = u"\\Windows\\VTScreenSaver.exe";
// A language file larger than this is not read: its texts stay the built-in ones.
inline constexpr DWORD kMaxLanguageFileBytes = 1024 * 1024;

// Which options-word calls fail (`--fail`); index by selector.
struct HostFailures {
  bool read[2] = {false, false};
  bool write[2] = {false, false};
};
HostFailures& Failures();
// Takes one `--fail` word (read-flags, read-flags2, write-flags, write-flags2).
bool AddFailure(const std::string& word);

// The host plug-in's own storage behind the nine HostState pointers.
struct HostStorage {
  HMODULE languageLibrary = nullptr;
  INT omapPresent = 0;
  INT generalShift = 0;
  INT optionsWritten = 0;
  INT importDone = 0;
  INT cleared6 = 0;
  INT cleared7 = 0;
  WCHAR reservedText[64] = {};
  INT dialogOpen = 0;
};
HostStorage& Storage();

// Registers HostState and HostCallbacks with the loaded library (exports 241
// and 242); false with a message when either is missing or refuses.
bool RegisterOptionsHost(std::string& error);

// Reads or writes the registry options words as the callbacks do, without an
// event; false when the value is missing or not a DWORD.
bool ReadStoredWord(int selector, DWORD& word);
bool WriteStoredWord(int selector, DWORD word);

// Names a page window for the host events; the dialog side sets it.
using PageNamer = std::string (*)(HWND page);
void SetPageNamer(PageNamer namer);

}  // namespace host
