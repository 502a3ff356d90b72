// What the theme tests share: a device with the theme state reset, BMP files
// written on it, and a walk over a block's records.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "theme/display_scale.h"
#include "theme/theme_layout.h"
#include "theme/theme_state.h"
#include "vantalo/today_item.h"
#include "vt/windows.h"

namespace vt::test {

// A 24-bit bottom-up BMP of width x height, every pixel colour (0x00BBGGRR)
// except the top-left one, which is accent, so that flips show.
inline std::string Bmp24(int width, int height, COLORREF colour = 0x00FF8040, COLORREF accent = 0x00123456) {
  const int rowBytes = (width * 3 + 3) & ~3;
  const uint32_t imageBytes = static_cast<uint32_t>(rowBytes * height);
  std::string out;
  auto u16 = [&](uint16_t v) { out.push_back(static_cast<char>(v & 0xFF)), out.push_back(static_cast<char>(v >> 8)); };
  auto u32 = [&](uint32_t v) { u16(static_cast<uint16_t>(v & 0xFFFF)), u16(static_cast<uint16_t>(v >> 16)); };
  out += "BM";
  u32(14 + 40 + imageBytes), u32(0), u32(14 + 40);
  u32(40), u32(static_cast<uint32_t>(width)), u32(static_cast<uint32_t>(height)), u16(1), u16(24), u32(0);
  u32(imageBytes), u32(2835), u32(2835), u32(0), u32(0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF c = (x == 0 && y == 0) ? accent : colour;
      out.push_back(static_cast<char>((c >> 16) & 0xFF));
      out.push_back(static_cast<char>((c >> 8) & 0xFF));
      out.push_back(static_cast<char>(c & 0xFF));
    }
    out.append(static_cast<size_t>(rowBytes - width * 3), '\0');
  }
  return out;
}

inline const char* const kThemeIconNames[] = {
    "Icon_AC.bmp",     "Icon_Battery.bmp", "Battery_BG.bmp", "HomeIcon.bmp",     "MemProg.bmp",
    "MemData.bmp",     "sdcard.bmp",       "temperature.bmp", "phone_signal.bmp", "Calls_Out.bmp",
    "Calls_In.bmp",    "Calls_InOut.bmp",  "cpu.bmp"};

class ThemeTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ResetThemeState();
    SetDisplayScaleForScreen(240, 320);
  }
  void TearDown() override {
    for (ThemeLayout* layout : built_) HeapFree(GetProcessHeap(), 0, layout);
    DeviceTest::TearDown();
  }
  // The profile's screen and the library's scale, as attach would set them.
  void UseScreen(int width, int height) {
    DeviceProfile profile;
    profile.screenWidth = width;
    profile.screenHeight = height;
    UseProfile(profile);
    SetDisplayScaleForScreen(width, height);
  }
  void PutIcon(const std::string& name, int width, int height, const std::string& folder = "\\Windows\\Vantalo\\default") {
    PutFile(folder + "\\" + name, Bmp24(width, height));
  }
  void PutAllIcons(int size = 16) {
    for (const char* name : kThemeIconNames) PutIcon(name, std::string(name) == "Battery_BG.bmp" ? 33 : size, size);
  }
  void RegisterSlots() { ASSERT_EQ(SetThemeResources(&acSlot_, &batterySlot_, &homeSlot_), 1); }
  // Keeps a block to free after the test.
  ThemeLayout* Keep(ThemeLayout* layout) {
    if (layout) built_.push_back(layout);
    return layout;
  }

  HBITMAP acSlot_ = nullptr, batterySlot_ = nullptr, homeSlot_ = nullptr;
  std::vector<ThemeLayout*> built_;
};

inline SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (!GetObjectW(bitmap, sizeof info, &info)) return {-1, -1};
  return {info.bmWidth, info.bmHeight};
}

inline ThemeRow& RowAt(ThemeLayout* layout, int r) { return LayoutRows(layout)[r]; }
inline ThemeView& ViewAt(ThemeLayout* layout, int r, int v) { return RowAt(layout, r).views[v]; }
inline ThemeItem& ItemAt(ThemeLayout* layout, int r, int v, int i) { return ViewAt(layout, r, v).items[i]; }

}  // namespace vt::test
