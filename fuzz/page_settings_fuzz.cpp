// The registry values the option pages parse, as any program on the device
// may have left them: one value of the Today item key is set from the input
// (any type, any bytes); the pages that read it are opened as the options
// dialog opens them (made from their templates in the tab control and
// loaded, through the dialog's own steps) and saved as closing saves them.
// What the savers write must stay within its documented form, and the
// schema's own parsers and encoders are run on the same bytes. The other
// pages read nothing of the input but the options words and would make each
// run several times as long. Seeds: tests/malformed/page_settings/.
//
// Input: setting (1 byte), value form (1 byte), Flags and Flags2 as the host
// keeps them (4 bytes each, little-endian), then the value's payload.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "fuzz_device.h"
#include "options/host_interface.h"
#include "options/dialog.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"
#include "pages/call_times.h"
#include "pages/omap.h"
#include "pages/omap_app_settings.h"
#include "pages/tray_list.h"
#include "theme/display_scale.h"
#include "vt/commctrl.h"
#include "vt/device.h"
#include "vt/person.h"
#include "vt/windows.h"

namespace {

namespace fs = std::filesystem;

// The settings fed from the input, by the input's first byte, with the pages
// that read them in tab order (the "Omap Apps" page lists the speeds that the
// "Omap" page made before it).
struct Setting {
  LPCWSTR name;
  std::array<PageKind, 2> pages;
  size_t pageCount;
  std::span<const PageKind> Pages() const { return {pages.data(), pageCount}; }
};
constexpr Setting kSettings[] = {
    {SettingName::TrayList, {PageKind::TrayLaunch}, 1},
    {SettingName::OmapAppSettings, {PageKind::Omap, PageKind::OmapApps}, 2},
    {SettingName::PhoneFreeNumbers, {PageKind::CallTimes}, 1},
    {SettingName::RefreshRate, {PageKind::General}, 1},
    {SettingName::CallTimesResets, {PageKind::CallTimes}, 1},
    {SettingName::OmapClockSet, {PageKind::Omap}, 1},
    {SettingName::AutoScaleSet, {PageKind::Omap}, 1},
    {SettingName::AutoScaleSet0, {PageKind::Omap}, 1},
    {SettingName::ThemeFile, {PageKind::Tools}, 1},
    {SettingName::ExportFile, {PageKind::Tools}, 1},
    {SettingName::ExeOpName, {PageKind::General}, 1},
    {SettingName::BackLight, {PageKind::Tools}, 1},
};

// Forms of the stored value, by the input's second byte.
enum class Form : uint8_t {
  TextOfBytes,  // REG_SZ, one character per payload byte, terminated: what a person types
  RawText,      // REG_SZ with the payload as its bytes: odd sizes, no terminator
  RawDword,     // REG_DWORD with the payload as its bytes: 0 to any number of bytes
  Binary,       // REG_BINARY
  MultiText,    // REG_MULTI_SZ
  Missing,
  Count
};

[[noreturn]] void Fault() { __builtin_trap(); }

fs::path& FuzzDir() {
  static fs::path dir;
  return dir;
}

// The host plug-in's side: Flags and Flags2 kept here, speeds of a 195 MHz
// processor, no language library.
DWORD gWords[2];
HMODULE gLanguageSlot;
INT gOmapPresent, gShift, gOptionsWritten, gImportDone, gClear6, gClear7, gDialogOpen;
WCHAR gReserved[4];

INT ReadWord(DWORD* word, INT selector) {
  *word = gWords[selector & 1];
  return 0;
}
INT WriteWord(DWORD word, INT, INT selector) {
  gWords[selector & 1] = word;
  return 0;
}
INT Notify() { return 0; }
LPCWSTR Language(INT, LPCWSTR builtIn) { return builtIn; }
INT ScreenSaver(LPCWSTR*) { return 1; }
INT IsOmap() { return 1; }
INT CodeToIndex(INT code) { return code % 45; }
INT Original() { return 195; }
INT SpeedIndex(INT mhz) { return mhz / 10 % 45; }
INT Current(INT) { return 208; }
INT SetSpeed(HWND, INT, INT, INT) { return 0; }
LONG_PTR Reserved() { return 0; }

// The host's own dialog, made once: a tab control 1501, in which the pages
// are made, and the OK command 1.
constexpr VtDialogItem kHostItems[] = {
    {WC_TABCONTROLW, nullptr, 1501, WS_VISIBLE, 0, 0, 160, 180},
    {u"button", u"OK", 1, BS_PUSHBUTTON | WS_VISIBLE, 0, 0, 10, 10},
};
constexpr VtDialogTemplate kHostDialog = {WS_POPUP | WS_VISIBLE, 0, 0, 160, 200, nullptr, u"Tahoma", 8, kHostItems};

BOOL HostDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

HWND gHostDialog;

void PrepareDevice() {
  static bool ready = [] {
    FuzzDir() = MakeFuzzDeviceFolder("pages");
    fs::create_directories(FuzzDir() / "fs" / "Windows");
    std::ofstream(FuzzDir() / "fs" / "Windows" / "ril.dll") << "phone";  // the phone pages too
    std::string error;
    vt::SetHiveSynced(false);  // every page saver flushes: no flush may wait for storage
    vt::DeviceProfile profile;
    profile.omap = {true, 195, 208};
    profile.clockStart = "2007-03-15 07:05:09";
    if (!vt::WriteProfile(FuzzDir().string(), profile, error) || !vt::AttachDevice(FuzzDir().string(), error))
      return false;
    vt::UseVirtualClock(true);
    vt::SetEventSink([](const std::string&) {});
    vt::SetMessageBoxHandler([](const vt::MessageBoxRequest& request) { return vt::FirstButton(request.type); });
    ComputeDisplayScale();
    gHostDialog = CreateDialogIndirectParamW(nullptr, &kHostDialog, nullptr, HostDialogProc, 0);
    return gHostDialog &&
           SetHostState(&gLanguageSlot, &gOmapPresent, &gShift, &gOptionsWritten, &gImportDone, &gClear6,
                        &gClear7, gReserved, &gDialogOpen) == 1 &&
           SetHostCallbacks(&ReadWord, &WriteWord, &Notify, &Language, &ScreenSaver, &IsOmap, &CodeToIndex,
                            &Original, &SpeedIndex, &Current, &SetSpeed, &Reserved) == 1;
  }();
  if (!ready) std::abort();
}

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Every key the dialog writes, removed, so that each input starts alike.
void ClearSettings() {
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kTodayItemKey);
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\shell");
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Inbox");
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kGweKey);
  RegDeleteKeyW(HKEY_CURRENT_USER, u"ControlPanel");
  RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Inbox");
}

struct StoredValue {
  LPCWSTR name;
  DWORD type;
  std::vector<BYTE> bytes;
  bool present;
};

StoredValue StoreValue(LPCWSTR name, Form form, std::span<const uint8_t> payload) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTodayItemKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    std::abort();
  std::vector<BYTE> bytes;
  DWORD type = REG_SZ;
  switch (form) {
    case Form::TextOfBytes:
      for (uint8_t b : payload) bytes.insert(bytes.end(), {b, 0});
      bytes.insert(bytes.end(), {0, 0});
      break;
    case Form::MultiText:
      for (uint8_t b : payload) bytes.insert(bytes.end(), {b == '|' ? uint8_t(0) : b, 0});
      bytes.insert(bytes.end(), {0, 0, 0, 0});
      type = REG_MULTI_SZ;
      break;
    default:
      bytes.assign(payload.begin(), payload.end());
      type = form == Form::RawDword ? REG_DWORD : form == Form::Binary ? REG_BINARY : REG_SZ;
  }
  const bool present = form != Form::Missing &&
                       RegSetValueExW(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())) ==
                           ERROR_SUCCESS;
  RegCloseKey(key);
  return {name, type, std::move(bytes), present};
}

std::u16string Widen(std::span<const uint8_t> payload) { return {payload.begin(), payload.end()}; }

// The schema's parsers and encoders on the payload: encoded lists stay within
// their limits, packed values decode within their ranges and round-trip.
void CheckSchema(std::span<const uint8_t> payload) {
  const std::u16string text = Widen(payload);
  if (EncodeTrayList(DecodeTrayList(text)).text.size() > kTrayListWriteChars) Fault();
  if (JoinAppSettings(ParseAppSettings(text)).text.size() > kAppSettingsChars) Fault();
  if (JoinPhoneFreeNumbers(SplitPhoneFreeNumbers(text)).size() > kSettingTextChars - 1) Fault();

  const DWORD v = payload.size() >= 4 ? Le32(payload.data()) : 0;
  const RefreshRate rate = DecodeRefreshRate(v);
  if (rate.seconds < 1 || rate.seconds > 60 || rate.milliseconds > 8000) Fault();
  const RefreshRate again = DecodeRefreshRate(EncodeRefreshRate(rate.seconds, rate.milliseconds));
  if (again.seconds != rate.seconds || again.milliseconds != rate.milliseconds) Fault();

  const DWORD resets = EncodeCallTimesResets(DecodeCallTimesResets(v));
  const CallTimesResets r = DecodeCallTimesResets(resets);
  if ((resets >> 31) || r.hour > 23 || r.day > 31 || r.rounding1 > 254 || r.rounding2 > 254) Fault();

  if (EncodeOmapClockSet(SetSpeedCode(v), OriginalSpeedCode(v)) != (v & 0x3FFF)) Fault();
  if (EncodeAutoScaleSet(DecodeAutoScaleSet(v)) != v) Fault();
  if (EncodeAutoScaleSet0(LowerThreshold(v), UpperThreshold(v)) != (v & 0xFFFF)) Fault();
}

// What the savers wrote: lists within their limits, packed values in the bits
// their encodings own. A value that no saver touched (the input's own, left as
// it was stored) is not theirs to answer for.
void CheckSaved(const StoredValue& input) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTodayItemKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  auto written = [&](LPCWSTR name, DWORD& type, std::vector<BYTE>& bytes) {
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    bytes.assign(size, 0);
    if (RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) return false;
    bytes.resize(size);
    return !(input.present && lstrcmpiW(name, input.name) == 0 && type == input.type && bytes == input.bytes);
  };
  auto textChars = [&](LPCWSTR name) -> size_t {
    DWORD type = 0;
    std::vector<BYTE> bytes;
    if (!written(name, type, bytes)) return 0;
    return bytes.size() / 2 ? bytes.size() / 2 - 1 : 0;
  };
  auto dword = [&](LPCWSTR name) -> DWORD {
    DWORD type = 0, value = 0;
    std::vector<BYTE> bytes;
    if (!written(name, type, bytes) || type != REG_DWORD || bytes.size() != sizeof value) return 0;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
  };
  const bool listsFit = textChars(SettingName::TrayList) <= kTrayListWriteChars &&
                        textChars(SettingName::OmapAppSettings) <= kAppSettingsChars &&
                        textChars(SettingName::PhoneFreeNumbers) <= kSettingTextChars - 1;
  const bool packedFit = (dword(SettingName::RefreshRate) >> 20) == 0 &&
                         (dword(SettingName::CallTimesResets) >> 31) == 0 &&
                         (dword(SettingName::OmapClockSet) >> 14) == 0 &&
                         (dword(SettingName::AutoScaleSet0) >> 16) == 0;
  RegCloseKey(key);
  if (!listsFit || !packedFit) Fault();
}

// The setting's pages opened with the options words of the input as opening
// the dialog opens them (the phone library present), saved in tab order as
// closing saves them, and closed with what closing frees.
void OpenAndSave(const Setting& setting) {
  gDialog = OptionsDialogState{};
  gDialog.dialogInitialised = 1;
  gDialog.flags = gWords[0];
  gDialog.flags2 = gWords[1];
  HWND tab = GetDlgItem(gHostDialog, OptionsDialogId::Tabs);
  for (PageKind kind : setting.Pages()) {
    if (kind == PageKind::Omap) DecodeOmapClockSet();
    if (!OpenPage(tab, kind, true)) std::abort();
  }
  DWORD flags = gDialog.flags & kFlagsKeptMask, flags2 = gDialog.flags2 & kFlags2KeptMask;
  for (PageKind kind : setting.Pages()) SavePage(gHostDialog, kind, flags, flags2);
  FlushTodayItemKey();
  FreeSpeedTexts();
  FreeCallTimesTexts();
  for (PageKind kind : setting.Pages()) DestroyWindow(PageWindow(kind));
  SendMessageW(tab, TCM_DELETEALLITEMS, 0, 0);
  gDialog.dialogInitialised = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 10) return -1;
  PrepareDevice();
  const Setting& setting = kSettings[data[0] % std::size(kSettings)];
  const auto form = static_cast<Form>(data[1] % static_cast<uint8_t>(Form::Count));
  const std::span<const uint8_t> payload(data + 10, size - 10);
  if (payload.size() > 8192) return -1;  // far past every buffer; only slows the run

  CheckSchema(payload);

  ClearSettings();
  const StoredValue input = StoreValue(setting.name, form, payload);
  gWords[0] = Le32(data + 2);
  gWords[1] = Le32(data + 6);
  OpenAndSave(setting);
  CheckSaved(input);
  return 0;
}
