// What the page of `vantalo serve` may send, read from request bodies: a tap,
// typed keys, a turn of the mouse wheel, the sample values and the device
// kind. Every reader takes outside input within fixed limits and either gives
// a checked request or a one-line message for the 400 answer; none of them
// acts on the device.
#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sample_values.h"

namespace host {

// No request of the page needs more; httplib answers a longer body with 413.
inline constexpr size_t kMaxRequestBodyBytes = 64 * 1024;
// Characters typed in one request, and the longest sample value.
inline constexpr size_t kMaxTypedChars = 256;
inline constexpr size_t kMaxSampleValueChars = 256;
// Wheel steps in one request, either way.
inline constexpr int kMaxWheelLines = 20;

// A point of the screen: {"x": X, "y": Y}, whole numbers inside the screen.
struct ScreenPoint {
  int x = 0;
  int y = 0;
};
bool ReadTap(std::string_view body, int screenWidth, int screenHeight, ScreenPoint& point, std::string& error);

// {"x": X, "y": Y, "lines": N}: N lines down (up when negative), 1 to kMaxWheelLines either way.
struct WheelTurn {
  ScreenPoint at;
  int lines = 0;
};
bool ReadWheel(std::string_view body, int screenWidth, int screenHeight, WheelTurn& turn, std::string& error);

// {"text": "..."}: the characters to send to the focused control, "\b" for
// backspace; no other control character but tab and line breaks.
bool ReadKeys(std::string_view body, std::u16string& keys, std::string& error);

// {"screen": "480x640", "phone": true, "omap": false}: one of the four
// screens the device comes with; phone and omap default to off.
struct DeviceKind {
  int width = 240;
  int height = 320;
  bool phone = false;
  bool omap = false;
  bool operator==(const DeviceKind&) const = default;
};
bool ReadDeviceKind(std::string_view body, DeviceKind& kind, std::string& error);
std::string ScreenText(const DeviceKind& kind);  // "480x640"

// {"class keyword": "text", ...}: replaces those classes' values in a copy of
// values; values stays as it was on any error.
bool ReadValues(std::string_view body, SampleValues& values, std::string& error);
// Every class's value by its keyword ("unknown" for class 0).
nlohmann::ordered_json ValuesJson(const SampleValues& values);

}  // namespace host
