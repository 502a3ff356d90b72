// Code pages: the profile's ANSI page (1252, 1251) and UTF-8, default
// characters, size queries and short buffers.
#include <cstring>
#include <string>

#include "device_fixture.h"
#include "vt/kernel.h"

namespace {

// Converts strings both ways through WideCharToMultiByte and MultiByteToWideChar and checks the
// output, the returned counts and the last error. Tests of the ANSI page put its number into a
// device profile with UseCodePage, and CP_ACP then stands for that page; the CP_UTF8 cases set no
// profile. ToBytes and ToWide pair the size query with the conversion for cases that must succeed.
// Tests of failures, terminators and short buffers call the functions directly, so that they see
// the raw result and what is left in the buffer.
class CodePageTest : public vt::test::DeviceTest {
 protected:
  void UseCodePage(unsigned codePage) {
    vt::DeviceProfile profile;
    profile.codePage = codePage;
    UseProfile(profile);
  }
  // Converts with a size query first, as callers do.
  static std::string ToBytes(UINT page, const std::u16string& text, BOOL* usedDefault = nullptr,
                             const char* defaultChar = nullptr) {
    // The length is given explicitly, so no terminator is converted or counted.
    int size = WideCharToMultiByte(page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, defaultChar,
                                   usedDefault);
    // The 0xbd fill makes a byte that was counted but never written show up when the caller
    // compares the result.
    std::string out(static_cast<size_t>(size), '\xbd');
    // Both calls get usedDefault; what the caller reads afterwards is the state after this second
    // one.
    int written = WideCharToMultiByte(page, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                                      defaultChar, usedDefault);
    EXPECT_EQ(written, size);
    return out;
  }
  static std::u16string ToWide(UINT page, const std::string& bytes, DWORD flags = 0) {
    int size = MultiByteToWideChar(page, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(size), u'\xbdbd');
    int written = MultiByteToWideChar(page, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), size);
    EXPECT_EQ(written, size);
    return out;
  }
};

TEST_F(CodePageTest, AnsiRoundTrips) {
  // code page  text                       bytes in that page
  const struct {
    unsigned page;
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {1252, u"Grüße €5 – “ok”", "Gr\xFC\xDF" "e \x80" "5 \x96 \x93ok\x94"},
      {1252, u"\\Windows\\Vantalo\\default.xml", "\\Windows\\Vantalo\\default.xml"},
      {1251, u"Привет, мир! Ёё №", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xA8\xB8 \xB9"},
      {1251, u"Сохранить", "\xD1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + " " + vt::ToUtf8(c.text));
    UseCodePage(c.page);
    // Starts as TRUE, so the check below proves that a lossless conversion clears the flag and
    // does not merely leave it alone.
    BOOL usedDefault = TRUE;
    EXPECT_EQ(ToBytes(CP_ACP, c.text, &usedDefault), c.bytes);
    EXPECT_FALSE(usedDefault);
    EXPECT_EQ(ToWide(CP_ACP, c.bytes), c.text);
  }
}

TEST_F(CodePageTest, CharactersThePageLacksBecomeTheDefaultCharacter) {
  UseCodePage(1252);
  BOOL usedDefault = FALSE;
  // Д and а give one mark each, and so does Ā. The emoji is two UTF-16 units but one character, so
  // it also gives a single mark.
  EXPECT_EQ(ToBytes(CP_ACP, u"Да, Ā 😀!", &usedDefault), "??, ? ?!") << "no best fit: Ā is not A";
  EXPECT_TRUE(usedDefault);
  EXPECT_EQ(ToBytes(CP_ACP, u"Ж", nullptr, "#"), "#");
  std::u16string lone = u"a";
  lone += char16_t(0xD800);
  lone += u"b";
  EXPECT_EQ(ToBytes(CP_ACP, lone, &usedDefault), "a?b");

  UseCodePage(1251);
  EXPECT_EQ(ToBytes(CP_ACP, u"Grüße", &usedDefault), "Gr??e");
  EXPECT_TRUE(usedDefault);
}

TEST_F(CodePageTest, BytesThePageLeavesUndefinedKeepTheirValue) {
  UseCodePage(1252);
  // Page 1252 assigns no character to 0x81 and 0x9D. The literal is split after \x81 because the
  // following b is a hex digit and would join the escape.
  EXPECT_EQ(ToWide(CP_ACP, "a\x81" "b\x9D"), u"a\u0081b\u009D");
}

TEST_F(CodePageTest, Utf8) {
  EXPECT_EQ(ToBytes(CP_UTF8, u"€ Ж 😀"), "\xE2\x82\xAC \xD0\x96 \xF0\x9F\x98\x80");
  EXPECT_EQ(ToWide(CP_UTF8, "\xE2\x82\xAC \xD0\x96 \xF0\x9F\x98\x80"), u"€ Ж 😀");
  // 0xFF cannot start a sequence, and 0xC3 starts a two-byte one that the input cuts off; each
  // becomes one U+FFFD.
  EXPECT_EQ(ToWide(CP_UTF8, "a\xFF" "b\xC3"), u"a\uFFFDb\uFFFD") << "invalid and cut-off bytes";
  std::u16string lone = u"x";
  lone += char16_t(0xDC00);
  // An unpaired surrogate is written as U+FFFD, the bytes EF BF BD, not as a three-byte form of
  // its own value.
  EXPECT_EQ(ToBytes(CP_UTF8, lone), "x\xEF\xBF\xBD");

  char16_t out[8];
  // With this flag the call fails on the same 0xFF that was replaced above.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0x8 /* MB_ERR_INVALID_CHARS */, "a\xFF", 2, out, 8), 0);
  EXPECT_EQ(GetLastError(), 1113u);
  BOOL used = FALSE;
  char bytes[8];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, 8, nullptr, &used), 0)
      << "UTF-8 has no default character";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(CodePageTest, TerminatedSourcesAndSizeQueries) {
  UseCodePage(1251);
  // A length of -1 means the source ends at its zero, which is converted too: two letters and the
  // terminator make 3.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"Ёж", -1, nullptr, 0, nullptr, nullptr), 3) << "with the zero";
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xA8\xE6", -1, nullptr, 0), 3);
  char bytes[4];
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"Ёж", -1, bytes, 4, nullptr, nullptr), 3);
  EXPECT_STREQ(bytes, "\xA8\xE6");
  char16_t wide[4];
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xA8\xE6", -1, wide, 4), 3);
  EXPECT_EQ(std::u16string(wide), u"Ёж");
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a\0b", 3, wide, 4), 3) << "a counted source keeps its zeros";
  // Both strings are built with a length, since a plain conversion would stop at the embedded zero
  // and compare only "a".
  EXPECT_EQ(std::u16string(wide, 3), std::u16string(u"a\0b", 3));
}

TEST_F(CodePageTest, ShortBuffersFailAndHoldOnlyWholeCharacters) {
  char bytes[8];
  std::memset(bytes, 0xbd, sizeof bytes);
  // The a takes one byte and Ж needs two, so the second character does not fit in 2 bytes. The
  // call returns 0, yet the a stays in the buffer.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"aЖb", 3, bytes, 2, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(bytes[0], 'a');
  EXPECT_EQ(bytes[1], '\xbd') << "half of Ж is not written";
  EXPECT_EQ(bytes[2], '\xbd') << "nothing past the buffer";

  char16_t wide[4];
  for (char16_t& c : wide) c = 0xbdbd;
  // The letters fill units 0 and 1; the emoji needs two units and only unit 2 is left within the
  // size of 3.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab\xF0\x9F\x98\x80", 6, wide, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::u16string(wide, 2), u"ab");
  EXPECT_EQ(wide[2], 0xbdbd) << "half of a pair is not written";
  EXPECT_EQ(wide[3], 0xbdbd);
}

TEST_F(CodePageTest, InvalidArguments) {
  char16_t wide[4];
  char bytes[4];
  // source   length  dest     size
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, 1, wide, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Each call from here on breaks one argument: a zero length, a negative length other than -1, a
  // null destination with a nonzero size, then a negative size.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a", 0, wide, 4), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a", -2, wide, 4), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a", 1, nullptr, 4), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a", 1, wide, -1), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a", 0, bytes, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(WideCharToMultiByte(77777, 0, u"a", 1, bytes, 4, nullptr, nullptr), 0) << "an unknown code page";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
