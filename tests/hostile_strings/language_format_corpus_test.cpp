// The seeds of the translated-format fuzz target (tests/malformed/
// language_format): the first byte picks a built-in format, the rest is the
// translation as UTF-16 units. A translation is used only when it takes the
// built-in's arguments, and the format used then formats them safely.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "options/language_text.h"
#include "vt/windows.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

struct Seed {
  const char* file;
  // Expected answer of SameConversions for this seed; the same flag decides whether the formatted
  // text is compared as well.
  bool translationTaken;
};

TEST(LanguageFormatCorpus, ATranslationIsTakenOnlyWithTheBuiltInsArguments) {
  const Seed seeds[] = {
      // file                 taken
      {"dangling_percent", false},
      {"int_then_string", false},
      {"same_as_built_in", true},
  };
  const fs::path folder = fs::path(VT_SOURCE_DIR) / "tests/malformed/language_format";
  // The count catches a seed file added without a row. A row whose file is gone reads as empty and
  // stops at the assertion in the loop.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, std::size(seeds)) << "every seed has its row";

  for (const Seed& seed : seeds) {
    SCOPED_TRACE(seed.file);
    std::ifstream in(folder / seed.file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The first byte is read below, and size() - 1 would wrap around on an empty file.
    ASSERT_FALSE(bytes.empty());
    // One unit more than the payload holds, left zero as the terminator: 6 bytes give 5 / 2 = 2
    // units in a vector of 3, and the odd last byte is dropped.
    std::vector<WCHAR> translation((bytes.size() - 1) / 2 + 1, 0);
    // Copied rather than cast, because the units start at odd offset 1, where a WCHAR pointer
    // would be misaligned.
    std::memcpy(translation.data(), bytes.data() + 1, (bytes.size() - 1) / 2 * 2);

    std::array<WCHAR, 1024> out{};
    // Unsigned, so that a byte from 0x80 up cannot give a negative remainder where char is signed:
    // 0xFF is 255 % 3 = 0.
    switch (static_cast<unsigned char>(bytes[0]) % 3) {
      case 0: {
        constexpr LPCWSTR kBuiltIn = u"cpuspeed set to %d MHz";
        EXPECT_EQ(SameConversions(translation.data(), kBuiltIn), seed.translationTaken);
        // The choice follows the function's own answer, not the table, so a translation accepted
        // against expectation is still formatted with these arguments.
        LPCWSTR format = SameConversions(translation.data(), kBuiltIn) ? translation.data() : kBuiltIn;
        StringCchPrintfW(out.data(), out.size(), format, 195);
        break;
      }
      case 1: {
        constexpr LPCWSTR kBuiltIn = u"Конфигурация успешно сохранена в   \n\n%s";
        EXPECT_EQ(SameConversions(translation.data(), kBuiltIn), seed.translationTaken);
        LPCWSTR format = SameConversions(translation.data(), kBuiltIn) ? translation.data() : kBuiltIn;
        StringCchPrintfW(out.data(), out.size(), format, u"\\Vantalo.reg");
        break;
      }
      default: {
        constexpr LPCWSTR kBuiltIn = u"[%.3d MHz] %s";
        EXPECT_EQ(SameConversions(translation.data(), kBuiltIn), seed.translationTaken);
        LPCWSTR format = SameConversions(translation.data(), kBuiltIn) ? translation.data() : kBuiltIn;
        StringCchPrintfW(out.data(), out.size(), format, 143, u"Calendar");
        // The built-in would give "[143 MHz] Calendar", so this text shows that the translation
        // itself was used.
        if (seed.translationTaken) {
          EXPECT_EQ(std::u16string(out.data()), u"[143] Calendar");  // the translation, formatted
        }
        break;
      }
    }
    // The buffer started zeroed, so a nonzero first unit means that formatting produced text.
    EXPECT_NE(out[0], 0);
  }
}

}  // namespace
}  // namespace vt::test
