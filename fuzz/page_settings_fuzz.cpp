// The registry values the option pages parse, as any program on the device
// may have left them: one value of the Today item key is set from the input
// (any type, any bytes) over the options that every page saved once on an
// empty device; the page that reads it is opened as the options dialog opens
// it (made from its template in the tab control and loaded, through the
// dialog's own steps) and saved as closing saves it. What the saver writes
// must stay within its documented form, and the schema's own parser of the
// setting runs on the same bytes. Only that page is made: the others read
// nothing of the input but the options words and would make each run several
// times as long. The hive is kept in memory. Seeds: tests/malformed/page_settings/.
//
// Input: setting (1 byte), value form (1 byte), Flags and Flags2 as the host
// keeps them (4 bytes each, little-endian), then the value's payload.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "fuzz_device.h"
#include "options/host_interface.h"
#include "options/dialog.h"
#include "options/settings_schema.h"
#include "options/settings_store.h"
#include "pages/call_times.h"
#include "pages/omap.h"
#include "pages/omap_app_settings.h"
#include "pages/speed_table.h"
#include "pages/tray_list.h"
#include "theme/display_scale.h"
#include "vt/commctrl.h"
#include "vt/device.h"
#include "vt/person.h"
#include "vt/windows.h"

namespace {

namespace fs = std::filesystem;

// The settings fed from the input, by the input's first byte, with the page
// that reads each.
struct Setting {
  LPCWSTR name;
  PageKind page;
};
constexpr Setting kSettings[] = {
    {SettingName::TrayList, PageKind::TrayLaunch},       {SettingName::OmapAppSettings, PageKind::OmapApps},
    {SettingName::PhoneFreeNumbers, PageKind::CallTimes}, {SettingName::RefreshRate, PageKind::General},
    {SettingName::CallTimesResets, PageKind::CallTimes},  {SettingName::OmapClockSet, PageKind::Omap},
    {SettingName::AutoScaleSet, PageKind::Omap},          {SettingName::AutoScaleSet0, PageKind::Omap},
    {SettingName::ThemeFile, PageKind::Tools},            {SettingName::ExportFile, PageKind::Tools},
    {SettingName::ExeOpName, PageKind::General},          {SettingName::BackLight, PageKind::Tools},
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

// The Today item key, open for the whole run.
HKEY gItemKey;

bool MakeBaseline();

void PrepareDevice() {
  static bool ready = [] {
    FuzzDir() = MakeFuzzDeviceFolder("pages");
    fs::create_directories(FuzzDir() / "fs" / "Windows");
    std::ofstream(FuzzDir() / "fs" / "Windows" / "ril.dll") << "phone";  // the phone pages too
    std::string error;
    vt::KeepHiveInMemory(true);  // every page saver flushes: none may wait for a file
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
                            &Original, &SpeedIndex, &Current, &SetSpeed, &Reserved) == 1 &&
           MakeBaseline();
  }();
  if (!ready) std::abort();
}

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The keys besides the Today item key that the pages may write, removed, so
// that each input starts alike.
void ClearOtherKeys() {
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
  if (form == Form::Missing) {
    RegDeleteValueW(gItemKey, name);
    return {name, REG_NONE, {}, false};
  }
  std::vector<BYTE> bytes;
  DWORD type = REG_SZ;
  // One character of each byte, then the terminators.
  auto widen = [&](size_t terminators) {
    bytes.assign(2 * (payload.size() + terminators), 0);
    for (size_t i = 0; i < payload.size(); ++i) bytes[2 * i] = payload[i];
  };
  switch (form) {
    case Form::TextOfBytes: widen(1); break;
    case Form::MultiText:
      widen(2);
      std::replace(bytes.begin(), bytes.end(), BYTE{'|'}, BYTE{0});  // '|' parts the texts
      type = REG_MULTI_SZ;
      break;
    default:
      bytes.assign(payload.begin(), payload.end());
      type = form == Form::RawDword ? REG_DWORD : form == Form::Binary ? REG_BINARY : REG_SZ;
  }
  const bool present =
      RegSetValueExW(gItemKey, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
  return {name, type, std::move(bytes), present};
}

std::u16string Widen(std::span<const uint8_t> payload) { return {payload.begin(), payload.end()}; }

// The schema's parser of the setting on the payload: encoded lists stay
// within their limits, packed values decode within their ranges and
// round-trip. Each input runs the parser of its own setting only: the others
// get the same bytes from inputs of theirs.
void CheckSchema(LPCWSTR setting, std::span<const uint8_t> payload) {
  const std::u16string text = Widen(payload);
  const DWORD v = payload.size() >= 4 ? Le32(payload.data()) : 0;
  if (setting == SettingName::TrayList) {
    if (EncodeTrayList(DecodeTrayList(text)).text.size() > kTrayListWriteChars) Fault();
  } else if (setting == SettingName::OmapAppSettings) {
    if (JoinAppSettings(ParseAppSettings(text)).text.size() > kAppSettingsChars) Fault();
  } else if (setting == SettingName::PhoneFreeNumbers) {
    if (JoinPhoneFreeNumbers(SplitPhoneFreeNumbers(text)).size() > kSettingTextChars - 1) Fault();
  } else if (setting == SettingName::RefreshRate) {
    const RefreshRate rate = DecodeRefreshRate(v);
    if (rate.seconds < 1 || rate.seconds > 60 || rate.milliseconds > 8000) Fault();
    const RefreshRate again = DecodeRefreshRate(EncodeRefreshRate(rate.seconds, rate.milliseconds));
    if (again.seconds != rate.seconds || again.milliseconds != rate.milliseconds) Fault();
  } else if (setting == SettingName::CallTimesResets) {
    const DWORD resets = EncodeCallTimesResets(DecodeCallTimesResets(v));
    const CallTimesResets r = DecodeCallTimesResets(resets);
    if ((resets >> 31) || r.hour > 23 || r.day > 31 || r.rounding1 > 254 || r.rounding2 > 254) Fault();
  } else if (setting == SettingName::OmapClockSet) {
    if (EncodeOmapClockSet(SetSpeedCode(v), OriginalSpeedCode(v)) != (v & 0x3FFF)) Fault();
  } else if (setting == SettingName::AutoScaleSet) {
    if (EncodeAutoScaleSet(DecodeAutoScaleSet(v)) != v) Fault();
  } else if (setting == SettingName::AutoScaleSet0) {
    if (EncodeAutoScaleSet0(LowerThreshold(v), UpperThreshold(v)) != (v & 0xFFFF)) Fault();
  }
}

struct Value {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> bytes;
};

// The values of the Today item key in the hive's order.
std::vector<Value> ReadValues() {
  std::vector<Value> values;
  std::vector<BYTE> data(4 * kSettingTextChars);
  std::array<WCHAR, 256> name{};
  for (DWORD index = 0;;) {
    DWORD nameChars = static_cast<DWORD>(name.size()), type = 0, size = static_cast<DWORD>(data.size());
    const LONG rc = RegEnumValueW(gItemKey, index, name.data(), &nameChars, nullptr, &type, data.data(), &size);
    if (rc == ERROR_MORE_DATA && size > data.size()) {
      data.resize(size);
      continue;
    }
    if (rc != ERROR_SUCCESS) break;
    values.push_back({std::u16string(name.data(), nameChars), type, {data.begin(), data.begin() + size}});
    ++index;
  }
  return values;
}

// What the savers wrote: lists within their limits, packed values in the bits
// their encodings own. A value that no saver touched (the input's own, left as
// it was stored) is not theirs to answer for.
void CheckSaved(const StoredValue& input, const std::vector<Value>& values) {
  auto written = [&](LPCWSTR name) -> const Value* {
    for (const Value& value : values) {
      if (lstrcmpiW(value.name.c_str(), name) != 0) continue;
      const bool inputs = input.present && lstrcmpiW(name, input.name) == 0 && value.type == input.type &&
                          value.bytes == input.bytes;
      return inputs ? nullptr : &value;
    }
    return nullptr;
  };
  auto textChars = [&](LPCWSTR name) -> size_t {
    const Value* value = written(name);
    return value && value->bytes.size() / 2 ? value->bytes.size() / 2 - 1 : 0;
  };
  auto dword = [&](LPCWSTR name) -> DWORD {
    const Value* value = written(name);
    DWORD number = 0;
    if (!value || value->type != REG_DWORD || value->bytes.size() != sizeof number) return 0;
    std::memcpy(&number, value->bytes.data(), sizeof number);
    return number;
  };
  const bool listsFit = textChars(SettingName::TrayList) <= kTrayListWriteChars &&
                        textChars(SettingName::OmapAppSettings) <= kAppSettingsChars &&
                        textChars(SettingName::PhoneFreeNumbers) <= kSettingTextChars - 1;
  const bool packedFit = (dword(SettingName::RefreshRate) >> 20) == 0 &&
                         (dword(SettingName::CallTimesResets) >> 31) == 0 &&
                         (dword(SettingName::OmapClockSet) >> 14) == 0 &&
                         (dword(SettingName::AutoScaleSet0) >> 16) == 0;
  if (!listsFit || !packedFit) Fault();
}

// The setting's page opened with the options words of the input as opening
// the dialog opens it (the phone library present), saved as closing saves it,
// and closed with what closing frees. The "Omap Apps" page lists the speed
// texts that the "Omap" page's loader makes before it: they are made the same
// way here, without the "Omap" page, whose own settings have inputs of theirs.
void OpenAndSave(PageKind page) {
  gDialog = OptionsDialogState{};
  gDialog.dialogInitialised = 1;
  gDialog.flags = gWords[0];
  gDialog.flags2 = gWords[1];
  HWND tab = GetDlgItem(gHostDialog, OptionsDialogId::Tabs);
  if (page == PageKind::Omap) DecodeOmapClockSet();
  if (page == PageKind::OmapApps) {
    BuildSpeedTable(kSpeedBaseMhz);
    if (!MakeSpeedTexts()) std::abort();
  }
  if (!OpenPage(tab, page, true)) std::abort();
  DWORD flags = gDialog.flags & kFlagsKeptMask, flags2 = gDialog.flags2 & kFlags2KeptMask;
  SavePage(gHostDialog, page, flags, flags2);
  FlushTodayItemKey();
  FreeSpeedTexts();
  FreeCallTimesTexts();
  DestroyWindow(PageWindow(page));
  SendMessageW(tab, TCM_DELETEALLITEMS, 0, 0);
  gDialog.dialogInitialised = 0;
}

// Every input starts from the options that each page saved once on a device
// where nothing was set, with its own value set on top.
struct Baseline {
  std::vector<Value> values;
  std::unordered_map<std::u16string, size_t> position;  // of each value, by name
};
Baseline& TheBaseline() {
  static Baseline baseline;
  return baseline;
}

// The key's values as the last input left them.
std::vector<Value>& LastValues() {
  static std::vector<Value> values;
  return values;
}

bool MakeBaseline() {
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTodayItemKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &gItemKey,
                      nullptr) != ERROR_SUCCESS)
    return false;
  gWords[0] = gWords[1] = 0;
  for (PageKind page : {PageKind::General, PageKind::Tools, PageKind::Omap, PageKind::OmapApps, PageKind::CallTimes,
                        PageKind::TrayLaunch})
    OpenAndSave(page);
  ClearOtherKeys();
  Baseline& baseline = TheBaseline();
  baseline.values = ReadValues();
  for (size_t i = 0; i < baseline.values.size(); ++i) baseline.position.emplace(baseline.values[i].name, i);
  LastValues() = baseline.values;
  return !baseline.values.empty();
}

// Back to the baseline: what the last input changed is written back and what
// it added is deleted. Deleting and making the key instead would put each of
// its values on the hive's record of removals, several times the work.
// (No page reads the key's values in their order, which this may change.)
void RestoreBaseline() {
  const Baseline& baseline = TheBaseline();
  std::vector<bool> alike(baseline.values.size());
  for (const Value& value : LastValues()) {
    auto it = baseline.position.find(value.name);
    if (it == baseline.position.end()) {
      RegDeleteValueW(gItemKey, value.name.c_str());
      continue;
    }
    const Value& old = baseline.values[it->second];
    alike[it->second] = value.type == old.type && value.bytes == old.bytes;
  }
  for (size_t i = 0; i < baseline.values.size(); ++i) {
    const Value& old = baseline.values[i];
    if (!alike[i])
      RegSetValueExW(gItemKey, old.name.c_str(), 0, old.type, old.bytes.data(), static_cast<DWORD>(old.bytes.size()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 10) return -1;
  PrepareDevice();
  const Setting& setting = kSettings[data[0] % std::size(kSettings)];
  const auto form = static_cast<Form>(data[1] % static_cast<uint8_t>(Form::Count));
  const std::span<const uint8_t> payload(data + 10, size - 10);
  if (payload.size() > 8192) return -1;  // far past every buffer; only slows the run

  CheckSchema(setting.name, payload);

  RestoreBaseline();
  ClearOtherKeys();
  const StoredValue input = StoreValue(setting.name, form, payload);
  gWords[0] = Le32(data + 2);
  gWords[1] = Le32(data + 6);
  OpenAndSave(setting.page);
  LastValues() = ReadValues();
  CheckSaved(input, LastValues());
  return 0;
}
