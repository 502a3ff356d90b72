// The host plug-in stand-in: loads VTOptRes.dll as the Today item library does
// (LoadLibraryW, then GetProcAddressW by ordinal) and owns what a host plug-in
// owns: its three theme bitmap slots and its layout block.
#pragma once
#include <string>

#include "theme/theme_layout.h"
#include "vt/windows.h"

namespace host {

// The library's exports by ordinal, typed as the host calls them.
using ComposeOnBackgroundFn = HBITMAP (*)(HBITMAP source, COLORREF background, int32_t nearBlackKey);
using LoadThemeBitmapFn = void (*)(HBITMAP* slot, const WCHAR* fileName, const WCHAR* imageSet, int32_t isVga);
using SetThemeResourcesFn = int32_t (*)(HBITMAP* acIconSlot, HBITMAP* batteryIconSlot, HBITMAP* homeIconSlot);
using LoadThemeFn = void (*)(ThemeLayout** layoutVar, int32_t* layoutBytes);
using ApplyRowViewsFn = void (*)(ThemeLayout* layout);
using RebaseLayoutFn = ThemeLayout* (*)(ThemeLayout* layout, const HostClassEntry* classTable);
using StackRowsFn = void (*)(ThemeLayout* layout, int32_t extraPerLine);
using CompactLayoutFn = void (*)(ThemeLayout* layout);

inline constexpr WORD kOrdinalComposeOnBackground = 250;
inline constexpr WORD kOrdinalLoadThemeBitmap = 252;
inline constexpr WORD kOrdinalSetThemeResources = 261;
inline constexpr WORD kOrdinalLoadTheme = 265;
inline constexpr WORD kOrdinalApplyRowViews = 266;
inline constexpr WORD kOrdinalRebaseLayout = 267;
inline constexpr WORD kOrdinalStackRows = 268;
inline constexpr WORD kOrdinalCompactLayout = 269;

// Loads the library once per process; false with a message a person can act on.
bool LoadOptRes(std::string& error);
HMODULE OptResModule();
// The export of that ordinal (null when the library lacks it or is not loaded).
FARPROC OptResExport(WORD ordinal);
template <typename F>
F OptResExportAs(WORD ordinal) {
  // Through void (*)(): FARPROC stands for every signature.
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(OptResExport(ordinal)));
}

// The theme's exports; each is null when the library lacks it.
struct ThemeExports {
  ComposeOnBackgroundFn composeOnBackground;
  LoadThemeBitmapFn loadThemeBitmap;
  SetThemeResourcesFn setThemeResources;
  LoadThemeFn loadTheme;
  ApplyRowViewsFn applyRowViews;
  RebaseLayoutFn rebaseLayout;
  StackRowsFn stackRows;
  CompactLayoutFn compactLayout;
};
// All theme exports, or false with the missing ordinal named in error.
bool ResolveThemeExports(ThemeExports& exports, std::string& error);

// What the host plug-in keeps for the theme.
struct HostThemeState {
  HBITMAP acIconSlot = nullptr;
  HBITMAP batteryIconSlot = nullptr;
  HBITMAP homeIconSlot = nullptr;
  ThemeLayout* layout = nullptr;
  int32_t layoutBytes = 0;
};
HostThemeState& ThemeState();

// Registers the three slots with the library (SetThemeResources); its result.
int32_t RegisterThemeSlots(const ThemeExports& exports);

// The name of the slot at this address, or null when it is none of the three.
const char* SlotName(const void* address);

}  // namespace host
