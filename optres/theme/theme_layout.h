// The theme block shared with the host plug-in: one contiguous, relocatable
// run of records (header, rows, views, items) and the codes stored in them.
// The host reads these records by offset, so their sizes and field offsets are
// part of the contract and are checked below.
#pragma once
#include <cstddef>
#include <cstdint>

#include "vt/windows.h"

static_assert(sizeof(void*) == 4, "the theme block holds native 32-bit pointers");

struct ThemeItem;
struct ThemeView;

struct ThemeRow {
  int32_t visible;      // 1 shown, 0 hidden
  int32_t reserved;     // always 0
  int32_t viewCount;
  int32_t currentView;  // 0 .. viewCount - 1
  ThemeView* views;     // the row's first view
};

struct ThemeView {
  int32_t itemCount;
  int32_t viewTop;
  int32_t viewHeight;
  int32_t viewBottom;  // viewTop + viewHeight
  ThemeItem* items;    // the view's first item
};

struct ThemeItem {
  int32_t kind;       // ItemKind
  int32_t itemClass;  // ItemClass
  int32_t tapAction;  // ItemAction
  int32_t holdAction;
  uint32_t flags;  // Flag* bits
  // A bitmap handle, or with FlagSharedBitmap the address of a ThemeResources slot.
  HBITMAP bitmap;
  int32_t iconLeft;
  int32_t iconTop;
  int32_t iconWidth;   // as loaded, already fitted to the screen
  int32_t iconHeight;
  COLORREF transparentColor;
  int32_t labelLeft;
  int32_t labelTop;
  int32_t labelRight;
  int32_t labelBottom;
  uint32_t textFormat;  // DT_* flags
  int32_t hostValue;    // second word of the host's entry for itemClass
};

// The header; the row records follow it directly.
struct ThemeLayout {
  int32_t rowCount;
  int32_t reserved;  // 240 in the built-in theme, 0 from a file; never read
};

// The host plug-in's per-class record; the library reads only the second word.
struct HostClassEntry {
  int32_t hostOwn;
  int32_t value;
};

static_assert(sizeof(ThemeLayout) == 8);
static_assert(sizeof(ThemeRow) == 20 && offsetof(ThemeRow, views) == 16);
static_assert(sizeof(ThemeView) == 20 && offsetof(ThemeView, viewBottom) == 12 && offsetof(ThemeView, items) == 16);
static_assert(sizeof(ThemeItem) == 68);
static_assert(offsetof(ThemeItem, flags) == 16 && offsetof(ThemeItem, bitmap) == 20);
static_assert(offsetof(ThemeItem, iconWidth) == 32 && offsetof(ThemeItem, transparentColor) == 40);
static_assert(offsetof(ThemeItem, labelLeft) == 44 && offsetof(ThemeItem, labelBottom) == 56);
static_assert(offsetof(ThemeItem, textFormat) == 60 && offsetof(ThemeItem, hostValue) == 64);
static_assert(sizeof(HostClassEntry) == 8);

// ItemKind: what is drawn.
enum ItemKind : int32_t {
  KindEmpty = 0,          // nothing; a free cell for CompactLayout
  KindLeftIcon = 1,       // an icon alone, in the left icon column
  KindLeftIconValue = 2,  // a left icon and a value text
  KindIconValue = 3,      // an icon followed by a value text
  KindBattery = 4,
  KindCpuUtil = 5,
  KindValue = 6,  // a value text alone
};

// ItemClass: what is shown (the theme's "class" keyword).
enum ItemClass : int32_t {
  ClassUnknown = 0,
  ClassBatteryAcIcons = 1,
  ClassBatteryIcon = 2,  // never from a theme: names the battery icon's default file
  ClassBatteryMeter = 3,
  ClassMobileOperatorHomezone = 4,
  ClassMobileOperator = 5,
  ClassCellBroadcastMessage = 6,
  ClassCpuSpeed = 7,
  ClassMemoryProgram = 8,
  ClassMemoryData = 9,
  ClassMemorySdCard = 10,
  ClassTemperature = 11,
  ClassPowerDrain = 12,
  ClassPhoneSignal = 13,
  ClassCallTimesOutSms = 14,
  ClassCallTimesInSms = 15,
  ClassCallTimesInOutSms = 16,
  ClassCpuUtilization = 17,
  ClassCallTimesOut = 18,
  ClassCallTimesIn = 19,
  ClassCallTimesInOut = 20,
  ClassSmsOut = 21,
  ClassSmsIn = 22,
  ClassSmsInOut = 23,
  ClassWifiState = 24,
  ClassWifiNetworks = 25,
};
inline constexpr int32_t kItemClassCount = 26;

// ItemAction: what the host does on a tap or a hold.
enum ItemAction : int32_t {
  ActionNone = 0,
  ActionToggleBold = 1,
  ActionCommMgrApp = 2,
  ActionToggleCpuSpeed = 3,
  ActionToggleTemperature = 4,
  ActionTogglePowerMode = 5,
  ActionToggleNextRow = 6,
  ActionOpenOptions = 7,
  ActionToggleCpuWakeup = 8,
  ActionTerminateCommMgrApp = 9,
};

inline constexpr uint32_t FlagLeftGiven = 0x1;
inline constexpr uint32_t FlagTopGiven = 0x2;  // StackRows moves the icon instead of centring it
inline constexpr uint32_t FlagSharedBitmap = 0x100;
inline constexpr uint32_t FlagSmallFont = 0x1000;
inline constexpr uint32_t FlagBoldFont = 0x10000;

// DrawText format bits a label uses.
inline constexpr uint32_t kDtLeft = 0x0, kDtCenter = 0x1, kDtRight = 0x2;
inline constexpr uint32_t kDtTop = 0x0, kDtVCenter = 0x4, kDtBottom = 0x8;
inline constexpr uint32_t kDtWordBreak = 0x10, kDtSingleLine = 0x20;

// Size in bytes of a block of these counts: 8 + 20 × (rows + views) + 68 × items.
constexpr uint64_t LayoutBytesFor(uint64_t rows, uint64_t views, uint64_t items) {
  return sizeof(ThemeLayout) + sizeof(ThemeRow) * (rows + views) + sizeof(ThemeItem) * items;
}

inline ThemeRow* LayoutRows(ThemeLayout* layout) { return reinterpret_cast<ThemeRow*>(layout + 1); }

// Coordinates come from theme files and host blocks, so arithmetic on them
// wraps as the device's 32-bit registers do instead of overflowing.
constexpr int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Halves toward zero without overflow for any a (used for centring).
constexpr int32_t HalfOfDifference(int32_t a, int32_t b) {
  return static_cast<int32_t>((static_cast<int64_t>(a) - b) / 2);
}
