// The whole registry of a device as one comparable map, for crash trials:
// "HKLM\\path" -> "" for every key (roots not included), and
// "HKLM\\path|name" -> "TYPE:hex bytes" for every value.
#pragma once
#include <map>
#include <optional>
#include <string>

namespace vt::test {

using HiveSnapshot = std::map<std::string, std::string>;

// Attaches this process to the device and reads its whole hive; nullopt, with
// the reason, when the hive does not open or cannot be read through.
std::optional<HiveSnapshot> TakeHiveSnapshot(const std::string& dir, std::string& error);

// The entry of a value, as a snapshot holds it.
std::string ValueEntry(unsigned long type, const unsigned char* data, size_t size);

}  // namespace vt::test
