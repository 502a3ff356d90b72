#include "theme/theme_file_scan.h"

#include <array>
#include <string_view>

namespace {

// Length of the UTF-8 sequence at p whose first byte is 0x80 or above (2-4),
// or 0 when it is not well-formed (a stray continuation byte, overlong forms,
// surrogates and code points past U+10FFFF included).
size_t MultiByteSequenceLength(std::span<const uint8_t> bytes, size_t p) {
  const uint8_t b = bytes[p];
  size_t length;
  uint32_t min, cp;
  if ((b & 0xE0) == 0xC0) {
    length = 2, min = 0x80, cp = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    length = 3, min = 0x800, cp = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    length = 4, min = 0x10000, cp = b & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() - p < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((bytes[p + i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (bytes[p + i] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

// Length of the UTF-8 sequence at p (1-4), or 0 when it is not well-formed or
// is NUL. ASCII, nearly all of a theme, is decided without a call.
inline size_t Utf8SequenceLength(std::span<const uint8_t> bytes, size_t p) {
  const uint8_t b = bytes[p];
  if (b - 1u < 0x7Fu) return 1;
  return b == 0 ? 0 : MultiByteSequenceLength(bytes, p);
}

// ASCII other than NUL: a byte the scan steps over without a closer look
// unless it is one the loop stops at.
inline bool IsPlainAscii(uint8_t b) { return b - 1u < 0x7Fu; }

// Inside a start tag: the bytes stepped over, all but '>' and the quotes.
constexpr auto kTagPlain = [] {
  std::array<bool, 256> table{};
  for (int b = 1; b < 0x80; ++b) table[b] = b != '>' && b != '"' && b != '\'';
  return table;
}();

class Scanner {
 public:
  explicit Scanner(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  ThemeScanResult Run() {
    for (size_t p = 0; p < bytes_.size();) {
      // Text: '>' and quotes are plain here.
      while (p < bytes_.size() && bytes_[p] != '<' && IsPlainAscii(bytes_[p])) ++p;
      if (p == bytes_.size()) break;
      const size_t n = Utf8SequenceLength(bytes_, p);
      if (n == 0) return Stop(ThemeScanStatus::NotUtf8, p);
      if (bytes_[p] != '<') {
        p += n;
        continue;
      }
      ThemeScanResult markup = Markup(p);
      if (!markup) return markup;
      p = markup.offset;
    }
    return Stop(ThemeScanStatus::Ok, bytes_.size());
  }

 private:
  static ThemeScanResult Stop(ThemeScanStatus status, size_t offset) { return {status, offset}; }

  bool StartsWith(size_t p, std::string_view text) const {
    if (bytes_.size() - p < text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
      if (bytes_[p + i] != static_cast<uint8_t>(text[i])) return false;
    return true;
  }

  // Skips from p to just past the terminator; the bytes between are checked as UTF-8.
  ThemeScanResult SkipPast(size_t p, std::string_view terminator) {
    const uint8_t first = static_cast<uint8_t>(terminator[0]);
    while (p < bytes_.size()) {
      if (bytes_[p] != first && IsPlainAscii(bytes_[p])) {
        ++p;
        continue;
      }
      if (bytes_[p] == first && StartsWith(p, terminator))
        return Stop(ThemeScanStatus::Ok, p + terminator.size());
      const size_t n = Utf8SequenceLength(bytes_, p);
      if (n == 0) return Stop(ThemeScanStatus::NotUtf8, p);
      p += n;
    }
    return Stop(ThemeScanStatus::Unterminated, p);
  }

  // Markup starting at '<'; the result's offset is where scanning goes on.
  ThemeScanResult Markup(size_t p) {
    if (StartsWith(p, "<!--")) return SkipPast(p + 4, "-->");
    if (StartsWith(p, "<![CDATA[")) return SkipPast(p + 9, "]]>");
    if (StartsWith(p, "<!")) return Stop(ThemeScanStatus::Doctype, p);
    if (StartsWith(p, "<?")) return SkipPast(p + 2, "?>");
    if (StartsWith(p, "</")) {
      if (depth_ > 0) --depth_;
      return SkipPast(p + 2, ">");
    }
    if (++depth_ > kMaxThemeDepth) return Stop(ThemeScanStatus::TooDeep, p);
    return StartTag(p + 1);
  }

  // Inside a start tag: counts its quoted values and notes a closing "/>".
  ThemeScanResult StartTag(size_t p) {
    uint32_t attributes = 0;
    uint8_t previous = 0;
    while (p < bytes_.size()) {
      const uint8_t c = bytes_[p];
      if (kTagPlain[c]) {
        previous = c;
        ++p;
        continue;
      }
      if (c == '>') {
        if (previous == '/') --depth_;
        return Stop(ThemeScanStatus::Ok, p + 1);
      }
      if (c == '"' || c == '\'') {
        if (++attributes > kMaxThemeAttributes) return Stop(ThemeScanStatus::TooManyAttributes, p);
        const size_t start = p + 1;
        ThemeScanResult value = SkipPast(start, std::string_view(reinterpret_cast<const char*>(&c), 1));
        if (!value) return value;
        if (value.offset - 1 - start > kMaxThemeAttributeBytes) return Stop(ThemeScanStatus::ValueTooLong, start);
        p = value.offset;
        previous = c;
        continue;
      }
      const size_t n = Utf8SequenceLength(bytes_, p);
      if (n == 0) return Stop(ThemeScanStatus::NotUtf8, p);
      previous = c;
      p += n;
    }
    return Stop(ThemeScanStatus::Unterminated, p);
  }

  std::span<const uint8_t> bytes_;
  uint32_t depth_ = 0;
};

}  // namespace

ThemeScanResult ScanThemeDocument(std::span<const uint8_t> bytes) { return Scanner(bytes).Run(); }
