// UTF-16 text functions: formatting, bounded copies, comparisons.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "vt/text.h"

namespace {

// The tests pin down the UTF-16 text functions: wsprintfW formatting, the StringCch family's
// bounded writes, and the case-folding and ordinal comparisons. Most formatting and comparison
// checks are tables of input and expected output run through one loop, with Narrow turning UTF-16
// into printable ASCII for failure messages. The bounds checks fill a buffer with a sentinel, pass
// a size smaller than the real buffer, and then look at elements past that size to prove they were
// not touched.
std::string Narrow(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

constexpr char16_t kSentinel = 0xBDBD;

// The value is wider than int so that a row can spell 0xFFFFFFFF as a positive number; the loop
// narrows it before the call.
struct IntCase {
  const char16_t* format;
  long long value;
  const char16_t* expected;
};

TEST(Wsprintf, FormatsIntegers) {
  // format            value            expected
  const IntCase cases[] = {
      {u"%.8x", 30, u"0000001e"},
      {u"%.8x", 0xFFFFFFFFll, u"ffffffff"},
      {u"%2d", 5, u" 5"},
      {u"%2d", 123, u"123"},
      {u"%3d", 7, u"  7"},
      {u"%.2d", 7, u"07"},
      {u"%.3d", 45, u"045"},
      {u"%.4d", 2007, u"2007"},
      {u"%.3d", -5, u"-005"},
      {u"%05d", -42, u"-0042"},
      {u"%08.3d", 5, u"     005"},  // a precision turns zero padding off
      {u"%-4d|", 7, u"7   |"},
      {u"%.0d|", 0, u"|"},
      {u"%X", 0xABCDEF, u"ABCDEF"},
      {u"%#x", 255, u"0xff"},
      {u"%u", 0xFFFFFFFFll, u"4294967295"},
      {u"%i", -12, u"-12"},
      {u"%+d", 3, u"+3"},
      {u"%d", -2147483647ll - 1, u"-2147483648"},
      {u"%hd", 65535, u"-1"},
      {u"%ld", 9, u"9"},
      {u"%c", u'A', u"A"},
      {u"%c", 0x416, u"\u0416"},
      {u"%3c|", u'z', u"  z|"},
      {u"%q%d", 5, u"%q5"},  // an unknown conversion is copied and takes no argument
      {u"%5w%d", 5, u"%5w5"},
      {u"100%%%d", 1, u"100%1"},
  };
  for (const auto& c : cases) {
    WCHAR out[64];
    // Narrowing keeps the low 32 bits: 0xFFFFFFFF arrives as -1 and prints as ffffffff with %x and
    // 4294967295 with %u.
    int n = wsprintfW(out, c.format, static_cast<int>(c.value));
    EXPECT_EQ(std::u16string(out), c.expected) << Narrow(c.format) << " -> " << Narrow(out);
    // The return value counts the characters written without the terminator.
    EXPECT_EQ(n, static_cast<int>(std::u16string_view(c.expected).size())) << Narrow(c.format);
  }
}

TEST(Wsprintf, FormatsTextsAndArgumentForms) {
  WCHAR out[128];
  struct Case {
    const char16_t* format;
    const char16_t* text;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"%-5s|", u"ab", u"ab   |"},
      {u"%5s|", u"ab", u"   ab|"},
      {u"%.2s", u"abcdef", u"ab"},
      {u"%s", nullptr, u"(null)"},
      {u"\"%s\"=dword:", u"Flags", u"\"Flags\"=dword:"},
  };
  for (const auto& c : cases) {
    wsprintfW(out, c.format, c.text);
    EXPECT_EQ(std::u16string(out), c.expected) << Narrow(c.format);
  }

  // Each star takes an int before its value: width 4 for 7, left-aligned width 3 for 8, precision
  // 2 for the text. The last width is -3, and a negative width means left-aligned, so 5 is
  // followed by two spaces.
  wsprintfW(out, u"%*d|%-*d|%.*s|%*d", 4, 7, 3, 8, 2, u"xyz", -3, 5);
  EXPECT_EQ(std::u16string(out), u"   7|8  |xy|5  ");
  wsprintfW(out, u"%lld %I64x %llu", -5000000000ll, 0x123456789all, 18446744073709551615ull);
  EXPECT_EQ(std::u16string(out), u"-5000000000 123456789a 18446744073709551615");
  // Both %hs and %S take a narrow string here, and the byte E9 widens to U+00E9.
  wsprintfW(out, u"%hs|%S", "narrow", "\xE9t\xE9");
  EXPECT_EQ(std::u16string(out), u"narrow|\u00E9t\u00E9");
  wsprintfW(out, u"[%.3d MHz] %s", 96, u"Pocket Word");
  EXPECT_EQ(std::u16string(out), u"[096 MHz] Pocket Word");
  wsprintfW(out, u"%.2d:%.2d.%.2d", 7, 5, 9);
  EXPECT_EQ(std::u16string(out), u"07:05.09");
  wsprintfW(out, u"ends in %");
  EXPECT_EQ(std::u16string(out), u"ends in %");
}

TEST(Wsprintf, NeverWritesMoreThan1024Characters) {
  std::array<WCHAR, 1100> out;
  out.fill(kSentinel);
  // The limit of 1024 includes the terminator: 1023 characters are kept, the null goes to index
  // 1023, and index 1024 stays untouched.
  int n = wsprintfW(out.data(), u"%2000d", 1);
  EXPECT_EQ(n, 1023);
  EXPECT_EQ(out[1023], 0);
  EXPECT_EQ(out[1024], kSentinel);
  EXPECT_EQ(out[1022], u' ');  // the padding came first, the digit was cut
}

TEST(StringCchPrintf, CutsTerminatesAndReports) {
  std::array<WCHAR, 8> buf;
  buf.fill(kSentinel);
  // The whole result would be the 9 characters abcdef-12; a size of 6 leaves room for 5 and the
  // null.
  EXPECT_EQ(StringCchPrintfW(buf.data(), 6, u"%s-%d", u"abcdef", 12), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(buf.data()), u"abcde");
  EXPECT_EQ(buf[6], kSentinel);

  EXPECT_EQ(StringCchPrintfW(buf.data(), 6, u"%.3d:%d", 7, 1), S_OK);  // exactly fills the buffer
  EXPECT_EQ(std::u16string(buf.data()), u"007:1");

  buf.fill(kSentinel);
  // A size of zero has no room even for a terminator, so the call must fail without writing.
  EXPECT_EQ(StringCchPrintfW(buf.data(), 0, u"x"), STRSAFE_E_INVALID_PARAMETER);
  EXPECT_EQ(buf[0], kSentinel);
  EXPECT_EQ(StringCchPrintfW(nullptr, 4, u"x"), STRSAFE_E_INVALID_PARAMETER);
}

TEST(StringCch, CopyCatAndLengthStayInBounds) {
  std::array<WCHAR, 8> buf;
  buf.fill(kSentinel);
  EXPECT_EQ(StringCchCopyW(buf.data(), 4, u"abcdef"), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(buf.data()), u"abc");
  EXPECT_EQ(buf[4], kSentinel);
  EXPECT_EQ(StringCchCopyW(buf.data(), 4, u"abc"), S_OK);
  // The count of 2 limits the source and the 8 limits the destination; stopping at the count is
  // success, not truncation.
  EXPECT_EQ(StringCchCopyNW(buf.data(), 8, u"abcdef", 2), S_OK);
  EXPECT_EQ(std::u16string(buf.data()), u"ab");

  // The buffer already holds ab, so a size of 5 leaves room for two more characters and the null.
  EXPECT_EQ(StringCchCatW(buf.data(), 5, u"cdef"), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(buf.data()), u"abcd");
  EXPECT_EQ(buf[5], kSentinel);

  // A destination without a terminator inside its size is refused untouched.
  std::array<WCHAR, 4> full = {u'w', u'x', u'y', u'z'};
  EXPECT_EQ(StringCchCatW(full.data(), 4, u"!"), STRSAFE_E_INVALID_PARAMETER);
  EXPECT_EQ(full[3], u'z');

  size_t length = 99;
  EXPECT_EQ(StringCchLengthW(u"abc", 4, &length), S_OK);
  EXPECT_EQ(length, 3u);
  // The size must cover the terminator too: abc needs 4. On failure the length is set to 0, which
  // the earlier value of 3 makes visible.
  EXPECT_EQ(StringCchLengthW(u"abc", 3, &length), STRSAFE_E_INVALID_PARAMETER);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(StringCchLengthW(nullptr, 3, &length), STRSAFE_E_INVALID_PARAMETER);
}

TEST(TextCompare, FoldsLetterCaseOfTheDeviceScripts) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int sign;
  };
  //   a                     b                       sign of lstrcmpiW
  const Case cases[] = {
      {u"Flags", u"FLAGS", 0},
      {u"\\Windows\\VTOptRes.dll", u"\\windows\\vtoptres.DLL", 0},
      {u"\u00C9t\u00E9", u"\u00E9T\u00C9", 0},
      {u"\u0416\u0401", u"\u0436\u0451", 0},
      {u"\u00D7", u"\u00F7", -1},  // multiplication and division signs are no letter pair
      {u"abc", u"abd", -1},
      {u"ab", u"abc", -1},
      {u"b", u"A", 1},
      {u"", nullptr, 0},
  };
  for (const auto& c : cases) {
    int r = lstrcmpiW(c.a, c.b);
    // Only the sign of the result is compared, since its magnitude is not part of the expectation.
    // The empty and null row shows that null compares as an empty text.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << Narrow(c.a) << " vs " << Narrow(c.b ? c.b : u"(null)");
    EXPECT_EQ(_wcsicmp(c.a, c.b), r);
  }
  // The first two characters match apart from case; a count of 3 brings in X against y.
  EXPECT_EQ(_wcsnicmp(u"abX", u"ABy", 2), 0);
  EXPECT_NE(_wcsnicmp(u"abX", u"ABy", 3), 0);
  // B is 0x42 and a is 0x61, so the capital sorts first although it is the later letter.
  EXPECT_LT(lstrcmpW(u"B", u"a"), 0);  // case-sensitive: code unit order
  EXPECT_NE(lstrcmpW(u"a", u"A"), 0);
  EXPECT_EQ(lstrlenW(u"abc"), 3);
  EXPECT_EQ(lstrlenW(nullptr), 0);
}

}  // namespace
