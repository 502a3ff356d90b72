/*
 * Turns one line of script text into a filled-in Command or an error message. ParseScriptLine
 * drops the comment, splits the rest into words and looks the first one up in kVerbs, whose reader
 * gets the remaining words. Each reader checks their count and values, then returns through Parsed
 * or, with its usage text, through Error. The words are views into the caller's line, so text that
 * a Command keeps is copied into its own string.
 */
#include "program_script.h"

#include <cmath>
#include <span>
#include <vector>

#include "vt/user.h"

namespace vt::winmain {
namespace {

using Arguments = std::span<const std::string_view>;

// A whole number in [0, max], decimal or "0x" hex.
std::optional<uint64_t> Number(std::string_view word, uint64_t max) {
  // The max must fit int64_t, as 0x7FFF and UINT32_MAX do; a larger one would turn negative in the
  // cast.
  std::optional<int64_t> value = ReadInteger(word, 0, static_cast<int64_t>(max));
  if (!value) return std::nullopt;
  return static_cast<uint64_t>(*value);
}

// The command keeps Verb::none, so a refused line carries nothing to perform.
ParsedLine Error(std::string message) { return ParsedLine{Command{}, std::move(message)}; }

// A command of the verb, for its reader to fill in.
Command Of(Verb verb) {
  Command command;
  command.verb = verb;
  return command;
}

ParsedLine Parsed(Command command) { return ParsedLine{std::move(command), {}}; }

// The verbs' readers, each given the words after the verb.

ParsedLine ParseAnswer(Arguments arguments) {
  struct Word {
    std::string_view word;
    int id;
  };
  constexpr Word kAnswers[] = {{"yes", IDYES}, {"no", IDNO}, {"ok", IDOK}, {"cancel", IDCANCEL}};
  if (arguments.size() == 1) {
    for (const Word& w : kAnswers) {
      if (arguments[0] != w.word) continue;
      Command command = Of(Verb::answer);
      command.answer = w.id;
      command.answerWord = std::string(w.word);
      return Parsed(std::move(command));
    }
  }
  return Error("usage: answer yes|no|ok|cancel");
}

ParsedLine ParseWait(Arguments arguments) {
  std::optional<double> seconds = arguments.size() == 1 ? ReadSeconds(arguments[0]) : std::nullopt;
  if (!seconds) return Error("usage: wait SECONDS (0 to 366 days, fractions allowed)");
  Command command = Of(Verb::wait);
  // Rounds to the nearest millisecond: 0.0006 seconds gives 1, 0.0004 gives 0.
  command.milliseconds = static_cast<uint64_t>(std::llround(*seconds * 1000.0));
  return Parsed(std::move(command));
}

ParsedLine ParseScreenshot(Arguments arguments) {
  if (arguments.size() != 1) return Error("usage: screenshot FILE.png");
  Command command = Of(Verb::screenshot);
  command.file = std::string(arguments[0]);
  return Parsed(std::move(command));
}

ParsedLine ParseTap(Arguments arguments) {
  Command command = Of(Verb::tap);
  if (arguments.empty()) return Parsed(std::move(command));
  // A wrong count leaves both coordinates empty, so "tap 10" ends in the same usage error as a
  // number out of range.
  auto x = arguments.size() == 2 ? Number(arguments[0], 0x7FFF) : std::nullopt;
  auto y = arguments.size() == 2 ? Number(arguments[1], 0x7FFF) : std::nullopt;
  if (!x || !y) return Error("usage: tap [X Y] (screen coordinates)");
  command.x = static_cast<int>(*x);
  command.y = static_cast<int>(*y);
  return Parsed(std::move(command));
}

ParsedLine ParseLock(Arguments arguments) {
  auto value = arguments.size() == 1 ? Number(arguments[0], UINT32_MAX) : std::nullopt;
  if (!value) return Error("usage: lock N (a 32-bit number, decimal or 0x hex)");
  Command command = Of(Verb::lock);
  // The narrowing loses nothing, as Number was given UINT32_MAX as its bound.
  command.lock = static_cast<uint32_t>(*value);
  return Parsed(std::move(command));
}

ParsedLine ParsePower(Arguments arguments) {
  if (arguments.size() != 1 || (arguments[0] != "on" && arguments[0] != "off")) return Error("usage: power on|off");
  Command command = Of(Verb::power);
  command.on = arguments[0] == "on";
  return Parsed(std::move(command));
}

struct VerbReader {
  std::string_view word;
  ParsedLine (*parse)(Arguments arguments);
};

// A new verb needs its entry here and its name in the hand-written list of ParseScriptLine's
// error.
constexpr VerbReader kVerbs[] = {
    {"answer", ParseAnswer}, {"wait", ParseWait}, {"screenshot", ParseScreenshot},
    {"tap", ParseTap},       {"lock", ParseLock}, {"power", ParsePower},
};

}  // namespace

ParsedLine ParseScriptLine(std::string_view line) {
  std::string_view rest = WithoutComment(line);
  std::vector<std::string_view> words;
  for (std::string_view word = TakeWord(rest); !word.empty(); word = TakeWord(rest)) words.push_back(word);
  // A blank or comment-only line is no error: it gives Verb::none with an empty message.
  if (words.empty()) return {};
  // Skipping the verb needs at least one word, which the check above ensures.
  const Arguments arguments = std::span(words).subspan(1);
  for (const VerbReader& verb : kVerbs)
    if (words.front() == verb.word) return verb.parse(arguments);
  return Error("unknown script line '" + std::string(words.front()) +
               "': a program takes answer, wait, screenshot, tap, lock and power");
}

}  // namespace vt::winmain
