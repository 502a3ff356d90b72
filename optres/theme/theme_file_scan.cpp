#include "theme/theme_file_scan.h"

#include <cstring>
#include <string_view>

#include "theme/theme_file_scan_variants.h"

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#define VT_THEME_SCAN_SSE2 1
#endif

// One pass over the bytes that decodes UTF-8 only where a byte is not plain
// ASCII. The bytes between the ones the markup turns on are stepped over two at
// a time through a table of byte pairs, so that a file of ASCII markup costs
// about one table look-up for every two bytes. x86 processors with SSE2 run a
// second implementation of the same scan, below the first.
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

#ifdef VT_THEME_SCAN_SSE2
// The same scan with SSE2, which the build's baseline processor lacks, so
// only these functions are compiled for it. The bytes of a block that the
// common parts of the markup turn on ('<', '>', either quote, NUL and every
// byte of 0x80 and above) become one bit mask, sixteen bytes to a compare, and
// the parts take its bits in order, each passing over those it does not stop
// at. Comments, sections and instructions search for their terminator alone.
// Markup stops every few bytes, so what a stop costs counts as much as what
// a byte costs.
#define VT_SSE2 gnu::target("sse2")

// A block is the bytes of one 32-bit mask.
inline constexpr size_t kBlock = 32;

// Only the top bit of each byte counts: as signed bytes, NUL and 0x80-0xFF
// are the ones that stay negative once 1 is taken off with saturation.
[[VT_SSE2, gnu::always_inline]] inline __m128i NotPlainIn(__m128i x) { return _mm_subs_epi8(x, _mm_set1_epi8(1)); }

// The bytes a markup mask is made with. The scan sets them up once and hides
// their values from the compiler, which would otherwise load them again
// wherever a part starts.
struct MarkupKeys {
  __m128i two, angle, five, quote, one;
};

[[VT_SSE2, gnu::always_inline]] inline MarkupKeys MakeMarkupKeys() {
  MarkupKeys keys{_mm_set1_epi8(2), _mm_set1_epi8('>'), _mm_set1_epi8(5), _mm_set1_epi8('\''), _mm_set1_epi8(1)};
  asm("" : "+x"(keys.two), "+x"(keys.angle), "+x"(keys.five), "+x"(keys.quote), "+x"(keys.one));
  return keys;
}

// One bit for each of sixteen bytes at `half` that is markup, and for '#'
// and '&', which every part passes over: '"' and '\'' differ in the bits of 1
// and 4, so one compare finds the four bytes those bits make of a quote, as
// one finds both '<' and '>', which differ only in the bit of 2.
[[VT_SSE2, gnu::always_inline]] inline uint32_t MarkupBytesInHalf(const uint8_t* half, const MarkupKeys& keys) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(half));
  const __m128i angle = _mm_cmpeq_epi8(_mm_or_si128(x, keys.two), keys.angle);
  const __m128i quote = _mm_cmpeq_epi8(_mm_or_si128(x, keys.five), keys.quote);
  const __m128i notPlain = _mm_subs_epi8(x, keys.one);
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(angle, quote), notPlain)));
}

[[VT_SSE2, gnu::always_inline]] inline uint32_t MarkupBytesIn(const uint8_t* block, const MarkupKeys& keys) {
  return MarkupBytesInHalf(block, keys) | MarkupBytesInHalf(block + 16, keys) << 16;
}

[[VT_SSE2, gnu::always_inline]] inline uint32_t ByteOrNotPlainIn(const uint8_t* block, uint8_t byte) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  const __m128i wanted = _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(byte)));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(wanted, NotPlainIn(x))));
}

// The last bytes, at most a block, padded with spaces, which nothing stops
// at: no load reads past the end of the file.
struct TailBlock {
  alignas(16) uint8_t bytes[kBlock];
  TailBlock(const uint8_t* p, const uint8_t* end) {
    std::memset(bytes, ' ', sizeof bytes);
    if (p != end) std::memcpy(bytes, p, static_cast<size_t>(end - p));
  }
};

// The markup bytes of the block at `block`, which runs to the end of the
// file. A '<' as the file's last byte is left out: only text stops at it, and
// there is no byte after it to look at, so the end of the scan deals with it.
// Every other block has a byte after it, so a '<' taken from one can look at
// the byte that follows without a test.
[[VT_SSE2, gnu::noinline]] uint32_t MarkupBytesInLastBlock(const uint8_t* block, const uint8_t* end) {
  if (block == end) return 0;
  const TailBlock tail(block, end);
  const uint32_t bits = MarkupBytesIn(tail.bytes, MakeMarkupKeys());
  return end[-1] == '<' ? bits & ~(1u << (end - 1 - block)) : bits;
}

// The markup bytes of a block that starts at `block`, whichever it is.
[[VT_SSE2, gnu::noinline]] uint32_t MarkupBytesFrom(const uint8_t* block, const uint8_t* end) {
  if (end - block > static_cast<ptrdiff_t>(kBlock)) return MarkupBytesIn(block, MakeMarkupKeys());
  return MarkupBytesInLastBlock(block, end);
}

// Goes on from p, a byte after the one taken last: within the block, or from
// a block that starts at p.
[[VT_SSE2, gnu::always_inline]] inline void ResumeAt(const uint8_t* p, const uint8_t*& block, uint32_t& bits,
                                                   const uint8_t* end) {
  if (const size_t offset = static_cast<size_t>(p - block); offset < kBlock) {
    bits &= ~0u << offset;
  } else {
    block = p;
    bits = MarkupBytesFrom(block, end);
  }
}

// Just past the sequence of bytes that are not ASCII at p, or null when it is
// not well-formed.
[[VT_SSE2, gnu::noinline]] const uint8_t* PastSequence(const uint8_t* p, const uint8_t* end) {
  const size_t n = MultiByteSequenceLength(p, end);
  return n ? p + n : nullptr;
}

// Steps over the sequence of bytes that are not ASCII at p and goes on just
// past it; false when it is not well-formed.
[[VT_SSE2, gnu::always_inline]] inline bool StepOverSequence(const uint8_t* p, const uint8_t*& block,
                                                           uint32_t& bits, const uint8_t* end) {
  const uint8_t* const next = PastSequence(p, end);
  if (!next) return false;
  ResumeAt(next, block, bits, end);
  return true;
}

// Moves on to the block after `block`; false when the file ends first. The
// block may hold no markup byte: the part that asked takes none and asks again.
[[VT_SSE2, gnu::always_inline]] inline bool NextBlock(const uint8_t*& block, uint32_t& bits, const uint8_t* end,
                                                    uintptr_t fullBlocksBefore, const MarkupKeys& keys) {
  if (reinterpret_cast<uintptr_t>(block) < fullBlocksBefore) [[likely]] {
    block += kBlock;
    bits = MarkupBytesIn(block, keys);
    return true;
  }
  if (end - block <= static_cast<ptrdiff_t>(kBlock)) return false;
  block += kBlock;
  bits = MarkupBytesInLastBlock(block, end);
  return true;
}

// Takes the block's next markup byte into p; false when it has none left.
// Two instructions find the lowest bit and clear it, and the carry of the
// second says whether there was one: with no bit left, the scan's index is
// undefined, but whichever bit of 0 it names is clear.
[[gnu::always_inline]] inline bool TakeMarkupByte(const uint8_t* block, uint32_t& bits, const uint8_t*& p) {
  uint32_t at;
  bool taken;
  asm("bsf %[bits], %[at]\n\tbtr %[at], %[bits]" : [at] "=r"(at), [bits] "+r"(bits), "=@ccc"(taken));
  if (!taken) return false;
  p = block + at;
  return true;
}

// The first byte at or after p that is `byte` or not plain ASCII, or end.
[[VT_SSE2]] const uint8_t* FindByteOrNotPlain(const uint8_t* p, const uint8_t* end, uint8_t byte) {
  for (; end - p >= static_cast<ptrdiff_t>(kBlock); p += kBlock)
    if (const uint32_t bits = ByteOrNotPlainIn(p, byte) | ByteOrNotPlainIn(p + 16, byte) << 16)
      return p + __builtin_ctz(bits);
  const TailBlock tail(p, end);
  const uint32_t bits = ByteOrNotPlainIn(tail.bytes, byte) | ByteOrNotPlainIn(tail.bytes + 16, byte) << 16;
  return bits ? p + __builtin_ctz(bits) : end;
}

// Where a comment, section or instruction from p ends: just past its
// terminator, or the status and byte the scan stops at.
struct SectionEnd {
  ThemeScanStatus status;
  const uint8_t* at;
};

[[VT_SSE2]] SectionEnd SkipSection(const uint8_t* p, const uint8_t* end, std::string_view terminator) {
  const uint8_t first = static_cast<uint8_t>(terminator[0]);
  for (;;) {
    p = FindByteOrNotPlain(p, end, first);
    if (p == end) return {ThemeScanStatus::Unterminated, p};
    if (*p == first) {
      if (static_cast<size_t>(end - p) >= terminator.size() &&
          std::memcmp(p, terminator.data(), terminator.size()) == 0)
        return {ThemeScanStatus::Ok, p + terminator.size()};
      ++p;
      continue;
    }
    const size_t n = MultiByteSequenceLength(p, end);
    if (n == 0) return {ThemeScanStatus::NotUtf8, p};
    p += n;
  }
}

// Where the markup at p, a '<' and a '!' or '?', ends, and how, in `status`;
// a declaration is refused where it begins.
[[VT_SSE2, gnu::noinline]] const uint8_t* SkipMarkupSection(const uint8_t* p, const uint8_t* end,
                                                         ThemeScanStatus& status) {
  SectionEnd section{ThemeScanStatus::Doctype, p};
  if (p[1] == '?') {
    section = SkipSection(p + 2, end, "?>");
  } else if (end - p >= 4 && std::memcmp(p, "<!--", 4) == 0) {
    section = SkipSection(p + 4, end, "-->");
  } else if (end - p >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0) {
    section = SkipSection(p + 9, end, "]]>");
  }
  status = section.status;
  return section.at;
}

inline bool IsNotPlain(uint8_t b) { return static_cast<int8_t>(b) <= 0; }

// The parts are labels rather than functions so that the block's bits and
// the position stay in registers: each takes the block's next markup byte,
// and moves on to the next block itself when this one has none left. Every
// stop is where the portable scan stops.
[[VT_SSE2]] ThemeScanResult ScanWithSse2(std::span<const uint8_t> bytes) {
  const uint8_t* const begin = bytes.data();
  const uint8_t* const end = begin + bytes.size();
  const auto stop = [begin](ThemeScanStatus status, const uint8_t* at) {
    return ThemeScanResult{status, static_cast<size_t>(at - begin)};
  };
  const MarkupKeys keys = MakeMarkupKeys();
  // A block below this is followed by one that is not the last.
  const uintptr_t fullBlocksBefore =
      bytes.size() > 2 * kBlock ? reinterpret_cast<uintptr_t>(end) - 2 * kBlock : 0;
  const uint8_t* block = begin;
  uint32_t bits = MarkupBytesFrom(block, end);  // the block's markup bytes not yet taken
  const uint8_t* p;                             // the byte taken last
  // Of the elements open; a start tag counts once its '>' shows it is not
  // empty, as nothing inside the tag looks at the count.
  uint32_t depth = 0;
  int32_t attributesLeft = 0;  // that the start tag may still have
  const uint8_t* valueStart = begin;

text:  // up to the next '<'
  if (!TakeMarkupByte(block, bits, p)) {
    if (NextBlock(block, bits, end, fullBlocksBefore, keys)) goto text;
    // A '<' as the file's last byte opens a tag that never ends.
    if (end == begin || end[-1] != '<') return stop(ThemeScanStatus::Ok, end);
    if (depth == kMaxThemeDepth) return stop(ThemeScanStatus::TooDeep, end - 1);
    return stop(ThemeScanStatus::Unterminated, end);
  }
  if (*p != '<') {
    if (!IsNotPlain(*p)) goto text;
    if (!StepOverSequence(p, block, bits, end)) return stop(ThemeScanStatus::NotUtf8, p);
    goto text;
  }
  if (const uint8_t next = p[1]; next <= '?') {  // names begin above it
    if (next == '/') {
      if (depth != 0) --depth;
      goto end_tag;  // the '/' is no markup byte
    }
    if (next == '!' || next == '?') {
      ThemeScanStatus status;
      const uint8_t* const sectionEnd = SkipMarkupSection(p, end, status);
      if (status != ThemeScanStatus::Ok) return stop(status, sectionEnd);
      block = sectionEnd;
      bits = MarkupBytesFrom(block, end);
      goto text;
    }
  }
  if (depth == kMaxThemeDepth) return stop(ThemeScanStatus::TooDeep, p);
  attributesLeft = kMaxThemeAttributes;
  goto start_tag;

start_tag:  // counts its quoted values; a "/>" closes the element
  if (!TakeMarkupByte(block, bits, p)) {
    if (NextBlock(block, bits, end, fullBlocksBefore, keys)) goto start_tag;
    return stop(ThemeScanStatus::Unterminated, end);
  }
  if (const uint8_t c = *p; c == '>') {
    // The byte before is at least the '<'; a value's closing quote is no '/'.
    if (p[-1] != '/') ++depth;
    goto text;
  } else if (c == '\'') {
    if (--attributesLeft < 0) return stop(ThemeScanStatus::TooManyAttributes, p);
    valueStart = p + 1;
    goto single_quoted;
  } else if (c == '"') {
    if (--attributesLeft < 0) return stop(ThemeScanStatus::TooManyAttributes, p);
    valueStart = p + 1;
    goto double_quoted;
  } else if (IsNotPlain(c)) {
    if (!StepOverSequence(p, block, bits, end)) return stop(ThemeScanStatus::NotUtf8, p);
  }
  goto start_tag;

  // A value up to its closing quote, in two forms: while it is in the block
  // where it began it is too short to need its length checked.
single_quoted:
  if (!TakeMarkupByte(block, bits, p)) {
    if (NextBlock(block, bits, end, fullBlocksBefore, keys)) goto long_single_quoted;
    return stop(ThemeScanStatus::Unterminated, end);
  }
  if (*p == '\'') goto start_tag;
  if (!IsNotPlain(*p)) goto single_quoted;
  if (!StepOverSequence(p, block, bits, end)) return stop(ThemeScanStatus::NotUtf8, p);
  goto long_single_quoted;

double_quoted:
  if (!TakeMarkupByte(block, bits, p)) {
    if (NextBlock(block, bits, end, fullBlocksBefore, keys)) goto long_double_quoted;
    return stop(ThemeScanStatus::Unterminated, end);
  }
  if (*p == '"') goto start_tag;
  if (!IsNotPlain(*p)) goto double_quoted;
  if (!StepOverSequence(p, block, bits, end)) return stop(ThemeScanStatus::NotUtf8, p);
  goto long_double_quoted;

long_single_quoted:
  if (!TakeMarkupByte(block, bits, p)) {
    if (NextBlock(block, bits, end, fullBlocksBefore, keys)) goto long_single_quoted;
    return stop(ThemeScanStatus::Unterminated, end);
  }
  if (*p == '\'') goto long_value_closed;
  if (!IsNotPlain(*p)) goto long_single_quoted;
  if (!StepOverSequence(p, block, bits, end)) return stop(ThemeScanStatus::NotUtf8, p);
  goto long_single_quoted;

long_double_quoted:
  if (!TakeMarkupByte(block, bits, p)) {
    if (NextBlock(block, bits, end, fullBlocksBefore, keys)) goto long_double_quoted;
    return stop(ThemeScanStatus::Unterminated, end);
  }
  if (*p == '"') goto long_value_closed;
  if (!IsNotPlain(*p)) goto long_double_quoted;
  if (!StepOverSequence(p, block, bits, end)) return stop(ThemeScanStatus::NotUtf8, p);
  goto long_double_quoted;

long_value_closed:  // at p, the closing quote
  if (static_cast<size_t>(p - valueStart) > kMaxThemeAttributeBytes)
    return stop(ThemeScanStatus::ValueTooLong, valueStart);
  goto start_tag;

end_tag:  // up to its '>'
  if (!TakeMarkupByte(block, bits, p)) {
    if (NextBlock(block, bits, end, fullBlocksBefore, keys)) goto end_tag;
    return stop(ThemeScanStatus::Unterminated, end);
  }
  if (*p == '>') goto text;
  if (!IsNotPlain(*p)) goto end_tag;
  if (!StepOverSequence(p, block, bits, end)) return stop(ThemeScanStatus::NotUtf8, p);
  goto end_tag;
}

#undef VT_SSE2
#endif  // VT_THEME_SCAN_SSE2

}  // namespace

bool ThemeScanVariantAvailable(ThemeScanVariant variant) {
  switch (variant) {
    case ThemeScanVariant::Portable: return true;
    case ThemeScanVariant::Sse2:
#ifdef VT_THEME_SCAN_SSE2
      return __builtin_cpu_supports("sse2");
#else
      return false;
#endif
  }
  return false;
}

ThemeScanResult ScanThemeDocumentWith(ThemeScanVariant variant, std::span<const uint8_t> bytes) {
#ifdef VT_THEME_SCAN_SSE2
  if (variant == ThemeScanVariant::Sse2) return ScanWithSse2(bytes);
#endif
  return Scanner(bytes).Run();
}

ThemeScanResult ScanThemeDocument(std::span<const uint8_t> bytes) {
  static const ThemeScanVariant best =
      ThemeScanVariantAvailable(ThemeScanVariant::Sse2) ? ThemeScanVariant::Sse2 : ThemeScanVariant::Portable;
  return ScanThemeDocumentWith(best, bytes);
}

