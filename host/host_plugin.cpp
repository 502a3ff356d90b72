/*
 * Holds the two things the theme commands share across the process: the library handle and the
 * host's theme state. LoadOptRes has to succeed first, since export lookups go through that handle
 * and give null without it. The resolved table is then used to hand the library the addresses of
 * the state's slots.
 */
#include "host_plugin.h"

namespace host {
namespace {
// The loaded VTOptRes.dll; null until LoadOptRes succeeds.
HMODULE gOptRes = nullptr;
}  // namespace

// Later calls return at once; after a failure the handle stays null, so the next call tries again.
bool LoadOptRes(std::string& error) {
  if (gOptRes) return true;
  gOptRes = LoadLibraryW(u"VTOptRes.dll");
  if (!gOptRes) {
    error = "cannot load \\Windows\\VTOptRes.dll (error " + std::to_string(GetLastError()) +
            "); run `vantalo init` on the device first";
    return false;
  }
  return true;
}

HMODULE OptResModule() { return gOptRes; }

FARPROC OptResExport(WORD ordinal) {
  if (!gOptRes) return nullptr;
  return GetProcAddressW(gOptRes, MAKEINTRESOURCE(ordinal));
}

bool ResolveThemeExports(ThemeExports& exports, std::string& error) {
  struct Slot {
    WORD ordinal;
    FARPROC* target;
  };
  const Slot slots[] = {
      {kOrdinalComposeOnBackground, reinterpret_cast<FARPROC*>(&exports.composeOnBackground)},
      {kOrdinalLoadThemeBitmap, reinterpret_cast<FARPROC*>(&exports.loadThemeBitmap)},
      {kOrdinalSetThemeResources, reinterpret_cast<FARPROC*>(&exports.setThemeResources)},
      {kOrdinalLoadTheme, reinterpret_cast<FARPROC*>(&exports.loadTheme)},
      {kOrdinalApplyRowViews, reinterpret_cast<FARPROC*>(&exports.applyRowViews)},
      {kOrdinalRebaseLayout, reinterpret_cast<FARPROC*>(&exports.rebaseLayout)},
      {kOrdinalStackRows, reinterpret_cast<FARPROC*>(&exports.stackRows)},
      {kOrdinalCompactLayout, reinterpret_cast<FARPROC*>(&exports.compactLayout)},
  };
  // Stops at the first missing ordinal and leaves the later members as they were, so exports is
  // complete only on true.
  for (const Slot& slot : slots) {
    *slot.target = OptResExport(slot.ordinal);
    if (!*slot.target) {
      error = "VTOptRes.dll has no export " + std::to_string(slot.ordinal) + "; rebuild the library";
      return false;
    }
  }
  return true;
}

// The static object keeps one address until the process ends, so slot addresses given to the
// library stay valid.
HostThemeState& ThemeState() {
  static HostThemeState state;
  return state;
}

int32_t RegisterThemeSlots(const ThemeExports& exports) {
  HostThemeState& state = ThemeState();
  return exports.setThemeResources(&state.acIconSlot, &state.batteryIconSlot, &state.homeIconSlot);
}

// Compares addresses, not the handles stored there, so a slot is recognised even while it is
// empty.
const char* SlotName(const void* address) {
  const HostThemeState& state = ThemeState();
  if (address == &state.acIconSlot) return "acIconSlot";
  if (address == &state.batteryIconSlot) return "batteryIconSlot";
  if (address == &state.homeIconSlot) return "homeIconSlot";
  return nullptr;
}

}  // namespace host
