// The Today item key as the page of `vantalo serve` shows it: every value in
// enumeration order, Flags and Flags2 also as their named bits.
#pragma once
#include <nlohmann/json.hpp>

namespace host {

// {"key": "HKLM\\...", "values": [{"name", "type", "value", "bits"?}]}: type
// and value as `vantalo reg list` gives them; for the DWORDs Flags and Flags2,
// "bits" lists every bit that has a name or is set: {"mask": "0x...", "name",
// "control", "set"}. Needs an attached device.
nlohmann::ordered_json TodayItemKeyJson();

}  // namespace host
