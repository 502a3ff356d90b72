// The texts the Today item shows for each item class when it is drawn for a
// person to look at (`vantalo theme preview`, `vantalo serve`): what the host
// plug-in would show on a device in use, or what the person asks for.
#pragma once
#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "theme/theme_layout.h"

namespace host {

// The text shown for each item class, by class code. "battery_ac_icons"
// chooses the icon: "ac" or "battery".
using SampleValues = std::array<std::u16string, kItemClassCount>;
SampleValues DefaultSampleValues();

// Replaces sample values from a JSON object {"class keyword": "text", ...}
// ("unknown" names class 0); false with a message that names `where` for
// anything else, the values then partly replaced.
bool ReadSampleValues(const nlohmann::json& json, const std::string& where, SampleValues& values, std::string& error);

}  // namespace host
