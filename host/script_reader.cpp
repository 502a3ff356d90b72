/*
 * Turns one script line into a ScriptCommand or an error text, without touching the dialog.
 * ParseScriptLine strips the comment and outer blanks, takes the first word and looks it up in
 * kVerbs, whose row names the reader for the rest. The readers consume the rest word by word
 * through a string_view that TakeWord shortens, and most of them refuse a line with anything left
 * over. Ranges are checked here, but whether a control, page or position exists shows only when
 * the command is performed.
 */
#include "script_reader.h"

#include <algorithm>
#include <array>
#include <limits>

namespace host {
namespace {

using vt::ReadInteger;
using vt::TakeWord;
using vt::TrimBlanks;

// The bounds passed in must themselves fit an int, since the result is narrowed without another
// check.
std::optional<int> ParseInt(std::string_view text, int64_t min, int64_t max) {
  std::optional<int64_t> value = ReadInteger(text, min, max);
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

std::optional<int> ParseControlId(std::string_view text) { return ParseInt(text, 0, 0xFFFF); }

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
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

// "SB_LINEDOWN" is lowered, loses its prefix and gives 1, the same as "linedown" or "1". The
// numeric fallback reads the original text, so the prefix goes with names only.
std::optional<int> ParseScrollCode(std::string_view text) {
  std::string name = Lower(text);
  if (name.rfind("sb_", 0) == 0) name.erase(0, 3);
  for (const auto& [word, code] : kScrollCodes)
    if (name == word) return code;
  return ParseInt(text, 0, 0xFFFF);
}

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

// Bounds how much of a line an error event repeats: a word of 41 bytes shows its first 40 and
// three dots.
std::string Quoted(std::string_view text) {
  constexpr size_t kShown = 40;
  std::string shown(text.substr(0, kShown));
  if (text.size() > kShown) shown += "...";
  return "\"" + shown + "\"";
}

// Takes the control id that click and notify begin with into c; on failure
// the error names the verb and the word.
std::optional<ParsedLine> TakeControlId(ScriptCommand& c, std::string_view verb, std::string_view& rest) {
  std::string_view word = TakeWord(rest);
  auto id = ParseControlId(word);
  if (!id) return Error(std::string(verb) + " needs a control id from 0 to 65535, not " + Quoted(word));
  c.id = *id;
  return std::nullopt;
}

// The verbs' readers: each gets its command, with the verb set, and the rest
// of the line after the verb, without its comment and outer blanks.

ParsedLine ParseTab(ScriptCommand c, std::string_view rest) {
  if (rest.empty()) return Error("tab needs a page title or a tab index: tab NAME|INDEX");
  // Digits alone are taken as an index, so a page titled "2" cannot be chosen by its title; "-1"
  // counts as a title.
  if (std::all_of(rest.begin(), rest.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
    c.index = ParseInt(rest, 0, std::numeric_limits<int>::max());
    if (!c.index) return Error("tab index " + Quoted(rest) + " is too large");
  } else {
    c.name = rest;
  }
  return Command(std::move(c));
}

ParsedLine ParseClick(ScriptCommand c, std::string_view rest) {
  if (std::optional<ParsedLine> error = TakeControlId(c, "click", rest)) return *error;
  if (!rest.empty()) return Error("click takes only a control id: click ID");
  return Command(std::move(c));
}

ParsedLine ParseNotify(ScriptCommand c, std::string_view rest) {
  if (std::optional<ParsedLine> error = TakeControlId(c, "notify", rest)) return *error;
  // The range admits 16-bit codes in signed and unsigned spelling. The number is kept as written:
  // -2 and 65534 stay different values here.
  auto code = ParseInt(TakeWord(rest), -32768, 0xFFFF);
  if (!code || !rest.empty()) return Error("notify needs a notification code: notify ID CODE");
  c.code = *code;
  return Command(std::move(c));
}

// The text is everything after one blank past the id, blanks included.
ParsedLine ParseType(ScriptCommand c, std::string_view rest) {
  // Splits by hand because blanks after the id belong to the text: from "5  ab" the id is 5 and
  // the text " ab", with one blank kept. An id alone gives an empty text, which is allowed.
  size_t end = 0;
  while (end < rest.size() && !vt::IsScriptBlank(rest[end])) ++end;
  auto id = ParseControlId(rest.substr(0, end));
  if (!id) return Error("type needs a control id and a text: type ID TEXT");
  c.id = *id;
  c.text = std::string(end < rest.size() ? rest.substr(end + 1) : std::string_view());
  return Command(std::move(c));
}

ParsedLine ParseSelect(ScriptCommand c, std::string_view rest) {
  auto id = ParseControlId(TakeWord(rest));
  if (!id) return Error("select needs a control id and positions: select ID N[,N...]");
  c.id = *id;
  if (rest.empty()) return Error("select needs at least one position: select ID N[,N...]");
  // Takes one item per round: "3, 1,3" gives 3, 1, 3, with order and duplicates kept. At the last
  // item comma is npos, so substr takes all that remains.
  while (true) {
    size_t comma = rest.find(',');
    std::string_view item = TrimBlanks(rest.substr(0, comma));
    auto position = ParseInt(item, 0, std::numeric_limits<int>::max());
    if (!position) return Error("select position " + Quoted(item) + " is not a number from 0");
    c.positions.push_back(*position);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return Command(std::move(c));
}

ParsedLine ParseScroll(ScriptCommand c, std::string_view rest) {
  auto code = ParseScrollCode(TakeWord(rest));
  if (!code) return Error("scroll needs a request such as linedown or 1: scroll CODE [TRACK]");
  c.code = *code;
  // Without a track word c.track stays empty, which the scroll request can tell from a position of
  // 0.
  if (!rest.empty()) {
    std::string_view trackWord = TakeWord(rest);
    c.track = ParseInt(trackWord, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!c.track || !rest.empty()) return Error("scroll track position " + Quoted(trackWord) + " is not a number");
  }
  return Command(std::move(c));
}

ParsedLine ParseAnswer(ScriptCommand c, std::string_view rest) {
  std::string word(TakeWord(rest));
  if ((word != "yes" && word != "no" && word != "ok" && word != "cancel") || !rest.empty())
    return Error("answer takes yes, no, ok or cancel");
  c.name = word;
  return Command(std::move(c));
}

ParsedLine ParsePickFile(ScriptCommand c, std::string_view rest) {
  if (rest.empty()) return Error("pick-file needs a device path or cancel: pick-file PATH|cancel");
  // The bare word is always the cancel choice, so a file called just "cancel" needs a longer path.
  c.cancel = rest == "cancel";
  if (!c.cancel) c.text = std::string(rest);
  return Command(std::move(c));
}

ParsedLine NothingAfter(ScriptCommand c, std::string_view verb, std::string_view rest) {
  if (!rest.empty()) return Error(std::string(verb) + " takes nothing after it");
  return Command(std::move(c));
}

ParsedLine ParseDeactivate(ScriptCommand c, std::string_view rest) {
  return NothingAfter(std::move(c), "deactivate", rest);
}

ParsedLine ParseOk(ScriptCommand c, std::string_view rest) { return NothingAfter(std::move(c), "ok", rest); }

ParsedLine ParseReopen(ScriptCommand c, std::string_view rest) {
  if (rest == "--no-register")
    c.noRegister = true;
  else if (!rest.empty())
    return Error("reopen takes only --no-register");
  return Command(std::move(c));
}

ParsedLine ParseDump(ScriptCommand c, std::string_view rest) {
  // No check of the name here: whether such a page exists is known only when the dump is
  // performed.
  c.name = std::string(rest);
  return Command(std::move(c));
}

ParsedLine ParseScreenshot(ScriptCommand c, std::string_view rest) {
  if (rest.empty()) return Error("screenshot needs a file name: screenshot FILE.png");
  c.name = std::string(rest);
  return Command(std::move(c));
}

ParsedLine ParseWait(ScriptCommand c, std::string_view rest) {
  auto seconds = vt::ReadSeconds(TakeWord(rest));
  if (!seconds || !rest.empty()) return Error("wait needs seconds from 0 to 31622400, such as 2 or 0.5");
  c.seconds = *seconds;
  return Command(std::move(c));
}

struct Verb {
  std::string_view word;
  ScriptVerb verb;
  // Gets the command by value with its verb already set, fills in the arguments and hands it back
  // inside the result.
  ParsedLine (*parse)(ScriptCommand c, std::string_view rest);
};

// A new verb needs a row here, an enumerator in ScriptVerb and a case in ScriptRun::Perform.
constexpr Verb kVerbs[] = {
    // word         verb                     reader
    {"tab", ScriptVerb::tab, ParseTab},
    {"click", ScriptVerb::click, ParseClick},
    {"type", ScriptVerb::type, ParseType},
    {"select", ScriptVerb::select, ParseSelect},
    {"notify", ScriptVerb::notify, ParseNotify},
    {"scroll", ScriptVerb::scroll, ParseScroll},
    {"answer", ScriptVerb::answer, ParseAnswer},
    {"pick-file", ScriptVerb::pickFile, ParsePickFile},
    {"deactivate", ScriptVerb::deactivate, ParseDeactivate},
    {"ok", ScriptVerb::ok, ParseOk},
    {"reopen", ScriptVerb::reopen, ParseReopen},
    {"dump", ScriptVerb::dump, ParseDump},
    {"screenshot", ScriptVerb::screenshot, ParseScreenshot},
    {"wait", ScriptVerb::wait, ParseWait},
};

}  // namespace

ParsedLine ParseScriptLine(std::string_view line) {
  std::string_view rest = TrimBlanks(vt::WithoutComment(line));
  // A blank or comment line is no error: it yields the verb none, which the runner skips.
  if (rest.empty()) return Command(ScriptCommand{});
  std::string_view word = TakeWord(rest);
  for (const Verb& verb : kVerbs) {
    // The whole word must match in the same case: "Tab" is unknown, unlike scroll names, which are
    // lowered first.
    if (word != verb.word) continue;
    ScriptCommand c;
    c.verb = verb.verb;
    return verb.parse(std::move(c), rest);
  }
  return Error("unknown command " + Quoted(word));
}

}  // namespace host
