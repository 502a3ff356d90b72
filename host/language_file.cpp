/*
 * Turns the bytes of a language file into a table of texts by id. ParseLanguageFile drops a
 * leading byte order mark, then cuts one line at a time off the front of its view. Each accepted
 * text goes through Unescape, which also converts it to UTF-16.
 */
#include "language_file.h"

#include <charconv>
#include <limits>

#include "vt/device.h"

namespace host {
namespace {

// "\n" becomes a line break; every other backslash stays as it is.
std::u16string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Scans once from the left, so backslash, backslash, n gives one backslash and then a line
    // break.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return vt::FromUtf8(out);
}

}  // namespace

LanguageTable ParseLanguageFile(std::string_view bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
  LanguageTable table;
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t tab = line.find('\t');
    if (tab == 0 || tab == std::string_view::npos) continue;
    INT id = 0;
    auto [stop, ec] = std::from_chars(line.data(), line.data() + tab, id);
    // The number must end exactly at the tab, so `12x` is skipped, as are negative and overflowing
    // ids.
    if (ec != std::errc() || stop != line.data() + tab || id < 0) continue;
    std::string_view text = line.substr(tab + 1);
    text = text.substr(0, text.find('\0'));
    table.emplace(id, Unescape(text));
  }
  return table;
}

}  // namespace host
