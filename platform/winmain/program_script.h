// A program's script ($VANTALO_SCRIPT): lines read within a bounded size and
// parsed into commands. Reading and parsing never act on the device.
#pragma once
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "vt/script_lines.h"

namespace vt::winmain {

using vt::kMaxWaitSeconds;
using vt::ScriptLine;
using vt::ScriptSource;
inline constexpr size_t kMaxLineBytes = vt::kMaxScriptLineBytes;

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
