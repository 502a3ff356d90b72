/*
 * Supplies the text for each item class from a built-in table and lets a JSON object override
 * single entries. Callers start from DefaultSampleValues and pass the same array to
 * ReadSampleValues, which leaves classes that the object does not mention as they were.
 */
#include "sample_values.h"

#include "theme/theme_keywords.h"
#include "vt/device.h"

namespace host {
namespace {

struct SampleValue {
  int32_t itemClass;
  const char* text;
};
// The order of rows is free, as each is stored by its class code; a class without a row keeps an
// empty text. The degree sign's literal is split because a following C would be read as part of
// the hex escape.
constexpr SampleValue kSampleValues[] = {
    // class                           value
    {ClassUnknown, "?"},
    {ClassBatteryAcIcons, "ac"},
    {ClassBatteryMeter, "87%"},
    {ClassMobileOperatorHomezone, "Vantafone"},
    {ClassMobileOperator, "Vantafone"},
    {ClassCellBroadcastMessage, "City Centre"},
    {ClassCpuSpeed, "416MHz"},
    {ClassMemoryProgram, "21.4M"},
    {ClassMemoryData, "48.2M"},
    {ClassMemorySdCard, "1.2G"},
    {ClassTemperature, "31\xC2\xB0" "C"},
    {ClassPowerDrain, "-142mA"},
    {ClassPhoneSignal, "78%"},
    {ClassCallTimesOutSms, "Out 0:42:17  SMS 12"},
    {ClassCallTimesInSms, "In 1:05:03  SMS 30"},
    {ClassCallTimesInOutSms, "All 1:47:20  SMS 42"},
    {ClassCpuUtilization, "23%"},
    {ClassCallTimesOut, "Out 0:42:17"},
    {ClassCallTimesIn, "In 1:05:03"},
    {ClassCallTimesInOut, "All 1:47:20"},
    {ClassSmsOut, "12"},
    {ClassSmsIn, "30"},
    {ClassSmsInOut, "42"},
    {ClassWifiState, "WLAN connected"},
    {ClassWifiNetworks, "3 networks"},
};

}  // namespace

SampleValues DefaultSampleValues() {
  SampleValues values;
  for (const SampleValue& sample : kSampleValues) values[sample.itemClass] = vt::FromUtf8(sample.text);
  return values;
}

bool ReadSampleValues(const nlohmann::json& json, const std::string& where, SampleValues& values, std::string& error) {
  if (!json.is_object()) {
    error = where + " is not a JSON object; write it as {\"battery_meter\": \"50%\", ...}";
    return false;
  }
  for (const auto& [key, value] : json.items()) {
    const int32_t code = key == "unknown" ? ClassUnknown : ClassCode(key);
    // ClassUnknown is both the code of a valid key and the sign of a failed lookup, so the key
    // itself has to tell them apart.
    if (code == ClassUnknown && key != "unknown") {
      error = "'" + key + "' in " + where + " is no item class; use the class keywords of the theme file";
      return false;
    }
    if (!value.is_string()) {
      error = "the value of '" + key + "' in " + where + " is not a text";
      return false;
    }
    values[code] = vt::FromUtf8(value.get<std::string>());
  }
  return true;
}

}  // namespace host
