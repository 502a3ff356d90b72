// Every registry value the options dialog owns, read raw (type and bytes), and
// the check that each one decodes within its documented range.
#pragma once
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "options/settings_schema.h"
#include "pages/omap_app_settings.h"
#include "pages/speed_table.h"
#include "pages/tray_list.h"
#include "vt/device.h"
#include "vt/windows.h"

namespace vt::test {

// Equality covers the type as well as the bytes, so the same number stored under another type
// counts as a change.
struct RawValue {
  DWORD type = 0;
  std::vector<BYTE> bytes;
  bool operator==(const RawValue&) const = default;

  // Copies at most four bytes. With shorter data the remaining bytes of the result stay zero, and
  // longer data is cut.
  DWORD Dword() const {
    DWORD v = 0;
    std::memcpy(&v, bytes.data(), std::min<size_t>(bytes.size(), 4));
    return v;
  }
  // The text up to its terminator (or the whole data when it has none).
  std::u16string Text() const {
    // An odd last byte is dropped: seven bytes give three characters.
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    if (size_t nul = text.find(u'\0'); nul != std::u16string::npos) text.resize(nul);
    return text;
  }
};

// Returns nothing when the key or the value is missing, which differs from a value that exists
// with no data. Callers rely on this to tell a deleted value from an empty one.
inline std::optional<RawValue> ReadRaw(HKEY root, LPCWSTR key, LPCWSTR name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return std::nullopt;
  RawValue value;
  DWORD size = 0;
  std::optional<RawValue> result;
  // Asks for the size first and for the data second. The second resize trims the buffer to the
  // size reported with the data.
  if (RegQueryValueExW(opened, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
    value.bytes.resize(size);
    if (RegQueryValueExW(opened, name, nullptr, &value.type, value.bytes.data(), &size) == ERROR_SUCCESS) {
      value.bytes.resize(size);
      result = std::move(value);
    }
  }
  RegCloseKey(opened);
  return result;
}

struct OwnedValue {
  HKEY root;
  LPCWSTR key;
  LPCWSTR name;
};

inline constexpr LPCWSTR kCellBroadcastItem = u"ControlPanel\\CellBroadCast\\item0";

// The values the dialog writes, keyed by "KEY\NAME".
inline std::vector<OwnedValue> OwnedValues() {
  // A value added here also needs a look at CheckOwnedValue: without a branch of its own there, it
  // is held to be a DWORD of 0 or 1.
  std::vector<OwnedValue> values;
  for (LPCWSTR name : {SettingName::Flags, u"Flags2", SettingName::RefreshRate, SettingName::ExeOpName,
                       SettingName::BackLight, SettingName::ExportFile, SettingName::ThemeFile,
                       SettingName::OmapClockSet, SettingName::AutoScaleSet, SettingName::AutoScaleSet0,
                       SettingName::OmapAppSettings, SettingName::TrayList, SettingName::CallTimesResets,
                       SettingName::PhoneFreeNumbers})
    values.push_back({HKEY_LOCAL_MACHINE, kTodayItemKey, name});
  for (LPCWSTR name : kCallTimerValues) values.push_back({HKEY_LOCAL_MACHINE, kCallTimersKey, name});
  values.push_back({HKEY_LOCAL_MACHINE, kSmsServiceKey, u"TreatImmediateModeCBAsClass0SMS"});
  values.push_back({HKEY_CURRENT_USER, kPhoneExtendKey, u"CellBroadCastMessageRoute"});
  for (LPCWSTR name : {u"Enable", u"CH0", u"Language", u"TotalItems"})
    values.push_back({HKEY_CURRENT_USER, kCellBroadcastKey, name});
  for (LPCWSTR name : {u"bChecked", u"Number", u"Name"})
    values.push_back({HKEY_CURRENT_USER, kCellBroadcastItem, name});
  return values;
}

using ValueSnapshot = std::map<std::string, std::optional<RawValue>>;

// The root is not part of the key, so two owned values must not share key and name under different
// roots, or one would replace the other in the snapshot.
inline std::string ValueKey(const OwnedValue& v) { return ToUtf8(v.key) + "\\" + ToUtf8(v.name); }

inline ValueSnapshot SnapshotOwnedValues() {
  ValueSnapshot snapshot;
  // Missing values are entered too, as empty optionals, so a value the dialog creates is seen as
  // changed.
  for (const OwnedValue& v : OwnedValues()) snapshot[ValueKey(v)] = ReadRaw(v.root, v.key, v.name);
  return snapshot;
}

// What is wrong with one value the dialog has just written, or empty.
inline std::string CheckOwnedValue(std::u16string_view name, const RawValue& value) {
  // The type and size are tested before the range, so `inRange` sees only complete DWORDs.
  auto dword = [&](auto&& inRange) -> std::string {
    if (value.type != REG_DWORD || value.bytes.size() != 4) return "not a DWORD";
    return inRange(value.Dword()) ? "" : "out of range";
  };
  auto text = [&](size_t maxChars) -> std::string {
    if (value.type != REG_SZ) return "not a string";
    if (value.bytes.size() % 2 != 0 || value.bytes.size() < 2) return "string without terminator";
    std::u16string t = value.Text();
    // Text() stops at the first NUL, so the sizes agree only if the single terminator is at the
    // very end. "ab" takes 2 * 2 + 2 = 6 bytes and passes; "a", NUL, "b", NUL takes 8, but its
    // text is one character and accounts for 4.
    if (t.size() * 2 + 2 != value.bytes.size()) return "string holds a NUL or lacks its terminator";
    if (t.empty()) return "empty string kept instead of deleted";
    if (t.size() > maxChars) return "string of " + std::to_string(t.size()) + " characters";
    return "";
  };
  // The index is unsigned, so a negative one converted to it becomes huge and fails this single
  // comparison.
  auto speed = [](unsigned index) { return index < kSpeedCount; };
  // Code 0 is what an empty speed field saves beside a filled one.
  auto clockCode = [](unsigned code) {
    if (code == 0) return true;
    for (DWORD c : ClockCodeTable)
      if (c == code) return true;
    return false;
  };

  if (name == SettingName::RefreshRate)
    return dword([](DWORD v) {
      // Two numbers share the word: the low seven bits hold 1 to 60 and the next thirteen hold 0
      // to 8000. 256005 is 2000 * 128 + 5, which decodes to 5 and 2000. Thirteen bits could hold
      // 8191, so the upper limit needs its own test.
      unsigned s = v & 0x7F, ms = (v >> 7) & 0x1FFF;
      return s >= 1 && s <= 60 && ms <= 8000 && (v >> 20) == 0;
    });
  if (name == SettingName::BackLight) return dword([](DWORD v) { return v <= 5; });
  if (name == SettingName::CallTimesResets)
    return dword([](DWORD v) {
      // The last reset day must be a real day from 1 to 31, while the chosen day may also be 0.
      // The top bit has to be clear.
      CallTimesResets r = DecodeCallTimesResets(v);
      // Day 0 is what an empty day field saves; loading it selects no day.
      return r.hour <= 23 && r.day <= 31 && r.lastResetDay >= 1 && r.lastResetDay <= 31 &&
             r.rounding1 <= 254 && r.rounding2 <= 254 && (v >> 31) == 0;
    });
  if (name == SettingName::OmapClockSet)
    return dword([&](DWORD v) { return (v >> 14) == 0 && clockCode(SetSpeedCode(v)) && clockCode(OriginalSpeedCode(v)); });
  if (name == SettingName::AutoScaleSet)
    return dword([&](DWORD v) {
      AutoScaleSet a = DecodeAutoScaleSet(v);
      return a.stepWidth <= 2 && a.boostDecay <= 14 && a.boostAttack <= 14 && speed(a.boostSpeed) &&
             a.scalerDecay <= 14 && a.scalerAttack <= 14 && speed(a.minimumSpeed);
    });
  if (name == SettingName::AutoScaleSet0) return dword([](DWORD v) { return (v >> 16) == 0; });
  if (name == SettingName::ExeOpName || name == SettingName::ExportFile || name == SettingName::ThemeFile)
    return text(1023);
  if (name == SettingName::PhoneFreeNumbers) {
    // The general text check must come first: it rejects the empty string, on which back() below
    // would be undefined.
    if (std::string e = text(1023); !e.empty()) return e;
    std::u16string t = value.Text();
    if (t.back() != u';') return "does not end with ;";
    for (const std::u16string& number : SplitPhoneFreeNumbers(t))
      if (number.size() > 29) return "a number of " + std::to_string(number.size()) + " characters";
    return "";
  }
  if (name == SettingName::OmapAppSettings) {
    // After the general check, every parsed entry must point into the speed table; the cast makes
    // a negative index fail as well.
    if (std::string e = text(kAppSettingsChars); !e.empty()) return e;
    for (const AppSpeed& app : ParseAppSettings(value.Text()))
      if (!speed(static_cast<unsigned>(app.speedIndex))) return "speed index " + std::to_string(app.speedIndex);
    return "";
  }
  if (name == SettingName::TrayList) {
    if (std::string e = text(kTrayListWriteChars); !e.empty()) return e;
    std::u16string t = value.Text();
    if (t.back() != kTrayListSeparator) return "does not end with its separator";
    // A list may have the right length and ending and still hold nothing usable, so at least one
    // entry has to decode.
    if (DecodeTrayList(t).empty()) return "no entry decodes";
    return "";
  }
  if (name == u"Name") return value.Text() == u"VTHomeZone" ? "" : "channel name";
  if (name == u"Number") return dword([](DWORD v) { return v == 221; });
  // Any DWORD passes here because the rules for these two words depend on their state at opening;
  // CheckValues tests their bits.
  if (name == SettingName::Flags || name == u"Flags2") return dword([](DWORD) { return true; });
  // Counters, switches and the channel list header: 0 or 1.
  return dword([](DWORD v) { return v <= 1; });
}

}  // namespace vt::test
