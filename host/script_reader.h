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

#include "vt/script_lines.h"

namespace host {

using vt::IsValidUtf8;
using vt::kMaxWaitSeconds;
using vt::ScriptLine;
using vt::ScriptSource;
inline constexpr size_t kMaxScriptLineBytes = vt::kMaxScriptLineBytes;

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
