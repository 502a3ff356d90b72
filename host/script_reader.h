// The script reader of `vantalo options`: lines read within a bounded size and
// parsed into commands. Reading and parsing never act on the device; a line
// that cannot be taken gives an error message for its error event.
#pragma once
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A longer line is refused whole; reading skips to its end without keeping it.
inline constexpr size_t kMaxScriptLineBytes = 64 * 1024;
// The longest `wait`: 366 days.
inline constexpr double kMaxWaitSeconds = 366.0 * 24 * 60 * 60;

struct ScriptLine {
  int number = 0;       // from 1
  std::string text;     // without the line end; empty when refused
  std::string error;    // why the line was refused as read, or empty
};

// Lines of a script stream: "\n" or "\r\n" ends a line. A line longer than
// kMaxScriptLineBytes, one holding a NUL byte, or one that is not valid UTF-8
// comes back with an error.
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

enum class ScriptVerb {
  none,  // blank line or comment
  tab, click, type, select, notify, scroll, answer, pickFile, deactivate, ok, reopen, dump, screenshot, wait,
};

struct ScriptCommand {
  ScriptVerb verb = ScriptVerb::none;
  std::string name;             // tab NAME, dump PAGE|dialog (empty: the shown page), answer WORD, screenshot FILE
  std::optional<int> index;     // tab INDEX
  int id = 0;                   // click, type, select, notify
  std::string text;             // type TEXT (UTF-8), pick-file PATH
  bool cancel = false;          // pick-file cancel
  std::vector<int> positions;   // select
  int code = 0;                 // notify CODE, scroll CODE
  std::optional<int> track;     // scroll TRACK
  bool noRegister = false;      // reopen --no-register
  double seconds = 0;           // wait
};

struct ParsedLine {
  ScriptCommand command;
  std::string error;  // empty when the line parsed
};

// Parses one line read by ScriptSource. "#" at the start of the line or after
// a blank begins a comment that runs to the end of the line.
ParsedLine ParseScriptLine(std::string_view line);

}  // namespace host
