// Lines of a script that drives the device (the tools' and the programs'
// scripts): read within a bounded size, never kept whole when too long.
// Not part of the device API.
#pragma once
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// A longer line is refused whole; reading skips to its end without keeping it.
inline constexpr size_t kMaxScriptLineBytes = 64 * 1024;
// The longest `wait`: 366 days.
inline constexpr double kMaxWaitSeconds = 366.0 * 24 * 60 * 60;

struct ScriptLine {
  int number = 0;     // from 1
  std::string text;   // without the line end; empty when refused
  std::string error;  // why the line was refused as read, or empty
};

// "\n" or "\r\n" ends a line. A line longer than kMaxScriptLineBytes, one
// holding a NUL byte, or one that is not valid UTF-8 comes back with an error.
class ScriptSource {
 public:
  explicit ScriptSource(std::istream& in) : in_(in) {}
  std::optional<ScriptLine> Next();

 private:
  std::istream& in_;
  int number_ = 0;
};

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// The words of a line, as every script reads them. Words are separated by
// blanks (space or tab); "#" at the start of a line or after a blank begins a
// comment that runs to the end of the line, and "#" inside a word is part of it.
bool IsScriptBlank(char c);
std::string_view TrimBlanks(std::string_view text);
std::string_view WithoutComment(std::string_view line);
// Takes the next word off the front of rest, and the blanks on both ends of
// what remains; empty when rest holds none.
std::string_view TakeWord(std::string_view& rest);

// A whole integer in [min, max]: decimal, or hex after "0x", either after an
// optional '-'. Anything else, or a number outside the range, gives none.
std::optional<int64_t> ReadInteger(std::string_view word, int64_t min, int64_t max);
// Seconds as digits with an optional fraction ("2", "0.25", ".5", but not
// "2."), from 0 to kMaxWaitSeconds; the fraction counts to its ninth digit.
std::optional<double> ReadSeconds(std::string_view word);

}  // namespace vt
