/*
 * Turns one script line into a ParsedLine that holds a filled Command or an error text.
 * ParseScriptLine splits the line into words, picks the branch by the first one, checks the number
 * of arguments, and converts numbers with Number or Milliseconds, which return nullopt for bad
 * input so that the branch can answer with its usage text. The words are views into the caller's
 * line, so what a Command keeps is copied or converted. No state passes from one line to the next.
 */
#include "program_script.h"

#include <cmath>
#include <vector>

#include "vt/user.h"

namespace vt::winmain {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The words of a line up to its comment.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    // A # starts a comment at the beginning of a word but not inside one: "a#b.png" stays whole.
    if (i == line.size() || line[i] == '#') break;
    size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A whole decimal number in [0, max], or "0x" hex.
std::optional<uint64_t> Number(std::string_view word, uint64_t max) {
  int base = 10;
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    base = 16;
    word.remove_prefix(2);
  }
  if (word.empty() || word.size() > 20) return std::nullopt;
  uint64_t value = 0;
  for (char c : word) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    // Tests before multiplying, so value can neither pass max nor wrap. With max 32767 and value
    // 3276, digit 7 passes (32760 / 10 = 3276) and digit 8 fails (32759 / 10 = 3275). max must be
    // at least as large as the digit, or the subtraction wraps.
    if (value > (max - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)) return std::nullopt;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  return value;
}

// Seconds as digits with an optional fraction ("2", "0.5", ".25").
std::optional<uint64_t> Milliseconds(std::string_view word) {
  size_t point = word.find('.');
  std::string_view whole = word.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : word.substr(point + 1);
  // A lone "." has no digits and fails; "2." passes.
  if ((whole.empty() && fraction.empty()) || word.size() > 32) return std::nullopt;
  for (std::string_view part : {whole, fraction})
    for (char c : part)
      if (c < '0' || c > '9') return std::nullopt;
  // The digit check leaves no sign, exponent or second point, and 32 characters are too few to
  // overflow a double, so stod does not throw on the value.
  double seconds = std::stod(std::string(word.front() == '.' ? "0" : "") + std::string(word));
  if (!std::isfinite(seconds) || seconds > kMaxWaitSeconds) return std::nullopt;
  // Rounds because the product can fall just short: 1.005 * 1000 gives 1004.999..., which a plain
  // cast would cut to 1004.
  return static_cast<uint64_t>(std::llround(seconds * 1000.0));
}

ParsedLine Error(std::string message) { return ParsedLine{Command{}, std::move(message)}; }

}  // namespace

ParsedLine ParseScriptLine(std::string_view line) {
  std::vector<std::string_view> words = Words(line);
  if (words.empty()) return {};
  std::string_view verb = words.front();
  size_t arguments = words.size() - 1;
  Command command;

  if (verb == "answer") {
    struct Word { std::string_view word; int id; };
    constexpr Word kAnswers[] = {{"yes", IDYES}, {"no", IDNO}, {"ok", IDOK}, {"cancel", IDCANCEL}};
    if (arguments == 1) {
      for (const Word& w : kAnswers)
        if (words[1] == w.word) {
          command.verb = Verb::answer;
          command.answer = w.id;
          command.answerWord = std::string(w.word);
          return {command, {}};
        }
    }
    return Error("usage: answer yes|no|ok|cancel");
  }
  if (verb == "wait") {
    // The count is tested first, since words[1] exists only when there is an argument.
    auto ms = arguments == 1 ? Milliseconds(words[1]) : std::nullopt;
    if (!ms) return Error("usage: wait SECONDS (0 to 366 days, fractions allowed)");
    command.verb = Verb::wait;
    command.milliseconds = *ms;
    return {command, {}};
  }
  if (verb == "screenshot") {
    if (arguments != 1) return Error("usage: screenshot FILE.png");
    command.verb = Verb::screenshot;
    command.file = std::string(words[1]);
    return {command, {}};
  }
  if (verb == "tap") {
    // Without coordinates, x and y keep Command's defaults.
    if (arguments == 0) {
      command.verb = Verb::tap;
      return {command, {}};
    }
    auto x = arguments == 2 ? Number(words[1], 0x7FFF) : std::nullopt;
    auto y = arguments == 2 ? Number(words[2], 0x7FFF) : std::nullopt;
    if (!x || !y) return Error("usage: tap [X Y] (screen coordinates)");
    command.verb = Verb::tap;
    command.x = static_cast<int>(*x);
    command.y = static_cast<int>(*y);
    return {command, {}};
  }
  if (verb == "lock") {
    auto value = arguments == 1 ? Number(words[1], UINT32_MAX) : std::nullopt;
    if (!value) return Error("usage: lock N (a 32-bit number, decimal or 0x hex)");
    command.verb = Verb::lock;
    command.lock = static_cast<uint32_t>(*value);
    return {command, {}};
  }
  if (verb == "power") {
    if (arguments != 1 || (words[1] != "on" && words[1] != "off")) return Error("usage: power on|off");
    command.verb = Verb::power;
    command.on = words[1] == "on";
    return {command, {}};
  }
  return Error("unknown script line '" + std::string(verb) +
               "': a program takes answer, wait, screenshot, tap, lock and power");
}

}  // namespace vt::winmain
