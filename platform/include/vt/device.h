// The emulated device itself: which device folder this process runs on, its
// profile, its clock, and the event stream that tools and tests read.
// Not part of the device API: only host/, tests and the platform use it.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

struct OmapProfile {
  bool present = false;
  int originalSpeed = 0;  // MHz
  int currentSpeed = 0;   // MHz
};

struct DeviceProfile {
  int screenWidth = 240;
  int screenHeight = 320;
  int dpi = 96;
  int workAreaBottom = 294;
  uint16_t languageId = 0x0409;
  unsigned codePage = 1252;
  OmapProfile omap;
  std::optional<std::string> clockStart;  // "YYYY-MM-DD HH:MM:SS"
};

// A clock start as local time in milliseconds since 1601: "YYYY-MM-DD
// HH:MM:SS" with a year of four or five digits from 1601 to 30827 (the
// device's calendar) and the other fields of one or two; none for any other
// text or a day that does not exist.
std::optional<uint64_t> ParseClockStart(std::string_view text);

// Reads DIR/device.json into a profile; missing fields keep their defaults.
// Profile values are derived as the device does: dpi 192 and a scaled work
// area on a screen that is not low resolution, unless given.
bool ReadProfile(const std::string& dir, DeviceProfile& profile, std::string& error);
bool WriteProfile(const std::string& dir, const DeviceProfile& profile, std::string& error);

// The file of this machine behind an existing device path (matched as the
// device's file system matches it, never outside DIR/fs), for tools that
// read a device's files with the machine's own means; false when there is none.
bool HostPathOf(std::u16string_view devicePath, std::string& hostPath);

// Attaches this process to a device folder. Without a call the first use of
// the device attaches to $VANTALO_DEVICE, else ./device.
bool AttachDevice(const std::string& dir, std::string& error);
const std::string& DeviceDir();
const DeviceProfile& Profile();
DeviceProfile& MutableProfile();

// The device's registry hive (DIR/registry.db) as a whole. CheckRegistry
// opens it and checks all of it: 0, 1009 (ERROR_BADDB) when it is damaged
// (not a hive, truncated, its pages do not hold together, or written by a
// newer build), else the platform error that kept it from opening.
long CheckRegistry();
// Renames a damaged hive (and its log) to DIR/registry.db.damaged, or
// .damaged.N when that is taken, and opens an empty hive in its place; keptAs
// names the copy. Returns 0 or a platform error code.
long SetRegistryAside(std::string& keptAs);

// For tests and fuzz targets only; no device profile sets it. Unsynced, the
// hive is never synced to storage: each commit still reaches the host's
// system, so a killed process loses nothing, but a power cut may lose any of
// it. That spares a run of thousands of writes the waits for storage.
void SetHiveSynced(bool synced);

// For fuzz targets only. In memory, the hive lives in this process alone: it
// starts empty whenever it is opened (at the first registry call after a
// device is attached) and is gone when it is closed; nothing of it reaches a
// file, no lock is taken and no other process sees it. A run of thousands of
// registry changes a second then costs only the changes themselves.
void KeepHiveInMemory(bool inMemory);

// The device clock. Virtual time starts at the profile's clock start (else the
// host's local time) and moves only by AdvanceClock and Sleep.
void UseVirtualClock(bool on);
bool ClockIsVirtual();
void AdvanceClock(uint64_t milliseconds);
uint64_t ClockMilliseconds();  // local time, milliseconds since 1601-01-01

// Events: one JSON object per line. The default sink writes to stdout.
using EventSink = std::function<void(const std::string& jsonLine)>;
void SetEventSink(EventSink sink);
void EmitEvent(const std::string& jsonLine);

// Converts between the device's UTF-16 texts and UTF-8, through the
// platform's CP_UTF8 conversions: what has no character becomes U+FFFD.
std::string ToUtf8(const char16_t* text);
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);
// The same with MultiByteToWideChar's flags: with MB_ERR_INVALID_CHARS, false
// for text that is not well-formed UTF-8 (out is then empty).
bool Utf8ToUtf16(std::string_view text, unsigned long flags, std::u16string& out);
// And back, with WideCharToMultiByte's flags: with WC_ERR_INVALID_CHARS,
// false for a lone surrogate (out is then empty).
bool Utf16ToUtf8(std::u16string_view text, unsigned long flags, std::string& out);

}  // namespace vt
