// A program's script ($VANTALO_SCRIPT): lines read within a bounded size and
// parsed into commands. Reading and parsing never act on the device.
#pragma once
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace vt::winmain {

// A longer line is refused whole; reading skips to its end without keeping it.
inline constexpr size_t kMaxLineBytes = 64 * 1024;
// The longest `wait`: 366 days.
inline constexpr double kMaxWaitSeconds = 366.0 * 24 * 60 * 60;

struct ScriptLine {
  int number = 0;     // from 1
  std::string text;   // without the line end; empty when refused
  std::string error;  // why the line was refused as read, or empty
};

// "\n" or "\r\n" ends a line. A line longer than kMaxLineBytes, one holding a
// NUL byte, or one that is not valid UTF-8 comes back with an error.
class ScriptSource {
 public:
  explicit ScriptSource(std::istream& in) : in_(in) {}
  std::optional<ScriptLine> Next();

 private:
  std::istream& in_;
  int number_ = 0;
};

enum class Verb { none, answer, wait, screenshot, tap, lock, power };

struct Command {
  Verb verb = Verb::none;
  int answer = 0;                // IDOK, IDCANCEL, IDYES or IDNO
  std::string answerWord;        // as written
  uint64_t milliseconds = 0;     // wait
  std::string file;              // screenshot
  std::optional<int> x, y;       // tap; none: the screen's centre
  uint32_t lock = 0;             // lock
  bool on = false;               // power
};

struct ParsedLine {
  Command command;
  std::string error;  // empty when the line parsed
};

// "#" at the start of a line or after a blank begins a comment.
ParsedLine ParseScriptLine(std::string_view line);

}  // namespace vt::winmain
