// OmapAppSettings: the per-application speeds, one record "INDEX;TITLE;" per
// application in list order, INDEX the speed index in decimal.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct AppSpeed {
  int speedIndex;
  std::u16string title;
};

// The value holds at most this many characters.
inline constexpr size_t kAppSettingsChars = 1023;

// Walks the fields up to each ";" (text after the last one is ignored), index
// and title in turn; an empty field is skipped but keeps its turn. An index
// field reads as the platform's text-to-integer does (leading blanks and a
// sign, no number is 0) and holds until the next non-empty index field. A
// title under an index that names no speed (negative or above 44) is dropped.
std::vector<AppSpeed> ParseAppSettings(std::u16string_view stored);

struct JoinedAppSettings {
  std::u16string text;
  int leftOut = 0;  // records that did not fit
};

// Joins in list order. A record that would take the text past its limit is
// left out and counted; later, shorter records may still fit.
JoinedAppSettings JoinAppSettings(const std::vector<AppSpeed>& records);
