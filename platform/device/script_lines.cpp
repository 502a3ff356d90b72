#include "vt/script_lines.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "vt/device.h"
#include "vt/kernel.h"

namespace vt {

bool IsValidUtf8(std::string_view bytes) {
  std::u16string wide;
  return Utf8ToUtf16(bytes, MB_ERR_INVALID_CHARS, wide);
}

std::optional<ScriptLine> ScriptSource::Next() {
  std::streambuf* buffer = in_.rdbuf();
  if (!buffer || buffer->sgetc() == std::char_traits<char>::eof()) return std::nullopt;
  ScriptLine line;
  line.number = ++number_;
  bool tooLong = false;
  for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof() && c != '\n'; c = buffer->sbumpc()) {
    if (tooLong) continue;
    if (line.text.size() >= kMaxScriptLineBytes) {
      tooLong = true;
      line.text.clear();
      line.text.shrink_to_fit();
      continue;
    }
    line.text.push_back(static_cast<char>(c));
  }
  if (tooLong) {
    line.error = "line is longer than " + std::to_string(kMaxScriptLineBytes) + " bytes";
    return line;
  }
  if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
  if (line.text.find('\0') != std::string::npos) {
    line.error = "line holds a NUL byte";
  } else if (!IsValidUtf8(line.text)) {
    line.error = "line is not valid UTF-8";
  }
  if (!line.error.empty()) line.text.clear();
  return line;
}

bool IsScriptBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsScriptBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsScriptBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view WithoutComment(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || IsScriptBlank(line[i - 1]))) return line.substr(0, i);
  return line;
}

std::string_view TakeWord(std::string_view& rest) {
  rest = TrimBlanks(rest);
  size_t end = 0;
  while (end < rest.size() && !IsScriptBlank(rest[end])) ++end;
  std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  rest = TrimBlanks(rest);
  return word;
}

std::optional<int64_t> ReadInteger(std::string_view word, int64_t min, int64_t max) {
  bool negative = !word.empty() && word.front() == '-';
  if (negative) word.remove_prefix(1);
  int base = 10;
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    base = 16;
    word.remove_prefix(2);
  }
  // from_chars would take a sign of its own.
  if (word.empty() || word.front() == '+' || word.front() == '-') return std::nullopt;
  uint64_t value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
  int64_t signedValue = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
  if (signedValue < min || signedValue > max) return std::nullopt;
  return signedValue;
}

std::optional<double> ReadSeconds(std::string_view word) {
  size_t dot = word.find('.');
  std::string_view whole = word.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? std::string_view() : word.substr(dot + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if (dot != std::string_view::npos && fraction.empty()) return std::nullopt;
  auto digits = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(whole) || !digits(fraction)) return std::nullopt;
  whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
  // A long run of digits is past the longest wait before it is converted.
  if (whole.size() > 12) return std::nullopt;
  std::string number = whole.empty() ? std::string("0") : std::string(whole);
  if (!fraction.empty()) number += "." + std::string(fraction.substr(0, 9));
  double seconds = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), seconds);
  if (error != std::errc() || end != number.data() + number.size() || seconds > kMaxWaitSeconds)
    return std::nullopt;
  return seconds;
}

}  // namespace vt
