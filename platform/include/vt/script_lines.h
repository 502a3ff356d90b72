// Lines of a script that drives the device (the tools' and the programs'
// scripts): read within a bounded size, never kept whole when too long.
// Not part of the device API.
#pragma once
#include <cstddef>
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

}  // namespace vt
