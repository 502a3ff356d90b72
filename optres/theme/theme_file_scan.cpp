#include "theme/theme_file_scan.h"

#include <cstring>
#include <string_view>

// One pass over the bytes that decodes UTF-8 only where a byte is not plain
// ASCII. The bytes between the ones the markup turns on are stepped over two at
// a time through a table of byte pairs, so that a file of ASCII markup costs
// about one table look-up for every two bytes.
namespace {

// What each part of the markup stops at, one bit per part; every part also
// stops at NUL and at any byte of 0x80 and above, for a closer look.
enum StopAt : uint8_t {
  kText = 1 << 0,  // '<'
  kTag = 1 << 1,   // '>' and either quote
  kDoubleQuoted = 1 << 2,
  kSingleQuoted = 1 << 3,
  kTagEnd = 1 << 4,    // '>'
  kDash = 1 << 5,      // '-' of "-->"
  kBracket = 1 << 6,   // ']' of "]]>"
  kQuestion = 1 << 7,  // '?' of "?>"
  kNotPlain = 0xFF,
};

constexpr uint8_t StopsOf(unsigned b) {
  switch (b) {
    case '<': return kText;
    case '>': return kTag | kTagEnd;
    case '"': return kTag | kDoubleQuoted;
    case '\'': return kTag | kSingleQuoted;
    case '-': return kDash;
    case ']': return kBracket;
    case '?': return kQuestion;
    default: return b == 0 || b >= 0x80 ? kNotPlain : 0;
  }
}

// The stops of single bytes, and of either byte of a pair. A pair's entry is
// the same for both orders of its bytes, so a pair read from memory as a
// 16-bit number indexes it on either byte order. Plain arrays keep the
// compile-time evaluation within the compilers' step limits.
struct StopTables {
  uint8_t byte[256];
  uint8_t pair[65536];
  constexpr StopTables() : byte(), pair() {
    for (unsigned b = 0; b < 256; ++b) byte[b] = StopsOf(b);
    for (unsigned high = 0; high < 256; ++high) {
      uint8_t* row = pair + high * 256;
      for (unsigned low = 0; low < 256; ++low) row[low] = byte[high] | byte[low];
    }
  }
};
constexpr StopTables kStops;

inline uint8_t PairStops(const uint8_t* p) {
  uint16_t pair;
  std::memcpy(&pair, p, sizeof pair);
  return kStops.pair[pair];
}

// Length of the UTF-8 sequence at p, whose first byte is NUL or 0x80 and above
// (2-4), or 0 when it is NUL or not well-formed (a stray continuation byte,
// overlong forms, surrogates and code points past U+10FFFF included).
size_t MultiByteSequenceLength(const uint8_t* p, const uint8_t* end) {
  const uint8_t b = *p;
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
  if (static_cast<size_t>(end - p) < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

class Scanner {
 public:
  explicit Scanner(std::span<const uint8_t> bytes)
      : begin_(bytes.data()), end_(begin_ + bytes.size()), blocksEnd_(bytes.size() > 7 ? end_ - 7 : begin_) {}

  ThemeScanResult Run() {
    Text();
    return result_;
  }

 private:
  // Text and the markup in it, up to where the scan stops.
  void Text() {
    for (const uint8_t* p = begin_;;) {
      // Markup mostly follows markup or a line break.
      if (p == end_ || *p != '<') p = FindStop<kText>(p);
      if (p == end_) {
        Stop(ThemeScanStatus::Ok, p);
        return;
      }
      if (!(*p == '<' ? Markup(p) : StepOverSequence(p))) return;
    }
  }

  // The first byte at or after p that `stop` stops at, or end_.
  template <uint8_t stop>
  const uint8_t* FindStop(const uint8_t* p) const {
    for (; p < blocksEnd_; p += 8) {
      if (PairStops(p) & stop) goto pair;
      if (PairStops(p + 2) & stop) {
        p += 2;
        goto pair;
      }
      if (PairStops(p + 4) & stop) {
        p += 4;
        goto pair;
      }
      if (PairStops(p + 6) & stop) {
        p += 6;
        goto pair;
      }
    }
    for (; end_ - p >= 2; p += 2)
      if (PairStops(p) & stop) goto pair;
    if (p < end_ && !(kStops.byte[*p] & stop)) ++p;
    return p;
  pair:
    return kStops.byte[*p] & stop ? p : p + 1;
  }

  // Ends the scan at `at`; false, for the callers to return.
  bool Stop(ThemeScanStatus status, const uint8_t* at) {
    result_ = {status, static_cast<size_t>(at - begin_)};
    return false;
  }

  bool StartsWith(const uint8_t* p, std::string_view text) const {
    return static_cast<size_t>(end_ - p) >= text.size() && std::memcmp(p, text.data(), text.size()) == 0;
  }

  // Steps p over a byte that is not plain ASCII; false when it begins no
  // well-formed sequence.
  bool StepOverSequence(const uint8_t*& p) {
    const size_t n = MultiByteSequenceLength(p, end_);
    if (n == 0) return Stop(ThemeScanStatus::NotUtf8, p);
    p += n;
    return true;
  }

  // From p to just past the first terminator.
  template <uint8_t stop>
  bool SkipPast(const uint8_t*& p, std::string_view terminator) {
    for (;;) {
      p = FindStop<stop>(p);
      if (p == end_) return Stop(ThemeScanStatus::Unterminated, p);
      if (*p == static_cast<uint8_t>(terminator[0])) {
        if (StartsWith(p, terminator)) {
          p += terminator.size();
          return true;
        }
        ++p;
      } else if (!StepOverSequence(p)) {
        return false;
      }
    }
  }

  // Markup starting at '<'; p moves to where scanning goes on.
  bool Markup(const uint8_t*& p) {
    const uint8_t next = end_ - p > 1 ? p[1] : 0;
    if (next == '/') {
      if (depth_ > 0) --depth_;
      return SkipPast<kTagEnd>(p += 2, ">");
    }
    if (next == '!') {
      if (StartsWith(p, "<!--")) return SkipPast<kDash>(p += 4, "-->");
      if (StartsWith(p, "<![CDATA[")) return SkipPast<kBracket>(p += 9, "]]>");
      return Stop(ThemeScanStatus::Doctype, p);
    }
    if (next == '?') return SkipPast<kQuestion>(p += 2, "?>");
    if (++depth_ > kMaxThemeDepth) return Stop(ThemeScanStatus::TooDeep, p);
    return StartTag(++p);
  }

  // Inside a start tag: counts its quoted values; a "/>" closes the element.
  bool StartTag(const uint8_t*& p) {
    uint32_t attributes = 0;
    for (;;) {
      // A value is mostly followed by the end of the tag.
      if (p == end_ || *p != '>') p = FindStop<kTag>(p);
      if (p == end_) return Stop(ThemeScanStatus::Unterminated, p);
      const uint8_t c = *p;
      if (c == '>') {
        // The byte before is at least the '<'; a value's closing quote is no '/'.
        if (p[-1] == '/') --depth_;
        ++p;
        return true;
      }
      if (c == '"' || c == '\'') {
        if (++attributes > kMaxThemeAttributes) return Stop(ThemeScanStatus::TooManyAttributes, p);
        const uint8_t* const start = ++p;
        if (!(c == '"' ? Value<kDoubleQuoted>(p, c) : Value<kSingleQuoted>(p, c))) return false;
        if (static_cast<size_t>(p - start) > kMaxThemeAttributeBytes) return Stop(ThemeScanStatus::ValueTooLong, start);
        ++p;
        continue;
      }
      if (!StepOverSequence(p)) return false;
    }
  }

  // A quoted value from p; p stops at its closing quote.
  template <uint8_t stop>
  bool Value(const uint8_t*& p, uint8_t quote) {
    for (;;) {
      p = FindStop<stop>(p);
      if (p == end_) return Stop(ThemeScanStatus::Unterminated, p);
      if (*p == quote) return true;
      if (!StepOverSequence(p)) return false;
    }
  }

  const uint8_t* const begin_;
  const uint8_t* const end_;
  const uint8_t* const blocksEnd_;  // seven bytes before the end: FindStop reads eight at a time below it
  uint32_t depth_ = 0;
  ThemeScanResult result_{ThemeScanStatus::Ok, 0};
};

}  // namespace

ThemeScanResult ScanThemeDocument(std::span<const uint8_t> bytes) { return Scanner(bytes).Run(); }
