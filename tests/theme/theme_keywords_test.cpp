// Every class keyword comes back as its own class in any letter case, and a
// text that shares its length and its first and last letters, or is one
// letter longer or shorter, does not.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "theme/theme_keywords.h"

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(ClassCodeTest, EveryKeywordAndNoLookalike) {
  for (int32_t code = 0; code < kItemClassCount; ++code) {
    const char* keyword = kClassDefaults[code].keyword;
    if (!keyword) continue;
    const std::string text = keyword;
    SCOPED_TRACE(text);
    EXPECT_EQ(ClassCode(text), code);
    EXPECT_EQ(ClassCode(Upper(text)), code);

    // Same length, first and last letters: the same slot, another text.
    for (const size_t at : {size_t{1}, text.size() / 2, text.size() - 2}) {
      std::string other = text;
      other[at] = other[at] == 'q' ? 'z' : 'q';
      EXPECT_EQ(ClassCode(other), ClassUnknown) << other;
    }
    EXPECT_EQ(ClassCode(text + "s"), ClassUnknown);
    EXPECT_EQ(ClassCode(text.substr(0, text.size() - 1)), ClassUnknown);
    EXPECT_EQ(ClassCode(text + '\0'), ClassUnknown);
  }
  EXPECT_EQ(ClassCode(""), ClassUnknown);
  EXPECT_EQ(ClassCode("x"), ClassUnknown);
}

}  // namespace
