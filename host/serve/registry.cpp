/*
 * Turns the registry key of the Today item into JSON for display, without changing the registry.
 * TodayItemKeyJson walks the values of the key, ValueJson turns the raw bytes of each into a type
 * and a readable value, and for the Flags and Flags2 words BitsJson adds a list of bits, explained
 * by the two constant tables. No state is kept between calls, so each call reads the key afresh.
 */
#include "serve/registry.h"

#include <cstdio>
#include <string>
#include <vector>

#include "options/settings_schema.h"
#include "vt/device.h"
#include "vt/registry.h"

namespace host {
namespace {

using Json = nlohmann::ordered_json;

// A row of the tables below. BitsJson outputs the rows in table order, so their order is the order
// of display.
struct NamedBit {
  DWORD mask;
  const char* name;
  const char* control;  // where the dialog sets it
};

// Flags, as the options dialog reads and writes them.
constexpr NamedBit kFlagsBits[] = {
    // mask                           name                    control
    {FlagsBit::ChangeMark,            "change mark",          "inverted on every write"},
    {FlagsBit::DeviceLockOnWakeUp,    "DeviceLock on WakeUp", "Tools 1002"},
    {FlagsBit::CenterText,            "Center Text",          "General 507"},
    {FlagsBit::MoreIndicatorsSeen,    "More Indicators seen", "set with General 1516"},
    {FlagsBit::SetCpuSpeed,           "Set CpuSpeed",         "Omap 1011"},
    {FlagsBit::SetOnWakeUp,           "Set on Wakeup",        "Omap 1012"},
    {FlagsBit::ShowCpuSpeed,          "CpuSpeed",             "General 1505"},
    {FlagsBit::MobileOperator,        "Mobile Operator",      "General 504"},
    {FlagsBit::OpenOptionsRequest,    "open the options",     "set by the launcher"},
    {FlagsBit::RememberLastSpeed,     "Remember last Speed",  "Omap 1015"},
    {FlagsBit::BoldFont,              "Bold Font",            "General 1004"},
    {FlagsBit::CallTimesOutgoing,     "Call Times (Outgoing)", "CallTimes 1005"},
    {FlagsBit::ResetCounter,          "Reset Counter",        "CallTimes 1006"},
    {FlagsBit::CountSms,              "SMS",                  "CallTimes 1007"},
    {FlagsBit::HomeZone,              "HomeZone",             "General 505"},
    {FlagsBit::Broadcast,             "Broadcast",            "General 1017"},
    {FlagsBit::CallTimesIncoming,     "Incoming",             "CallTimes 1008"},
    {FlagsBit::SetOnSoftReset,        "Set on Softreset",     "Omap 1013"},
    {FlagsBit::CallTimesSeen,         "Call Times seen",      "set with CallTimes 1005"},
    {0x00400000,                      "host bit 22",          "the host's"},
    {0x00800000,                      "host bit 23",          "the host's"},
    {FlagsBit::MoreIndicators,        "More Indicators",      "General 1516"},
    {FlagsBit::HostBit25,             "host bit 25",          "the host's"},
    {FlagsBit::HostBit26,             "host bit 26",          "the host's"},
    {FlagsBit::SmallFont,             "Small Font",           "General 508"},
    {FlagsBit::HidePlugin,            "hide the item",        "General 1001 unchecked"},
    {FlagsBit::TrayIcons,             "tray icons",           "TrayLaunch 1092"},
    {FlagsBit::BackLightFix,          "BackLight fix",        "Tools 1075"},
    {FlagsBit::TodayOnWakeUp,         "Show Today-Screen on WakeUp", "Tools 1072"},
};

// Flags2, as the host stand-in keeps it beside Flags.
constexpr NamedBit kFlags2Bits[] = {
    // mask                           name                    control
    {Flags2Bit::HostBit0,             "host bit 0",           "the host's"},
    {Flags2Bit::RoundCounter,         "Round Counter",        "CallTimes 3001"},
    {Flags2Bit::AppOverclocking,      "Application Based Overclocking", "Omap Apps 1006"},
    {Flags2Bit::LogSelected,          "Log Selected",         "CallTimes 1009"},
    {Flags2Bit::ScreenSaver,          "ScreenSaver",          "Tools 1073"},
    {Flags2Bit::LockIfDisplayOff,     "Lock if Display is Off", "Tools 1004"},
    {Flags2Bit::CpuScaler,            "CpuScaler",            "Omap 1068"},
    {Flags2Bit::Boost,                "Boost",                "Omap 1069"},
    {Flags2Bit::HostBit8,             "host bit 8",           "the host's"},
    {Flags2Bit::OriginalSpeedRadio,   "radio 1074",           "Omap 1074 (1076 when clear)"},
    {Flags2Bit::HideTemperature,      "hide the temperature", "General 510 unchecked"},
    {Flags2Bit::HidePowerDrain,       "hide the power drain", "General 509 unchecked"},
    {Flags2Bit::NoWifiProxy,          "Disable Proxy for WiFi", "Tools 1074"},
    {Flags2Bit::ShowWifi,             "WiFi",                 "General 511"},
    {Flags2Bit::ThemeChanged,         "theme path changed",   "set on closing"},
    {0x00400000,                      "host bit 22",          "the host's"},
    {0x00800000,                      "host bit 23",          "the host's"},
    {0x01000000,                      "host bit 24",          "the host's"},
    {0x02000000,                      "host bit 25",          "the host's"},
    {0x04000000,                      "host bit 26",          "the host's"},
};

std::string HexMask(DWORD mask) {
  char text[16];
  // Padded to eight digits so that masks line up, as in 0x00400000. That makes ten characters and
  // a terminator, which fit the buffer.
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(mask));
  return text;
}

// Lists each named bit whether set or clear, then the set bits that no row names, lowest first. If
// the table named only 0x1 and 0x4, the word 0x9 would give 0x1 as set, 0x4 as clear and 0x8 as
// unnamed.
Json BitsJson(DWORD word, std::span<const NamedBit> named) {
  Json bits = Json::array();
  DWORD known = 0;
  for (const NamedBit& bit : named) {
    // Collects the masks of the table, so that the second loop does not report a named bit twice.
    known |= bit.mask;
    bits.push_back({{"mask", HexMask(bit.mask)}, {"name", bit.name}, {"control", bit.control},
                    {"set", (word & bit.mask) != 0}});
  }
  for (int b = 0; b < 32; ++b) {
    // The one is unsigned, so the shift is well defined up to bit 31.
    const DWORD mask = DWORD{1} << b;
    if ((word & mask) && !(known & mask))
      bits.push_back({{"mask", HexMask(mask)}, {"name", "unnamed"}, {"control", "none"}, {"set", true}});
  }
  return bits;
}

// The value as `vantalo reg list` shows it.
void ValueJson(Json& out, DWORD type, const std::vector<BYTE>& data) {
  // Reads little-endian UTF-16 from a byte offset up to a zero or the end of the data. Registry
  // strings need not be terminated, so the size is the real bound, and an odd last byte is
  // ignored. Building each character from two bytes also avoids any demand on alignment.
  auto text = [&](size_t from) {
    std::u16string s;
    for (size_t i = from; i + 1 < data.size(); i += 2) {
      const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
      if (c == 0) break;
      s.push_back(c);
    }
    return s;
  };
  // A REG_DWORD whose data is not exactly four bytes goes to the last branch and is shown as hex.
  if (type == REG_DWORD && data.size() == 4) {
    // The bytes 01 00 00 80 give 0x80000001. The top byte is widened to an unsigned type first,
    // because a BYTE promotes to int and 0x80 shifted by 24 would run into its sign bit.
    const DWORD word = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<DWORD>(data[3]) << 24);
    out["type"] = "dword";
    out["value"] = word;
  } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
    out["type"] = type == REG_SZ ? "string" : "expand";
    out["value"] = vt::ToUtf8(text(0));
  } else if (type == REG_MULTI_SZ) {
    out["type"] = "multi";
    Json strings = Json::array();
    // The strings follow one another, each with its terminator, and an empty one ends the list.
    // For "ab" and "c" the offset goes from 0 to 6 to 10, where the empty string stops the loop.
    for (size_t at = 0; at + 1 < data.size();) {
      std::u16string s = text(at);
      if (s.empty()) break;
      strings.push_back(vt::ToUtf8(s));
      // Counts bytes: two for each character and two for the terminator. If the last terminator is
      // missing, the offset passes the end and the loop finishes.
      at += (s.size() + 1) * 2;
    }
    out["value"] = std::move(strings);
  } else {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    // High half first, so the byte 0x3f becomes "3f". Types without a branch of their own also end
    // up here and are labelled binary.
    for (BYTE b : data) hex += {kDigits[b >> 4], kDigits[b & 15]};
    out["type"] = "binary";
    out["value"] = hex;
  }
}

}  // namespace

Json TodayItemKeyJson() {
  Json key{{"key", "HKLM\\" + vt::ToUtf8(kTodayItemKey)}, {"values", Json::array()}};
  HKEY handle = nullptr;
  // A key that is absent or cannot be opened gives the same object with an empty list of values,
  // so the caller needs no separate case.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTodayItemKey, 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) return key;
  std::vector<BYTE> data(4096);
  for (DWORD index = 0;; ++index) {
    WCHAR name[256];
    // RegEnumValueW takes the capacities in these variables and overwrites them with the lengths
    // it found, so they are set afresh for each call.
    DWORD nameChars = 256, type = 0, bytes = static_cast<DWORD>(data.size());
    LONG rc = RegEnumValueW(handle, index, name, &nameChars, nullptr, &type, data.data(), &bytes);
    // The call reports the size it needs, so the buffer grows and the same value is read again.
    // The decrement cancels the loop's increment; at index 0 it wraps round and the increment
    // brings it back to 0. The buffer never grows beyond 1 MiB.
    if (rc == ERROR_MORE_DATA && bytes > data.size() && bytes <= 1024 * 1024) {
      data.resize(bytes);
      --index;
      continue;
    }
    // ERROR_NO_MORE_ITEMS is the normal end. Another error ends the listing too, and the values
    // read so far are still returned.
    if (rc != ERROR_SUCCESS) break;
    Json value{{"name", vt::ToUtf8(std::u16string_view(name, nameChars))}};
    // Only the first bytes of the buffer belong to this value; the rest may be left over from an
    // earlier, longer one.
    ValueJson(value, type, std::vector<BYTE>(data.begin(), data.begin() + bytes));
    const std::u16string_view shown(name, nameChars);
    // The type is tested as ValueJson reported it, so a Flags value that is not a four-byte dword
    // gets no bits, and the number read below is known to be there.
    if (value["type"] == "dword" && (shown == u"Flags" || shown == u"Flags2"))
      value["bits"] = BitsJson(value["value"].get<DWORD>(), shown == u"Flags" ? std::span<const NamedBit>(kFlagsBits)
                                                                             : std::span<const NamedBit>(kFlags2Bits));
    key["values"].push_back(std::move(value));
  }
  RegCloseKey(handle);
  return key;
}

}  // namespace host
