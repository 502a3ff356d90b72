/*
 * Plays the host towards the options library: RegisterOptionsHost hands it the addresses of the
 * Storage() fields and twelve callbacks, after which the library calls in here while the dialog
 * runs. The callbacks fetch their answers from the registry, the language file, the file system or
 * the OMAP processor, and those that do so report the call with its arguments and result as a
 * "host" event. Failures() lets chosen reads and writes of the option words fail on purpose. The
 * state lives in static objects, so it outlasts a single dialog.
 */
#include "options_host.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "command.h"
#include "host_plugin.h"
#include "language_file.h"
#include "omap_processor.h"
#include "vt/device.h"

namespace host {
namespace {

using Json = nlohmann::ordered_json;

// Indexed by selector, 0 or 1. ReadStoredWord and WriteStoredWord do not check the range
// themselves; the callbacks do so with ValidSelector before calling them.
constexpr const WCHAR* kWordNames[2] = {u"Flags", u"Flags2"};

// Names the page that owns a window in the events; none until SetPageNamer.
PageNamer gPageNamer = nullptr;

// No exception may leave a callback into the host: the event is built inside
// a guard from two functions that give its arguments and result, and one that
// cannot be built is dropped.
template <typename Args, typename Result>
void EmitHostEvent(const char* call, Args args, Result result) noexcept {
  try {
    Json event{{"event", "host"}, {"call", call}, {"args", args()}, {"result", result()}};
    // Invalid UTF-8 is replaced instead of making dump throw, so such an event is still emitted;
    // the indent of -1 keeps it on one line.
    vt::EmitEvent(event.dump(-1, ' ', false, Json::error_handler_t::replace));
  } catch (...) {
  }
}

// A null pointer becomes JSON null and so stays distinct from an empty text.
Json TextJson(LPCWSTR text) { return text ? Json(vt::ToUtf8(text)) : Json(nullptr); }

bool ValidSelector(INT selector) { return selector == 0 || selector == 1; }

// ---- The language module ----------------------------------------------------------
// Read once per handle the slot holds; the slot's handle only says that the
// module is loaded, its texts come from the file.
struct LoadedLanguage {
  HMODULE module = nullptr;
  LanguageTable table;
};

LoadedLanguage& Language() {
  static LoadedLanguage language;
  return language;
}

// Gives nothing when the file cannot be opened, measured or read, or exceeds the limit; an empty
// file gives an empty string.
std::optional<std::string> ReadDeviceFile(LPCWSTR path, DWORD limit) {
  HANDLE file =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  std::optional<std::string> bytes;
  // The low word alone would mislead for huge files: 4 GiB plus 10 bytes has size 10 and high 1,
  // so high must be 0 as well.
  if (size != INVALID_FILE_SIZE && high == 0 && size <= limit) {
    std::string data(size, '\0');
    DWORD got = 0;
    if (size == 0 || ReadFile(file, data.data(), size, &got, nullptr)) {
      // Cuts the buffer to what was really read, so no padding NULs reach the parser.
      data.resize(got);
      bytes = std::move(data);
    }
  } else if (size != INVALID_FILE_SIZE) {
    Fail("\\Windows\\VTLanguage.dll is larger than " + std::to_string(kMaxLanguageFileBytes) +
         " bytes, so the built-in texts are shown; make the language file smaller");
  }
  CloseHandle(file);
  return bytes;
}

const LanguageTable& LanguageTexts(HMODULE module) {
  LoadedLanguage& language = Language();
  if (language.module != module) {
    // Noted before the file is read, so a missing or oversized file gives an empty table once per
    // handle, rather than another attempt and message for every text.
    language.module = module;
    auto bytes = ReadDeviceFile(kLanguageFile, kMaxLanguageFileBytes);
    language.table = bytes ? ParseLanguageFile(*bytes) : LanguageTable{};
  }
  return language.table;
}

// ---- The twelve callbacks -----------------------------------------------------------------

INT ReadOptionsWord(DWORD* word, INT selector) {
  DWORD value = 0;
  // The order matters: the selector must be proved 0 or 1 before it indexes the failure flags and
  // the value names.
  bool ok = ValidSelector(selector) && !Failures().read[selector] && ReadStoredWord(selector, value);
  // On failure the caller's word is left untouched. The callback returns 0 for success and 1 for
  // failure.
  if (ok) *word = value;
  EmitHostEvent(
      "ReadOptionsWord",
      [&] {
        // Shows the value read, not the pointer, and null when the read failed.
        return Json::array({ok ? Json(value) : Json(nullptr), selector});
      },
      [&] { return Json(ok ? 0 : 1); });
  return ok ? 0 : 1;
}

INT WriteOptionsWord(DWORD word, INT zero, INT selector) {
  // A requested failure stops before the registry, so the stored word keeps its old value. The
  // argument zero is only reported.
  bool ok = ValidSelector(selector) && !Failures().write[selector] && WriteStoredWord(selector, word);
  EmitHostEvent(
      "WriteOptionsWord",
      [&] {
        return Json::array({word, zero, selector});
      },
      [&] { return Json(ok ? 0 : 1); });
  return ok ? 0 : 1;
}

INT NotifyOptionsOpening() {
  EmitHostEvent(
      "NotifyOptionsOpening", [&] { return Json::array(); }, [&] { return Json(0); });
  return 0;
}

// The text stays valid until the next call, as the dialog relies on.
LPCWSTR LanguageString(INT id, LPCWSTR builtIn) {
  // Holds a copy, so the returned pointer does not depend on the table, which is replaced when the
  // module handle changes.
  static std::u16string translation;
  LPCWSTR result = builtIn;
  try {
    // Without a loaded module, or without a line for this id, the built-in pointer itself is
    // returned.
    if (HMODULE module = Storage().languageLibrary) {
      const LanguageTable& texts = LanguageTexts(module);
      if (auto found = texts.find(id); found != texts.end()) {
        translation = found->second;
        result = translation.c_str();
      }
    }
  } catch (...) {
    result = builtIn;  // a file that cannot be held in memory: the built-in text
  }
  EmitHostEvent(
      "LanguageString",
      [&] {
        return Json::array({id, TextJson(builtIn)});
      },
      [&] { return Json(TextJson(result)); });
  return result;
}

INT ScreenSaverAvailable(LPCWSTR* path) {
  // Available means that the file exists on the device. The path argument is only reported and
  // never written.
  INT available = GetFileAttributesW(kScreenSaverPath) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
  EmitHostEvent(
      "ScreenSaverAvailable", [&] { return Json::array({path ? TextJson(*path) : Json(nullptr)}); },
      [&] { return Json(available); });
  return available;
}

// ---- The processor ----------------------------------------------------------------------
// From the device profile; the processor itself is host/omap_processor.cpp.
INT IsOmapProcessor() {
  INT present = OmapPresent() ? 1 : 0;
  EmitHostEvent(
      "IsOmapProcessor", [&] { return Json::array(); }, [&] { return Json(present); });
  return present;
}

INT ClockCodeToIndex(INT code) {
  INT index = OmapClockCodeToIndex(code);
  EmitHostEvent(
      "ClockCodeToIndex", [&] { return Json::array({code}); }, [&] { return Json(index); });
  return index;
}

INT ReadOriginalSpeed() {
  INT mhz = OmapOriginalSpeed();
  EmitHostEvent(
      "ReadOriginalSpeed", [&] { return Json::array(); }, [&] { return Json(mhz); });
  return mhz;
}

INT SpeedToIndex(INT mhz) {
  INT index = OmapSpeedToIndex(mhz);
  EmitHostEvent(
      "SpeedToIndex", [&] { return Json::array({mhz}); }, [&] { return Json(index); });
  return index;
}

INT CurrentSpeed(INT one) {
  INT mhz = OmapCurrentSpeed();
  EmitHostEvent(
      "CurrentSpeed", [&] { return Json::array({one}); }, [&] { return Json(mhz); });
  return mhz;
}

INT SetProcessorSpeed(HWND page, INT speedIndex, INT one, INT alsoOne) {
  // An index outside the speed table changes nothing, and the callback returns 0 in that case too.
  OmapSetSpeed(speedIndex);
  EmitHostEvent(
      "SetProcessorSpeed",
      [&] {
        // The name is null in the event when no namer is set, the page is null or the window
        // belongs to no page.
        std::string name = gPageNamer && page ? gPageNamer(page) : std::string();
        return Json::array({name.empty() ? Json(nullptr) : Json(name), speedIndex, one, alsoOne});
      },
      [&] { return Json(0); });
  return 0;
}

// Stored by the library and never called; still a real function, as the export refuses null.
void ReservedCallback() {}

}  // namespace

HostFailures& Failures() {
  static HostFailures failures;
  return failures;
}

// Turns on one failure, and an unknown word changes nothing: "write-flags2" sets write[1], after
// which WriteOptionsWord returns 1 for selector 1. Direct calls of ReadStoredWord and
// WriteStoredWord, as for the host record, are not affected.
bool AddFailure(const std::string& word) {
  HostFailures& f = Failures();
  bool* failing = word == "read-flags"     ? &f.read[0]
                  : word == "read-flags2"  ? &f.read[1]
                  : word == "write-flags"  ? &f.write[0]
                  : word == "write-flags2" ? &f.write[1]
                                           : nullptr;
  if (!failing) return false;
  *failing = true;
  return true;
}

// The library is given the addresses of these fields, so the object must be static and stay in
// place for the whole run.
HostStorage& Storage() {
  static HostStorage storage;
  return storage;
}

void SetPageNamer(PageNamer namer) { gPageNamer = namer; }

bool ReadStoredWord(int selector, DWORD& word) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTodayItemKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0, value = 0, bytes = sizeof value;
  LONG result = RegQueryValueExW(key, kWordNames[selector], nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes);
  RegCloseKey(key);
  // A value of another type or size counts as absent, and word is assigned only once all checks
  // have passed.
  if (result != ERROR_SUCCESS || type != REG_DWORD || bytes != sizeof value) return false;
  word = value;
  return true;
}

bool WriteStoredWord(int selector, DWORD word) {
  HKEY key = nullptr;
  // Creates the key if it does not exist yet, so the first write on a fresh device works.
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTodayItemKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return false;
  LONG result =
      RegSetValueExW(key, kWordNames[selector], 0, REG_DWORD, reinterpret_cast<const BYTE*>(&word), sizeof word);
  // Success is reported only once the key has been flushed; a failed flush counts as a failed
  // write.
  if (result == ERROR_SUCCESS) result = RegFlushKey(key);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

// The library must be loaded first; RunOptionsDialog calls LoadOptRes before this.
bool RegisterOptionsHost(std::string& error) {
  // The pointer types come from the library's own declarations, so a changed signature shows up
  // when compiling the calls below.
  auto setState = OptResExportAs<decltype(&::SetHostState)>(241);
  auto setCallbacks = OptResExportAs<decltype(&::SetHostCallbacks)>(242);
  if (!setState || !setCallbacks) {
    error = "VTOptRes.dll lacks export 241 or 242; rebuild the library";
    return false;
  }
  HostStorage& s = Storage();
  // The arguments are matched by position, and several share a type, so a swap could compile
  // unnoticed. Each export returns 1 when it accepts; if the state is refused, the callbacks are
  // not offered.
  if (setState(&s.languageLibrary, &s.omapPresent, &s.generalShift, &s.optionsWritten, &s.importDone, &s.cleared6,
               &s.cleared7, s.reservedText, &s.dialogOpen) != 1 ||
      setCallbacks(&ReadOptionsWord, &WriteOptionsWord, &NotifyOptionsOpening, &LanguageString, &ScreenSaverAvailable,
                   &IsOmapProcessor, &ClockCodeToIndex, &ReadOriginalSpeed, &SpeedToIndex, &CurrentSpeed,
                   &SetProcessorSpeed, reinterpret_cast<FARPROC>(&ReservedCallback)) != 1) {
    error = "VTOptRes.dll refused the host state or callbacks";
    return false;
  }
  return true;
}

}  // namespace host
