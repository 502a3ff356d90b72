// The host plug-in as the monkey plays it: HostState and HostCallbacks over
// the registry (Flags and Flags2 as DWORDs of the Today item key, as the host
// stand-in keeps them), translations from the device's language file, and
// callbacks that note every argument outside what the dialog may pass.
#pragma once
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "options/host_interface.h"
#include "options/settings_schema.h"
#include "pages/speed_table.h"
#include "vt/device.h"
#include "vt/windows.h"

namespace vt::test {

// The callbacks are plain function pointers without a context argument, so they find their host
// through the static `current`. One host may therefore exist at a time, and no callback that uses
// `current` may run once its host is destroyed. A bad argument is noted in `violations` instead of
// stopping the run; the monkey reads that list after its actions.
class MonkeyHost {
 public:
  INT omap = 0;
  INT screenSaver = 0;
  std::map<INT, std::u16string> translations;  // shown only while the language slot holds a handle
  std::vector<std::string> violations;         // arguments the dialog must never pass

  // Register hands out the addresses of this slot and of the fields below, so the host must stay
  // in place for as long as the dialog may use them.
  HMODULE languageSlot = nullptr;
  INT omapPresent = -1, shift = 0, optionsWritten = 0, importDone = 0, clear6 = 7, clear7 = 7, dialogOpen = 0;
  WCHAR reserved[4] = {};

  MonkeyHost() { current = this; }
  ~MonkeyHost() { current = nullptr; }

  // Each call must return 1. If the state is refused, the callbacks are not offered at all.
  bool Register() {
    return SetHostState(&languageSlot, &omapPresent, &shift, &optionsWritten, &importDone, &clear6, &clear7,
                        reserved, &dialogOpen) == 1 &&
           SetHostCallbacks(&Read, &Write, &Notify, &Language, &Saver, &IsOmap, &CodeToIndex, &Original,
                            &SpeedIndex, &Current, &SetSpeed, reinterpret_cast<FARPROC>(&Reserved)) == 1;
  }

  // Lines ID<TAB>TEXT; "\n" in TEXT is a line break; other lines are skipped.
  void ReadLanguageFile(const std::string& utf8) {
    // A last line without a line break ends at the end of the file; `start` then passes the size
    // and the loop stops. When an ID occurs twice, the later line wins.
    size_t start = 0;
    while (start < utf8.size()) {
      size_t end = utf8.find('\n', start);
      if (end == std::string::npos) end = utf8.size();
      std::string line = utf8.substr(start, end - start);
      start = end + 1;
      size_t tab = line.find('\t');
      if (tab == std::string::npos || tab == 0 || line[0] < '0' || line[0] > '9') continue;
      std::string text = line.substr(tab + 1);
      // Each replacement shortens the text by one character and inserts no backslash, so the
      // search comes to an end.
      for (size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
      translations[std::stoi(line.substr(0, tab))] = FromUtf8(text);
    }
  }

  static inline MonkeyHost* current = nullptr;

 private:
  static void Violation(const std::string& what) { current->violations.push_back(what); }

  static LPCWSTR WordName(INT selector) { return selector == 0 ? SettingName::Flags : u"Flags2"; }

  // Returns 0 for success and 1 for failure. On failure the caller's word is left as it was.
  static INT Read(DWORD* word, INT selector) {
    if (selector != 0 && selector != 1) {
      Violation("ReadOptionsWord selector " + std::to_string(selector));
      return 1;
    }
    DWORD value = 0;
    if (RegistryGetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, WordName(selector), &value) != S_OK) return 1;
    *word = value;
    return 0;
  }
  static INT Write(DWORD word, INT zero, INT selector) {
    if (zero != 0 || (selector != 0 && selector != 1)) {
      Violation("WriteOptionsWord(" + std::to_string(zero) + ", " + std::to_string(selector) + ")");
      return 1;
    }
    return RegistrySetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, WordName(selector), word) == S_OK ? 0 : 1;
  }
  static INT Notify() { return 0; }
  // The result points into one static string, so a translated text holds only until the next
  // translated lookup overwrites it. An unknown ID, or an empty language slot, gives back the
  // caller's own pointer.
  static LPCWSTR Language(INT id, LPCWSTR builtIn) {
    static std::u16string text;
    if (current->languageSlot) {
      auto found = current->translations.find(id);
      if (found != current->translations.end()) {
        text = found->second;
        return text.c_str();
      }
    }
    return builtIn;
  }
  static INT Saver(LPCWSTR* path) {
    if (!path || !*path || std::u16string_view(*path) != kScreenSaverPath) Violation("ScreenSaverAvailable path");
    return current->screenSaver;
  }
  static INT IsOmap() { return current->omap; }
  // A code missing from the table gives 0, the same answer as for the table's first entry.
  static INT CodeToIndex(INT code) {
    if (code < 0 || code > 127) Violation("ClockCodeToIndex(" + std::to_string(code) + ")");
    for (int i = 0; i < kSpeedCount; ++i)
      if (ClockCodeTable[i] == static_cast<DWORD>(code)) return i;
    return 0;
  }
  static INT Original() { return 195; }
  // Picks the first entry that is at least as fast as asked, or the last entry when none is. A
  // negative speed becomes a huge unsigned number and so also gives the last entry.
  static INT SpeedIndex(INT mhz) {
    for (int i = 0; i < kSpeedCount; ++i)
      if (ClockSpeed(ClockCodeTable[i], kSpeedBaseMhz) >= static_cast<DWORD>(mhz)) return i;
    return kSpeedCount - 1;
  }
  static INT Current(INT one) {
    if (one != 1) Violation("CurrentSpeed(" + std::to_string(one) + ")");
    return 201;
  }
  // Returns 0 even after noting a violation, so the dialog carries on and the fault surfaces in
  // the monkey's check.
  static INT SetSpeed(HWND page, INT index, INT one, INT alsoOne) {
    if (!IsWindow(page) || index < 0 || index >= kSpeedCount || one != 1 || alsoOne != 1)
      Violation("SetProcessorSpeed(" + std::to_string(index) + ", " + std::to_string(one) + ", " +
                std::to_string(alsoOne) + ")");
    return 0;
  }
  static LONG_PTR Reserved() {
    Violation("reserved callback called");
    return 0;
  }
};

}  // namespace vt::test
