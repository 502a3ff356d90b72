/*
 * Turns the request bodies that the page posts into checked values and writes the sample values
 * back as JSON. Each public reader parses the body with ReadObject, then passes its fields through
 * small helpers that stop at the first bad field and leave a one-line message in error. Results
 * are gathered in a local and handed to the caller's variable at the end, so a refused request
 * leaves that variable as it was. The code keeps no state of its own, so any locking is up to the
 * caller.
 */
#include "serve/requests.h"

#include <cstdint>

#include "theme/theme_keywords.h"
#include "vt/device.h"
#include "vt/script_lines.h"

namespace host {
namespace {

using Json = nlohmann::json;

// The body as a JSON object, or false with the message.
bool ReadObject(std::string_view body, Json& json, std::string& error) {
  if (body.size() > kMaxRequestBodyBytes) {
    error = "the request body is larger than " + std::to_string(kMaxRequestBodyBytes) + " bytes";
    return false;
  }
  // With exceptions turned off, malformed text gives a discarded value instead of a throw, so it
  // ends in the same message as an array or a bare number.
  json = Json::parse(body.begin(), body.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    error = "the request body is not a JSON object";
    return false;
  }
  return true;
}

// A whole number field within [low, high].
bool ReadInt(const Json& json, const char* name, int64_t low, int64_t high, int& out, std::string& error) {
  auto it = json.find(name);
  if (it == json.end() || !it->is_number_integer()) {
    error = std::string("\"") + name + "\" must be a whole number";
    return false;
  }
  // An unsigned number above INT64_MAX would turn negative as int64_t: 18446744073709551615 would
  // become -1 and pass as a wheel turn of one line up. Held at INT64_MAX, it fails the range
  // check. The caller's range must fit an int for the cast below.
  const int64_t value = it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)
                            ? INT64_MAX
                            : it->get<int64_t>();
  if (value < low || value > high) {
    error = std::string("\"") + name + "\" must lie from " + std::to_string(low) + " to " + std::to_string(high);
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

// A missing field succeeds and leaves out alone, so the caller's initial value is the default;
// null counts as present and is refused.
bool ReadFlag(const Json& json, const char* name, bool& out, std::string& error) {
  auto it = json.find(name);
  if (it == json.end()) return true;
  if (!it->is_boolean()) {
    error = std::string("\"") + name + "\" must be true or false";
    return false;
  }
  out = it->get<bool>();
  return true;
}

// The last column and row are one less than the size: on a 240x320 screen x runs from 0 to 239 and
// y from 0 to 319.
bool ReadPoint(const Json& json, int screenWidth, int screenHeight, ScreenPoint& point, std::string& error) {
  ScreenPoint read;
  if (!ReadInt(json, "x", 0, screenWidth - 1, read.x, error) || !ReadInt(json, "y", 0, screenHeight - 1, read.y, error))
    return false;
  point = read;
  return true;
}

// A text field as UTF-16, at most limit characters; false for invalid UTF-8.
bool ReadText(const Json& value, const std::string& what, size_t limit, std::u16string& out, std::string& error) {
  if (!value.is_string()) {
    error = what + " must be a text";
    return false;
  }
  const std::string& text = value.get_ref<const std::string&>();
  if (!vt::IsValidUtf8(text)) {
    error = what + " is not valid UTF-8";
    return false;
  }
  out = vt::FromUtf8(text);
  // The size counts UTF-16 units, so a character outside the basic plane uses up two of the limit.
  if (out.size() > limit) {
    error = what + " is longer than " + std::to_string(limit) + " characters";
    return false;
  }
  return true;
}

// Screens the device comes in: the two low-resolution ones and their doubles.
constexpr struct {
  int width, height;
} kScreens[] = {
    // width  height
    {240, 320},
    {480, 640},
    {320, 240},
    {640, 480},
};

// The code indexes the table directly, so it must be a valid class code. ValuesJson tests the
// result for null and leaves such a class out.
const char* ClassKeyword(int32_t code) { return code == ClassUnknown ? "unknown" : kClassDefaults[code].keyword; }

}  // namespace

bool ReadTap(std::string_view body, int screenWidth, int screenHeight, ScreenPoint& point, std::string& error) {
  Json json;
  return ReadObject(body, json, error) && ReadPoint(json, screenWidth, screenHeight, point, error);
}

bool ReadWheel(std::string_view body, int screenWidth, int screenHeight, WheelTurn& turn, std::string& error) {
  Json json;
  WheelTurn read;
  if (!ReadObject(body, json, error) || !ReadPoint(json, screenWidth, screenHeight, read.at, error) ||
      !ReadInt(json, "lines", -kMaxWheelLines, kMaxWheelLines, read.lines, error))
    return false;
  // The range from -20 to 20 includes 0, which turns nothing, so it is refused separately.
  if (read.lines == 0) {
    error = "\"lines\" must not be 0";
    return false;
  }
  turn = read;
  return true;
}

bool ReadKeys(std::string_view body, std::u16string& keys, std::string& error) {
  Json json;
  if (!ReadObject(body, json, error)) return false;
  auto it = json.find("text");
  if (it == json.end()) {
    error = "\"text\" is missing";
    return false;
  }
  std::u16string text;
  if (!ReadText(*it, "\"text\"", kMaxTypedChars, text, error)) return false;
  for (char16_t c : text) {
    if (c < 0x20 && c != u'\b' && c != u'\t' && c != u'\n' && c != u'\r') {
      error = "\"text\" holds a control character that no key types";
      return false;
    }
  }
  keys = std::move(text);
  return true;
}

bool ReadDeviceKind(std::string_view body, DeviceKind& kind, std::string& error) {
  Json json;
  if (!ReadObject(body, json, error)) return false;
  DeviceKind read;
  auto screen = json.find("screen");
  if (screen == json.end() || !screen->is_string()) {
    error = "\"screen\" must be one of 240x320, 480x640, 320x240, 640x480";
    return false;
  }
  bool known = false;
  for (const auto& s : kScreens) {
    // The text must match exactly: "480X640" is an unknown screen.
    if (screen->get_ref<const std::string&>() == std::to_string(s.width) + "x" + std::to_string(s.height)) {
      read.width = s.width;
      read.height = s.height;
      known = true;
    }
  }
  if (!known) {
    error = "\"screen\" must be one of 240x320, 480x640, 320x240, 640x480";
    return false;
  }
  if (!ReadFlag(json, "phone", read.phone, error) || !ReadFlag(json, "omap", read.omap, error)) return false;
  kind = read;
  return true;
}

std::string ScreenText(const DeviceKind& kind) {
  return std::to_string(kind.width) + "x" + std::to_string(kind.height);
}

bool ReadValues(std::string_view body, SampleValues& values, std::string& error) {
  Json json;
  if (!ReadObject(body, json, error)) return false;
  // Every value is checked for type, encoding and length before one is applied. The key comes from
  // outside, so at most 40 bytes of it go into the message.
  for (const auto& [key, value] : json.items()) {
    std::u16string text;
    if (!ReadText(value, "the value of '" + key.substr(0, 40) + "'", kMaxSampleValueChars, text, error)) return false;
  }
  SampleValues changed = values;
  if (!ReadSampleValues(json, "the values", changed, error)) return false;
  values = std::move(changed);
  return true;
}

nlohmann::ordered_json ValuesJson(const SampleValues& values) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (int32_t code = 0; code < kItemClassCount; ++code)
    if (const char* keyword = ClassKeyword(code)) json[keyword] = vt::ToUtf8(values[static_cast<size_t>(code)]);
  return json;
}

}  // namespace host
