// The 45 selectable OMAP processor speeds. A speed is named everywhere by its
// speed index 0 to 44; the tables ascend in speed.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "vt/windows.h"

inline constexpr int kSpeedCount = 45;
// The base frequency the pages build the table from, in MHz.
inline constexpr DWORD kSpeedBaseMhz = 13;

// A clock code holds the divider less 1 in bits 0-1 and the multiplier in bits
// 2-6: speed = base * multiplier / divider, rounded down.
constexpr DWORD ClockMultiplier(DWORD code) { return (code >> 2) & 0x1F; }
constexpr DWORD ClockDivider(DWORD code) { return (code & 0x3) + 1; }
constexpr DWORD ClockSpeed(DWORD code, DWORD baseMhz) { return baseMhz * ClockMultiplier(code) / ClockDivider(code); }

// Clock code of each speed index; the MHz at 13 MHz base are in the comments.
inline constexpr std::array<DWORD, kSpeedCount> ClockCodeTable = {
    // code        index  MHz
    0x42, 0x2D, 0x46, 0x5F, 0x18,  //  0-4:   69  71  73  74  78
    0x67, 0x4E, 0x35, 0x52, 0x6F,  //  5-9:   81  82  84  86  87
    0x1C, 0x77, 0x5A, 0x3D, 0x5E,  // 10-14:  91  94  95  97  99
    0x7F, 0x20, 0x66, 0x45, 0x6A,  // 15-19: 100 104 108 110 112
    0x24, 0x72, 0x4D, 0x28, 0x7E,  // 20-24: 117 121 123 130 134
    0x55, 0x2C, 0x5D, 0x30, 0x65,  // 25-29: 136 143 149 156 162
    0x34, 0x6D, 0x38, 0x75, 0x3C,  // 30-34: 169 175 182 188 195
    0x7D, 0x40, 0x44, 0x48, 0x4C,  // 35-39: 201 208 221 234 247
    0x50, 0x54, 0x58, 0x5C, 0x60,  // 40-44: 260 273 286 299 312
};

// The table in ascending speed, as the lists and every index rely on.
constexpr bool AscendsAt(DWORD baseMhz) {
  for (int i = 1; i < kSpeedCount; ++i)
    if (ClockSpeed(ClockCodeTable[i - 1], baseMhz) >= ClockSpeed(ClockCodeTable[i], baseMhz)) return false;
  return true;
}
static_assert(AscendsAt(kSpeedBaseMhz));
static_assert(ClockSpeed(ClockCodeTable[0], kSpeedBaseMhz) == 69);
static_assert(ClockSpeed(ClockCodeTable[kSpeedCount - 1], kSpeedBaseMhz) == 312);

constexpr bool IsSpeedIndex(int index) { return index >= 0 && index < kSpeedCount; }

// The clock code of a speed index, or none for an index that names no speed
// (an index comes from the host and from stored values).
constexpr std::optional<DWORD> ClockCodeOf(int index) {
  if (!IsSpeedIndex(index)) return std::nullopt;
  return ClockCodeTable[static_cast<size_t>(index)];
}

// Speeds in MHz by speed index, filled by BuildSpeedTable (omap.h) and
// kept for the life of the library.
extern std::array<DWORD, kSpeedCount> SpeedTable;

// The speed of an index from SpeedTable, or none when it names no speed.
inline std::optional<DWORD> SpeedOf(int index) {
  if (!IsSpeedIndex(index)) return std::nullopt;
  return SpeedTable[static_cast<size_t>(index)];
}

// SpeedTexts: one heap block of 45 texts of 4 UTF-16 units each, the speed
// right-aligned in three characters ("%3d") and a terminator. Allocated by
// LoadOmapPage, freed by FreeSpeedTexts when the dialog closes; null between.
inline constexpr int kSpeedTextChars = 4;
inline constexpr size_t kSpeedTextsBytes = kSpeedCount * kSpeedTextChars * sizeof(WCHAR);
static_assert(kSpeedTextsBytes == 360);
extern WCHAR* SpeedTexts;

// The text of a speed index, or null when the texts do not exist or the
// index names no speed.
inline LPCWSTR SpeedText(int index) {
  if (!SpeedTexts || !IsSpeedIndex(index)) return nullptr;
  return SpeedTexts + index * kSpeedTextChars;
}
