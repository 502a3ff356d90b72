/*
 * Turns one script line into a command or an error text, without looking at the dialog, so ids and
 * names are checked for form alone. ParseScriptLine removes the comment and outer blanks, takes
 * the verb, and lets that verb's branch consume the rest; text left over where nothing may follow
 * is an error. Words are views into the caller's line and are copied when stored in the command.
 * Integers go through ParseInt with a range set by the place they are used in.
 */
#include "script_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace host {
namespace {

// Only space and tab separate words; any other control character is part of the word it stands in.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Cuts a comment: "#" at the start or after a blank.
std::string_view WithoutComment(std::string_view line) {
  // There is no way to quote the sign. "type 5 a#b" keeps a#b, while "type 5 a #b" types just a.
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || IsBlank(line[i - 1]))) return line.substr(0, i);
  return line;
}

// Takes the next blank-separated word off the front of rest.
std::string_view TakeWord(std::string_view& rest) {
  rest = TrimBlanks(rest);
  size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  // Trimming again lets callers use rest.empty() as the test for nothing following. An empty rest
  // gives an empty word, which the number parsers refuse.
  rest = TrimBlanks(rest);
  return word;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A whole decimal integer in [min, max], or "0x" hex (after an optional '-').
std::optional<int> ParseInt(std::string_view text, int64_t min, int64_t max) {
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  int base = 10;
  // A bare "0x" is not taken as hex; it stays decimal and fails at the x. "-0x10" gives -16, as
  // the minus sign is already off.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // Refuses a second sign, as in "--5" or "0x-5", and a plus sign.
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars stops at the first character it cannot use, so the end is compared too; otherwise
  // "12a" would pass as 12.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Must come before the casts below: a larger value would not fit int64_t and could not be
  // negated correctly.
  if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
  int64_t signedValue = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
  if (signedValue < min || signedValue > max) return std::nullopt;
  // The cast loses nothing as long as min and max fit an int, which holds for the callers here.
  return static_cast<int>(signedValue);
}

std::optional<int> ParseControlId(std::string_view text) { return ParseInt(text, 0, 0xFFFF); }

// Seconds as digits with an optional fraction: "2", "0.25", ".5".
std::optional<double> ParseSeconds(std::string_view text) {
  size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  // Refuses "5." and ".", while ".5" passes with an empty whole part.
  if (dot != std::string_view::npos && fraction.empty()) return std::nullopt;
  auto digits = [](std::string_view s) { return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }); };
  if (!digits(whole) || !digits(fraction)) return std::nullopt;
  // Long digit runs beyond the limit are refused before they are converted.
  if (whole.size() > 12) return std::nullopt;
  double value = 0;
  for (char c : whole) value = value * 10 + (c - '0');
  double scale = 0.1;
  // Digits past the ninth must still be digits but do not count. ".25" adds 2 * 0.1 and 5 * 0.01.
  for (char c : fraction.substr(0, 9)) {
    value += (c - '0') * scale;
    scale /= 10;
  }
  return value;
}

// name, scroll request code; the SB_ names are taken too.
constexpr std::array<std::pair<std::string_view, int>, 9> kScrollCodes = {{
    {"lineup", 0},
    {"linedown", 1},
    {"pageup", 2},
    {"pagedown", 3},
    {"thumbposition", 4},
    {"thumbtrack", 5},
    {"top", 6},
    {"bottom", 7},
    {"endscroll", 8},
}};

// Case does not matter, and "SB_LINEDOWN" becomes "linedown" and then 1. A word outside the table
// is tried as a number up to 65535, so codes without a name can be sent too.
std::optional<int> ParseScrollCode(std::string_view text) {
  std::string name = Lower(text);
  if (name.rfind("sb_", 0) == 0) name.erase(0, 3);
  for (const auto& [word, code] : kScrollCodes)
    if (name == word) return code;
  return ParseInt(text, 0, 0xFFFF);
}

// The command keeps its default values, so callers must look at error before they use it.
ParsedLine Error(std::string message) {
  ParsedLine parsed;
  parsed.error = std::move(message);
  return parsed;
}

ParsedLine Command(ScriptCommand command) {
  ParsedLine parsed;
  parsed.command = std::move(command);
  return parsed;
}

// Cuts long input to 40 bytes to keep messages short. The cut may split a UTF-8 character, which
// the event output then replaces.
std::string Quoted(std::string_view text) {
  constexpr size_t kShown = 40;
  std::string shown(text.substr(0, kShown));
  if (text.size() > kShown) shown += "...";
  return "\"" + shown + "\"";
}

ParsedLine ParseSelect(ScriptCommand c, std::string_view rest) {
  std::string_view idWord = TakeWord(rest);
  auto id = ParseControlId(idWord);
  if (!id) return Error("select needs a control id and positions: select ID N[,N...]");
  c.id = *id;
  if (rest.empty()) return Error("select needs at least one position: select ID N[,N...]");
  while (true) {
    size_t comma = rest.find(',');
    // Blanks around commas are allowed: "select 7 1, 3" gives positions 1 and 3. A doubled or
    // trailing comma leaves an empty item, which is refused. Order and duplicates are kept as
    // written.
    std::string_view item = TrimBlanks(rest.substr(0, comma));
    auto position = ParseInt(item, 0, std::numeric_limits<int>::max());
    if (!position) return Error("select position " + Quoted(item) + " is not a number from 0");
    c.positions.push_back(*position);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return Command(std::move(c));
}

}  // namespace

ParsedLine ParseScriptLine(std::string_view line) {
  std::string_view rest = TrimBlanks(WithoutComment(line));
  ScriptCommand c;
  if (rest.empty()) return Command(c);
  // Verbs are compared in exact case, unlike scroll codes.
  std::string verb(TakeWord(rest));

  if (verb == "tab") {
    if (rest.empty()) return Error("tab needs a page title or a tab index: tab NAME|INDEX");
    c.verb = ScriptVerb::tab;
    // Digits alone always mean an index, so a page titled with a number can only be reached by its
    // index. Anything else, "-1" and titles with blanks included, is a name.
    if (std::all_of(rest.begin(), rest.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
      c.index = ParseInt(rest, 0, std::numeric_limits<int>::max());
      if (!c.index) return Error("tab index " + Quoted(rest) + " is too large");
    } else {
      c.name = rest;
    }
    return Command(std::move(c));
  }
  if (verb == "click" || verb == "notify") {
    c.verb = verb == "click" ? ScriptVerb::click : ScriptVerb::notify;
    std::string_view idWord = TakeWord(rest);
    auto id = ParseControlId(idWord);
    if (!id) return Error(verb + " needs a control id from 0 to 65535, not " + Quoted(idWord));
    c.id = *id;
    if (c.verb == ScriptVerb::click) {
      if (!rest.empty()) return Error("click takes only a control id: click ID");
      return Command(std::move(c));
    }
    std::string_view codeWord = TakeWord(rest);
    // The range takes a 16-bit code in either spelling, but the value is kept as written: -2 stays
    // -2 and 0xFFFE becomes 65534.
    auto code = ParseInt(codeWord, -32768, 0xFFFF);
    if (!code || !rest.empty()) return Error("notify needs a notification code: notify ID CODE");
    c.code = *code;
    return Command(std::move(c));
  }
  if (verb == "type") {
    c.verb = ScriptVerb::type;
    // The text is everything after one blank past the id, blanks included.
    std::string_view afterVerb = TrimBlanks(rest);
    // TakeWord would also drop the blanks before the text, so the id is split off by hand. With "5
    // hi", end is 1 and the text from offset 2 is " hi". Blanks at the end of the line are already
    // gone, and an id alone gives an empty text.
    size_t end = 0;
    while (end < afterVerb.size() && !IsBlank(afterVerb[end])) ++end;
    auto id = ParseControlId(afterVerb.substr(0, end));
    if (!id) return Error("type needs a control id and a text: type ID TEXT");
    c.id = *id;
    c.text = std::string(end < afterVerb.size() ? afterVerb.substr(end + 1) : std::string_view());
    return Command(std::move(c));
  }
  if (verb == "select") {
    c.verb = ScriptVerb::select;
    return ParseSelect(std::move(c), rest);
  }
  if (verb == "scroll") {
    c.verb = ScriptVerb::scroll;
    std::string_view codeWord = TakeWord(rest);
    auto code = ParseScrollCode(codeWord);
    if (!code) return Error("scroll needs a request such as linedown or 1: scroll CODE [TRACK]");
    c.code = *code;
    // Without a second word track stays unset, which PerformScroll's caller can tell from a
    // position of 0.
    if (!rest.empty()) {
      std::string_view trackWord = TakeWord(rest);
      c.track = ParseInt(trackWord, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
      if (!c.track || !rest.empty()) return Error("scroll track position " + Quoted(trackWord) + " is not a number");
    }
    return Command(std::move(c));
  }
  if (verb == "answer") {
    c.verb = ScriptVerb::answer;
    std::string word(TakeWord(rest));
    if ((word != "yes" && word != "no" && word != "ok" && word != "cancel") || !rest.empty())
      return Error("answer takes yes, no, ok or cancel");
    c.name = word;
    return Command(std::move(c));
  }
  if (verb == "pick-file") {
    c.verb = ScriptVerb::pickFile;
    if (rest.empty()) return Error("pick-file needs a device path or cancel: pick-file PATH|cancel");
    // Only this exact word cancels; anything else is taken as a path, blanks included.
    c.cancel = rest == "cancel";
    if (!c.cancel) c.text = std::string(rest);
    return Command(std::move(c));
  }
  if (verb == "deactivate" || verb == "ok") {
    if (!rest.empty()) return Error(verb + " takes nothing after it");
    c.verb = verb == "ok" ? ScriptVerb::ok : ScriptVerb::deactivate;
    return Command(std::move(c));
  }
  if (verb == "reopen") {
    c.verb = ScriptVerb::reopen;
    if (rest == "--no-register") {
      c.noRegister = true;
    } else if (!rest.empty()) {
      return Error("reopen takes only --no-register");
    }
    return Command(std::move(c));
  }
  if (verb == "dump") {
    c.verb = ScriptVerb::dump;
    // Any text is accepted. PerformDump later reads an empty name as the page in front and
    // "dialog" as the dialog itself.
    c.name = std::string(rest);
    return Command(std::move(c));
  }
  if (verb == "screenshot") {
    c.verb = ScriptVerb::screenshot;
    if (rest.empty()) return Error("screenshot needs a file name: screenshot FILE.png");
    c.name = std::string(rest);
    return Command(std::move(c));
  }
  if (verb == "wait") {
    c.verb = ScriptVerb::wait;
    std::string_view secondsWord = TakeWord(rest);
    auto seconds = ParseSeconds(secondsWord);
    // The empty result is tested before it is dereferenced, and a wait of exactly the limit is
    // accepted.
    if (!seconds || !rest.empty() || *seconds > kMaxWaitSeconds)
      return Error("wait needs seconds from 0 to 31622400, such as 2 or 0.5");
    c.seconds = *seconds;
    return Command(std::move(c));
  }
  return Error("unknown command " + Quoted(verb));
}

}  // namespace host
