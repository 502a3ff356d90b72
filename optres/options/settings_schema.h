// Every registry value the options dialog reads or writes: where it lives, its
// name, the bits of the two options words and the packed encodings, each with
// its load and save rule. Pages name values only through this header.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vantalo/today_item.h"  // kTodayItemKey, the settings' home (HKEY_LOCAL_MACHINE)
#include "vt/windows.h"

// String values are read into buffers of this many characters, terminator
// included. A stored string that does not fit counts as unreadable: the
// control keeps what it had, exactly as for a missing value.
inline constexpr UINT kSettingTextChars = 1024;

// Values of the Today item key.
namespace SettingName {
inline constexpr LPCWSTR Enabled = u"Enabled";
inline constexpr LPCWSTR Flags = u"Flags";
inline constexpr LPCWSTR RefreshRate = u"RefreshRate";
inline constexpr LPCWSTR ExeOpName = u"ExeOpName";
inline constexpr LPCWSTR BackLight = u"BackLight";
inline constexpr LPCWSTR ExportFile = u"ExportFile";
inline constexpr LPCWSTR ThemeFile = u"ThemeFile";
inline constexpr LPCWSTR OmapClockSet = u"OmapClockSet";
inline constexpr LPCWSTR AutoScaleSet = u"AutoScaleSet";
inline constexpr LPCWSTR AutoScaleSet0 = u"AutoScaleSet0";
inline constexpr LPCWSTR OmapAppSettings = u"OmapAppSettings";
inline constexpr LPCWSTR TrayList = u"TrayList";
inline constexpr LPCWSTR CallTimesResets = u"CallTimesResets";
inline constexpr LPCWSTR PhoneFreeNumbers = u"PhoneFreeNumbers";
inline constexpr LPCWSTR RowViewFormat = u"RowView%d";
}  // namespace SettingName

inline constexpr LPCWSTR kScreenSaverPath = u"\\Windows\\VTScreenSaver.exe";

// Selectors of ReadOptionsWord / WriteOptionsWord.
inline constexpr INT kSelectorFlags = 0;
inline constexpr INT kSelectorFlags2 = 1;

// Flags: the first options word (registry value Flags).
namespace FlagsBit {
inline constexpr DWORD ChangeMark = 0x00000001;        // inverted on every write through WriteOptionsWord
inline constexpr DWORD DeviceLockOnWakeUp = 0x00000004;  // Tools 1002
inline constexpr DWORD CenterText = 0x00000008;        // General 507
inline constexpr DWORD MoreIndicatorsSeen = 0x00000010;  // set when 1516 is switched on, never cleared
inline constexpr DWORD SetCpuSpeed = 0x00000020;       // Omap 1011
inline constexpr DWORD SetOnWakeUp = 0x00000040;       // Omap 1012
inline constexpr DWORD ShowCpuSpeed = 0x00000080;      // General 1505
inline constexpr DWORD MobileOperator = 0x00000100;    // General 504
inline constexpr DWORD OpenOptionsRequest = 0x00000200;  // set by the launcher, cleared by every dialog write
inline constexpr DWORD RememberLastSpeed = 0x00000400;   // Omap 1015
inline constexpr DWORD BoldFont = 0x00001000;          // General 1004
inline constexpr DWORD CallTimesOutgoing = 0x00002000;  // CallTimes 1005
inline constexpr DWORD ResetCounter = 0x00004000;      // CallTimes 1006
inline constexpr DWORD CountSms = 0x00008000;          // CallTimes 1007
inline constexpr DWORD HomeZone = 0x00010000;          // General 505
inline constexpr DWORD Broadcast = 0x00020000;         // General 1017
inline constexpr DWORD CallTimesIncoming = 0x00040000;  // CallTimes 1008
inline constexpr DWORD SetOnSoftReset = 0x00100000;    // Omap 1013
inline constexpr DWORD CallTimesSeen = 0x00200000;     // set when 1005 is switched on, never cleared
inline constexpr DWORD HostBits22_23 = 0x00C00000;     // the host's; carried over by the call-times saver
inline constexpr DWORD MoreIndicators = 0x01000000;    // General 1516
inline constexpr DWORD HostBit25 = 0x02000000;         // the host's; carried over by the General saver
inline constexpr DWORD HostBit26 = 0x04000000;         // the host's; kept
inline constexpr DWORD SmallFont = 0x08000000;         // General 508
inline constexpr DWORD HidePlugin = 0x10000000;        // General 1001, inverted
inline constexpr DWORD TrayIcons = 0x20000000;         // TrayLaunch 1092
inline constexpr DWORD BackLightFix = 0x40000000;      // Tools 1075
inline constexpr DWORD TodayOnWakeUp = 0x80000000;     // Tools 1072
}  // namespace FlagsBit

// Flags2: the second options word, stored by the host plug-in.
namespace Flags2Bit {
inline constexpr DWORD HostBit0 = 0x00000001;          // the host's; carried over by the General saver
inline constexpr DWORD RoundCounter = 0x00000002;      // CallTimes 3001
inline constexpr DWORD AppOverclocking = 0x00000004;   // Omap Apps 1006
inline constexpr DWORD LogSelected = 0x00000008;       // CallTimes 1009
inline constexpr DWORD ScreenSaver = 0x00000010;       // Tools 1073
inline constexpr DWORD LockIfDisplayOff = 0x00000020;  // Tools 1004
inline constexpr DWORD CpuScaler = 0x00000040;         // Omap 1068
inline constexpr DWORD Boost = 0x00000080;             // Omap 1069
inline constexpr DWORD HostBit8 = 0x00000100;          // the host's; kept
inline constexpr DWORD OriginalSpeedRadio = 0x00000200;  // Omap radio 1074 (1076 when clear)
inline constexpr DWORD HideTemperature = 0x00000400;   // General 510, inverted
inline constexpr DWORD HidePowerDrain = 0x00000800;    // General 509, inverted
inline constexpr DWORD NoWifiProxy = 0x00002000;       // Tools 1074
inline constexpr DWORD ShowWifi = 0x00004000;          // General 511
inline constexpr DWORD ThemeChanged = 0x00040000;      // set on closing when the theme path may have changed
inline constexpr DWORD HostBits22_26 = 0x07C00000;     // the host's; kept
}  // namespace Flags2Bit

// A save rebuilds both words from the controls; only these bits come from the
// words read at opening (the saver of each page carries its own few more).
inline constexpr DWORD kFlagsKeptMask = 0x04200010;
inline constexpr DWORD kFlags2KeptMask = 0x07C00100;

// RefreshRate: bits 0-6 seconds (1..60), bits 7-19 processor-load interval in
// milliseconds (0..8000), bits 20-31 zero.
struct RefreshRate {
  unsigned seconds;
  unsigned milliseconds;
};
inline constexpr unsigned kDefaultRefreshSeconds = 5;
inline constexpr unsigned kDefaultRefreshMilliseconds = 1000;

// Load rule: out-of-range fields fall back to the defaults.
constexpr RefreshRate DecodeRefreshRate(DWORD value) {
  unsigned seconds = value & 0x7F;
  unsigned ms = (value >> 7) & 0x1FFF;
  return {seconds == 0 || seconds > 60 ? kDefaultRefreshSeconds : seconds,
          ms > 8000 ? kDefaultRefreshMilliseconds : ms};
}

// Save rule: a field without a number, 0 seconds or a value past its range
// saves the default.
constexpr DWORD EncodeRefreshRate(std::optional<unsigned> seconds, std::optional<unsigned> milliseconds) {
  unsigned s = !seconds || *seconds == 0 || *seconds > 60 ? kDefaultRefreshSeconds : *seconds;
  unsigned ms = !milliseconds || *milliseconds > 8000 ? kDefaultRefreshMilliseconds : *milliseconds;
  return ms * 128 + s;
}

// CallTimesResets: bits 0-4 reset hour, 5-9 reset day, 10-14 last-reset day,
// 15-22 first rounding value, 23-30 second rounding value, 31 zero.
struct CallTimesResets {
  unsigned hour;
  unsigned day;
  unsigned lastResetDay;
  unsigned rounding1;
  unsigned rounding2;
};

constexpr CallTimesResets DecodeCallTimesResets(DWORD value) {
  return {value & 0x1F, (value >> 5) & 0x1F, (value >> 10) & 0x1F, (value >> 15) & 0xFF, (value >> 23) & 0xFF};
}

// Save rule: a rounding value above 254 becomes 1, a day above 31 becomes 1, an
// hour above 23 becomes 0; the last-reset day is the caller's (already 1..31).
constexpr DWORD EncodeCallTimesResets(CallTimesResets r) {
  unsigned round1 = r.rounding1 > 254 ? 1 : r.rounding1;
  unsigned round2 = r.rounding2 > 254 ? 1 : r.rounding2;
  unsigned day = r.day > 31 ? 1 : r.day;
  unsigned hour = r.hour > 23 ? 0 : r.hour;
  return (round2 << 23) + (round1 << 15) + ((r.lastResetDay & 0x1F) << 10) + (day << 5) + hour;
}

// OmapClockSet: bits 0-6 clock code of the speed to set, 7-13 clock code of the
// original speed, 14-31 zero.
constexpr unsigned SetSpeedCode(DWORD omapClockSet) { return omapClockSet & 0x7F; }
constexpr unsigned OriginalSpeedCode(DWORD omapClockSet) { return (omapClockSet >> 7) & 0x7F; }
constexpr DWORD EncodeOmapClockSet(unsigned setCode, unsigned originalCode) {
  return ((originalCode & 0x7F) << 7) | (setCode & 0x7F);
}

// AutoScaleSet: list positions of the scaler controls, from the low bits up.
struct AutoScaleSet {
  unsigned stepWidth;     // bits 0-3, list 1020
  unsigned boostDecay;    // bits 4-7, list 1028
  unsigned boostAttack;   // bits 8-11, list 1027
  unsigned boostSpeed;    // bits 12-17, list 1018
  unsigned scalerDecay;   // bits 18-21, list 1026
  unsigned scalerAttack;  // bits 22-25, list 1025
  unsigned minimumSpeed;  // bits 26-31, list 1016
};

constexpr AutoScaleSet DecodeAutoScaleSet(DWORD v) {
  return {v & 0xF, (v >> 4) & 0xF, (v >> 8) & 0xF, (v >> 12) & 0x3F, (v >> 18) & 0xF, (v >> 22) & 0xF,
          (v >> 26) & 0x3F};
}

constexpr DWORD EncodeAutoScaleSet(AutoScaleSet a) {
  return (a.stepWidth & 0xF) | ((a.boostDecay & 0xF) << 4) | ((a.boostAttack & 0xF) << 8) |
         ((a.boostSpeed & 0x3F) << 12) | ((a.scalerDecay & 0xF) << 18) | ((a.scalerAttack & 0xF) << 22) |
         ((a.minimumSpeed & 0x3F) << 26);
}

// AutoScaleSet0: bits 0-7 lower load threshold, 8-15 upper, each modulo 256.
constexpr DWORD EncodeAutoScaleSet0(unsigned lower, unsigned upper) {
  return (lower & 0xFF) | ((upper & 0xFF) << 8);
}
constexpr unsigned LowerThreshold(DWORD v) { return v & 0xFF; }
constexpr unsigned UpperThreshold(DWORD v) { return (v >> 8) & 0xFF; }

// PhoneFreeNumbers: every number followed by ";". Reading splits at every
// ";"; text after the last ";" is ignored and an empty piece is an empty entry.
std::vector<std::u16string> SplitPhoneFreeNumbers(std::u16string_view stored);

// Joins in list order, each number followed by ";", into at most 1023
// characters: after each number the joining stops once the length plus 30
// passes 1023, and a number whose text and separator would not fit is left out
// and ends the joining.
std::u16string JoinPhoneFreeNumbers(const std::vector<std::u16string>& numbers);

// Platform keys outside the Today item key.
inline constexpr LPCWSTR kCallTimersKey = u"SOFTWARE\\Microsoft\\shell\\cumulativecalltimers\\line_0";
// Values of kCallTimersKey: the six counters that "Reset Counter" sets to 0,
// in that order, then the two kept beside the message counter.
inline constexpr LPCWSTR kCallTimerValues[] = {
    u"OutgoingVoiceDayCustom",     u"IncomingVoiceDayCustom", u"OutgoingVoiceCurrentCustom",
    u"IncomingVoiceCurrentCustom", u"OutgoingSMSCustom",      u"OutgoingSMSCustomIn",
    u"OutgoingSMSCustomFTLow",     u"OutgoingSMSCustomFTHigh",
};
inline constexpr size_t kResetCallTimerCount = 6;
inline constexpr LPCWSTR kSmsServiceKey = u"Software\\Microsoft\\Inbox\\Svc\\SMS";
inline constexpr LPCWSTR kPhoneExtendKey = u"ControlPanel\\PhoneExtendFunction";
inline constexpr LPCWSTR kCellBroadcastKey = u"ControlPanel\\CellBroadCast";
inline constexpr LPCWSTR kCellBroadcastItemKey = u"ControlPanel\\CellBroadCast\\item0";
inline constexpr LPCWSTR kGweKey = u"System\\GWE";
inline constexpr LPCWSTR kActivityEventName = u"ActivityEvent";
inline constexpr LPCWSTR kInboxSettingsKey = u"Software\\Microsoft\\Inbox\\Settings";
