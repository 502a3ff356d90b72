// UTF-16 text functions of the device: lengths, comparisons, wsprintf and strsafe.
#include "vt/text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "files/paths.h"  // the device's one letter-case folding, shared with file names

namespace {

// The strsafe functions refuse a larger count, which also catches a negative number converted to
// size_t.
constexpr size_t kStrsafeMaxChars = 2147483647;  // STRSAFE_MAX_CCH
constexpr size_t kWsprintfMaxChars = 1024;       // wsprintf's documented output limit, terminator included

// Reduces a difference to -1, 0 or 1, so callers see the order of two texts and not how far apart
// the characters are.
int Sign(int v) { return (v > 0) - (v < 0); }

// A missing text compares as the empty text, as the device's lstrcmp does.
LPCWSTR OrEmpty(LPCWSTR s) { return s ? s : u""; }

// Compares at most count characters after folding both sides. A count of 0 gives 0, and the
// callers without a limit pass SIZE_MAX and rely on the terminator to end the loop.
int CompareFolded(LPCWSTR a, LPCWSTR b, size_t count) {
  a = OrEmpty(a);
  b = OrEmpty(b);
  for (size_t i = 0; i < count; ++i) {
    int ca = vt::FoldCase(a[i]), cb = vt::FoldCase(b[i]);
    // Equal zeros mean both texts ended together, so the loop must stop here and not read past the
    // terminators. When only one text ends, its 0 sorts before any other character: "ab" against
    // "abc" gives -1.
    if (ca != cb || ca == 0) return Sign(ca - cb);
  }
  return 0;
}

// Output of the formatter: writes what fits into [out, out + capacity - 1],
// always leaves room for the terminator, and counts everything it was given.
class Sink {
 public:
  Sink(LPWSTR out, size_t capacity) : out_(out), capacity_(capacity) {}
  void Put(char16_t c, uint64_t times = 1) {
    // The +1 keeps one place free for the terminator and, unlike capacity_ - 1, does not wrap when
    // the capacity is 0. Once the buffer is full the loop ends at once, so a huge padding count
    // costs nothing.
    for (uint64_t i = 0; i < times && written_ + 1 < capacity_; ++i) out_[written_++] = c;
    // Counts dropped characters too; Truncated() depends on this running ahead of written_.
    wanted_ += times;
  }
  void Put(std::u16string_view text) {
    for (char16_t c : text) Put(c);
  }
  // Terminates the output; returns the characters written before the terminator.
  size_t Finish() {
    if (capacity_ > 0) out_[written_] = 0;
    return written_;
  }
  bool Truncated() const { return wanted_ > written_; }

 private:
  LPWSTR out_;
  // In characters, including the place of the terminator.
  size_t capacity_;
  size_t written_ = 0;
  uint64_t wanted_ = 0;
};

// One parsed conversion such as "%-08.3ld": flags, width, precision and argument size. A width of
// 0 means no minimum.
struct Directive {
  bool left = false, zero = false, plus = false, space = false, alt = false;
  int width = 0;
  int precision = -1;  // -1: none given
  enum class Size { Default, Short, Long, LongLong } size = Size::Default;
};

// Emits one field in the order spaces, prefix, zeros, body, with the spaces last when
// left-aligned. Zeros go between sign and digits, so -42 with two zeros reads "-0042".
void PutPadded(Sink& sink, const Directive& directive, std::u16string_view prefix, std::u16string_view body,
               uint64_t zeros) {
  uint64_t length = prefix.size() + zeros + body.size();
  // The comparison comes first because the unsigned subtraction would wrap for a body longer than
  // the width. Width 8 with "-42" gives 5 spaces; width 2 gives none, and the text is not cut.
  uint64_t pad = directive.width > 0 && static_cast<uint64_t>(directive.width) > length ? directive.width - length : 0;
  if (!directive.left) sink.Put(u' ', pad);
  sink.Put(prefix);
  sink.Put(u'0', zeros);
  sink.Put(body);
  if (directive.left) sink.Put(u' ', pad);
}

// Takes the sign apart from the magnitude, so one digit loop serves signed and unsigned values of
// up to 64 bits.
void PutInteger(Sink& sink, const Directive& directive, uint64_t magnitude, bool negative, unsigned base, bool upper) {
  // Enough for base 10 and 16, where a 64-bit value needs at most 20 digits; a smaller base would
  // need a larger buffer.
  char16_t digits[24];
  size_t n = 0;
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // Precision 0 with the value 0 prints no digits, as C's printf does.
  if (!(magnitude == 0 && directive.precision == 0)) {
    do {
      // Digits come out lowest first and are reversed below. The do-while makes the value 0 still
      // give one "0".
      digits[n++] = static_cast<char16_t>(set[magnitude % base]);
      magnitude /= base;
    } while (magnitude != 0);
  }
  std::reverse(digits, digits + n);
  std::u16string_view body(digits, n);

  char16_t prefixBuf[2];
  size_t prefixLen = 0;
  if (base == 10) {
    if (negative) prefixBuf[prefixLen++] = u'-';
    else if (directive.plus) prefixBuf[prefixLen++] = u'+';
    else if (directive.space) prefixBuf[prefixLen++] = u' ';
  } else if (directive.alt && n > 0 && !(n == 1 && digits[0] == u'0')) {
    // Reached only for a nonzero value, so "%#x" prints 255 as "0xff" but 0 as plain "0".
    prefixBuf[prefixLen++] = u'0';
    prefixBuf[prefixLen++] = upper ? u'X' : u'x';
  }
  std::u16string_view prefix(prefixBuf, prefixLen);

  uint64_t zeros = 0;
  // A given precision sets the least number of digits and switches the 0 flag off. "%+.4d" with 42
  // has n = 2, so 2 zeros are added: "+0042".
  if (directive.precision >= 0) {
    if (static_cast<uint64_t>(directive.precision) > n) zeros = directive.precision - n;
  } else if (directive.zero && !directive.left && directive.width > 0) {
    // The prefix counts towards the width: "%#08x" with 255 uses 2 + 2 characters and gets 4
    // zeros, "0x0000ff". PutPadded then finds nothing left to pad.
    uint64_t used = prefixLen + n;
    if (static_cast<uint64_t>(directive.width) > used) zeros = directive.width - used;
  }
  PutPadded(sink, directive, prefix, body, zeros);
}

// A narrow text argument (%hs, %S): each byte is taken as its Latin-1 character.
std::u16string Widen(const char* text, int precision) {
  std::u16string out;
  if (!text) text = "(null)";
  for (size_t i = 0; text[i] && (precision < 0 || out.size() < static_cast<size_t>(precision)); ++i)
    out += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
  return out;
}

// The formatter behind wsprintf and strsafe. va_list is taken by pointer so
// that every conversion consumes its arguments from the caller's list.
void Format(Sink& sink, LPCWSTR format, va_list* args) {
  if (!format) return;
  for (LPCWSTR p = format; *p;) {
    if (*p != u'%') {
      sink.Put(*p++);
      continue;
    }
    // Kept so that the default case can copy the whole directive, flags and width included: "%5q"
    // comes out as "%5q".
    LPCWSTR start = p++;
    Directive directive;
    // Flags may come in any order and repeat. A leading 0 is taken here, so "%08d" is the 0 flag
    // followed by width 8.
    for (;; ++p) {
      if (*p == u'-') directive.left = true;
      else if (*p == u'0') directive.zero = true;
      else if (*p == u'+') directive.plus = true;
      else if (*p == u' ') directive.space = true;
      else if (*p == u'#') directive.alt = true;
      else break;
    }
    auto readNumber = [&p]() {
      int64_t v = 0;
      while (*p >= u'0' && *p <= u'9') {
        // Clamping at each digit keeps v * 10 within 64 bits however many digits follow, and the
        // result always fits an int.
        v = std::min<int64_t>(v * 10 + (*p - u'0'), INT32_MAX);
        ++p;
      }
      return static_cast<int>(v);
    };
    if (*p == u'*') {
      ++p;
      int w = va_arg(*args, int);
      if (w < 0) {
        // A negative width argument means left alignment with its absolute value. INT32_MIN has no
        // positive counterpart in an int, so it becomes INT32_MAX.
        directive.left = true;
        w = w == INT32_MIN ? INT32_MAX : -w;
      }
      directive.width = w;
    } else {
      directive.width = readNumber();
    }
    if (*p == u'.') {
      ++p;
      if (*p == u'*') {
        ++p;
        int v = va_arg(*args, int);
        directive.precision = v < 0 ? -1 : v;
      } else {
        // A dot without digits reads as 0, which differs from no precision at all: "%.s" prints
        // nothing.
        directive.precision = readNumber();
      }
    }
    if (*p == u'h') {
      directive.size = Directive::Size::Short;
      ++p;
    } else if (*p == u'l') {
      ++p;
      directive.size = Directive::Size::Long;
      if (*p == u'l') {
        directive.size = Directive::Size::LongLong;
        ++p;
      }
    } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
      directive.size = Directive::Size::LongLong;
      p += 3;
    }

    auto signedArg = [&]() -> int64_t {
      if (directive.size == Directive::Size::LongLong) return va_arg(*args, long long);
      // Long reads the same 32-bit argument as Default. Short arguments arrive promoted to int, so
      // they are read as int and then cut: 65535 under "%hd" prints -1.
      int v = va_arg(*args, int);
      return directive.size == Directive::Size::Short ? static_cast<int16_t>(v) : v;
    };
    auto unsignedArg = [&]() -> uint64_t {
      if (directive.size == Directive::Size::LongLong) return va_arg(*args, unsigned long long);
      unsigned v = va_arg(*args, unsigned);
      return directive.size == Directive::Size::Short ? static_cast<uint16_t>(v) : v;
    };

    char16_t conv = *p;
    switch (conv) {
      case u'd':
      case u'i': {
        int64_t v = signedArg();
        // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose negation
        // would overflow as signed.
        uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        PutInteger(sink, directive, magnitude, v < 0, 10, false);
        break;
      }
      case u'u':
        PutInteger(sink, directive, unsignedArg(), false, 10, false);
        break;
      case u'x':
      case u'X':
        PutInteger(sink, directive, unsignedArg(), false, 16, conv == u'X');
        break;
      case u'p': {
        Directive ptr = directive;
        // At least eight uppercase digits, so 0xABCD prints as "0000ABCD"; a larger address shows
        // all its digits.
        ptr.precision = 8;
        PutInteger(sink, ptr, reinterpret_cast<uintptr_t>(va_arg(*args, void*)), false, 16, true);
        break;
      }
      case u'c': {
        int v = va_arg(*args, int);
        char16_t c = directive.size == Directive::Size::Short ? static_cast<char16_t>(static_cast<unsigned char>(v))
                                                    : static_cast<char16_t>(v);
        Directive chr = directive;
        // PutPadded ignores this flag; characters and texts are padded with spaces only.
        chr.zero = false;
        PutPadded(sink, chr, {}, std::u16string_view(&c, 1), 0);
        break;
      }
      case u's':
      case u'S': {
        Directive str = directive;
        str.zero = false;
        if (conv == u'S' || directive.size == Directive::Size::Short) {
          std::u16string wide = Widen(va_arg(*args, const char*), directive.precision);
          PutPadded(sink, str, {}, wide, 0);
        } else {
          LPCWSTR s = va_arg(*args, LPCWSTR);
          if (!s) s = u"(null)";
          size_t n = 0;
          while (s[n] && (directive.precision < 0 || n < static_cast<size_t>(directive.precision))) ++n;
          PutPadded(sink, str, {}, std::u16string_view(s, n), 0);
        }
        break;
      }
      case u'%':
        sink.Put(u'%');
        break;
      default:
        // Unknown conversions (and a lone '%' at the end) are copied as written.
        sink.Put(std::u16string_view(start, static_cast<size_t>(p - start) + (conv ? 1 : 0)));
        break;
    }
    // At the end of the format p must stay on the terminator, or the outer loop would run past it.
    if (conv) ++p;
  }
}

// Returns max when no terminator lies within the first max characters, and never reads beyond
// them.
size_t LengthWithin(LPCWSTR s, size_t max) {
  size_t n = 0;
  while (n < max && s[n]) ++n;
  return n;
}

// Copies up to sourceChars characters and always terminates a valid destination, even when the
// text is cut. A null source counts as empty.
HRESULT CopyInto(LPWSTR dest, size_t destChars, LPCWSTR source, size_t sourceChars) {
  if (!dest || destChars == 0 || destChars > kStrsafeMaxChars) return STRSAFE_E_INVALID_PARAMETER;
  if (!source) source = u"";
  size_t n = 0;
  while (n < sourceChars && source[n] && n + 1 < destChars) {
    dest[n] = source[n];
    ++n;
  }
  dest[n] = 0;
  // Running out of sourceChars is success; running out of room is not. "abcd" into 4 places leaves
  // "abc" and reports an insufficient buffer, but with sourceChars 3 the same result is S_OK.
  bool more = n < sourceChars && source[n];
  return more ? STRSAFE_E_INSUFFICIENT_BUFFER : S_OK;
}

}  // namespace

extern "C" {

int lstrlenW(LPCWSTR text) {
  if (!text) return 0;
  size_t n = 0;
  while (text[n]) ++n;
  return static_cast<int>(std::min<size_t>(n, INT32_MAX));
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) {
  a = OrEmpty(a);
  b = OrEmpty(b);
  for (size_t i = 0;; ++i) {
    int ca = a[i], cb = b[i];
    if (ca != cb || ca == 0) return Sign(ca - cb);
  }
}

int lstrcmpiW(LPCWSTR a, LPCWSTR b) { return CompareFolded(a, b, SIZE_MAX); }
int _wcsicmp(LPCWSTR a, LPCWSTR b) { return CompareFolded(a, b, SIZE_MAX); }
int _wcsnicmp(LPCWSTR a, LPCWSTR b, size_t count) { return CompareFolded(a, b, count); }

DWORD CharLowerBuffW(LPWSTR text, DWORD chars) {
  if (!text) return 0;
  // Works by count alone: a zero character does not end the loop, so chars must not exceed the
  // buffer.
  for (DWORD i = 0; i < chars; ++i) text[i] = vt::FoldCase(text[i]);
  return chars;
}

int wvsprintfW(LPWSTR out, LPCWSTR format, va_list args) {
  if (!out) return 0;
  // The function is not told the buffer's size, so the caller must provide room for the longest
  // output. Anything beyond the limit is dropped, and the return value counts only what was
  // written.
  Sink sink(out, kWsprintfMaxChars);
  // Where va_list is an array type, a parameter of that type is really a pointer, and its address
  // would not be a va_list*. A local copy gives Format a proper one.
  va_list copy;
  va_copy(copy, args);
  Format(sink, format, &copy);
  va_end(copy);
  return static_cast<int>(sink.Finish());
}

int wsprintfW(LPWSTR out, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  int n = wvsprintfW(out, format, args);
  va_end(args);
  return n;
}

HRESULT StringCchVPrintfW(LPWSTR dest, size_t destChars, LPCWSTR format, va_list args) {
  if (!dest || destChars == 0 || destChars > kStrsafeMaxChars) return STRSAFE_E_INVALID_PARAMETER;
  if (!format) {
    dest[0] = 0;
    return STRSAFE_E_INVALID_PARAMETER;
  }
  Sink sink(dest, destChars);
  va_list copy;
  va_copy(copy, args);
  Format(sink, format, &copy);
  va_end(copy);
  sink.Finish();
  // The destination is terminated in both cases and holds the part that fitted.
  return sink.Truncated() ? STRSAFE_E_INSUFFICIENT_BUFFER : S_OK;
}

HRESULT StringCchPrintfW(LPWSTR dest, size_t destChars, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  HRESULT hr = StringCchVPrintfW(dest, destChars, format, args);
  va_end(args);
  return hr;
}

HRESULT StringCchCopyW(LPWSTR dest, size_t destChars, LPCWSTR source) {
  return CopyInto(dest, destChars, source, SIZE_MAX);
}

HRESULT StringCchCopyNW(LPWSTR dest, size_t destChars, LPCWSTR source, size_t sourceChars) {
  if (sourceChars > kStrsafeMaxChars) {
    // Leaves an empty text behind on failure, but only once the destination itself has proved
    // usable.
    if (dest && destChars > 0 && destChars <= kStrsafeMaxChars) dest[0] = 0;
    return STRSAFE_E_INVALID_PARAMETER;
  }
  return CopyInto(dest, destChars, source, sourceChars);
}

// The destination must already hold a terminated text within destChars;
// otherwise nothing is appended.
HRESULT StringCchCatW(LPWSTR dest, size_t destChars, LPCWSTR source) {
  if (!dest || destChars == 0 || destChars > kStrsafeMaxChars) return STRSAFE_E_INVALID_PARAMETER;
  size_t used = LengthWithin(dest, destChars);
  // Also guarantees that at least one place remains for CopyInto, which overwrites the old
  // terminator. With "abc" in 8 places, 5 remain, so 4 more characters fit.
  if (used == destChars) return STRSAFE_E_INVALID_PARAMETER;
  return CopyInto(dest + used, destChars - used, source, SIZE_MAX);
}

// Fails when the text has no terminator within maxChars; the length is then 0.
HRESULT StringCchLengthW(LPCWSTR text, size_t maxChars, size_t* length) {
  HRESULT hr = S_OK;
  size_t n = 0;
  if (!text || maxChars > kStrsafeMaxChars) {
    hr = STRSAFE_E_INVALID_PARAMETER;
  } else {
    n = LengthWithin(text, maxChars);
    // The terminator must lie inside the limit: "abc" fails with maxChars 3 and gives 3 with
    // maxChars 4. A limit of 0 fails for every text.
    if (n == maxChars) {
      hr = STRSAFE_E_INVALID_PARAMETER;
      n = 0;
    }
  }
  if (length) *length = n;
  return hr;
}

}  // extern "C"
