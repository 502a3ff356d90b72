#include "theme/theme_keywords.h"

#include <array>
#include <iterator>

namespace {
constexpr char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// KeywordEquals against a table's keyword without measuring it first: most
// keywords differ from the text in their first letter.
bool EqualsTableKeyword(std::string_view text, const char* keyword) {
  size_t i = 0;
  for (; i < text.size(); ++i)
    if (keyword[i] == '\0' || FoldAscii(text[i]) != FoldAscii(keyword[i])) return false;
  return keyword[i] == '\0';
}
}  // namespace

bool KeywordEquals(std::string_view text, std::string_view keyword) {
  if (text.size() != keyword.size()) return false;
  // Themes mostly spell keywords as the tables do: fold only where they differ.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] != keyword[i] && FoldAscii(text[i]) != FoldAscii(keyword[i])) return false;
  return true;
}

int32_t KeywordCode(std::string_view text, const char* const* keywords, int32_t count) {
  for (int32_t code = 0; code < count; ++code)
    if (keywords[code] && EqualsTableKeyword(text, keywords[code])) return code;
  return 0;
}

// Each class keyword (empty for none) with its folded last letter: many share
// a long prefix, so length and last letter are compared first.
struct KeywordKey {
  std::string_view keyword;
  char last = 0;
};
constexpr auto kClassKeywordKeys = [] {
  std::array<KeywordKey, kItemClassCount> keys{};
  for (int32_t code = 0; code < kItemClassCount; ++code) {
    if (!kClassDefaults[code].keyword) continue;
    const std::string_view keyword(kClassDefaults[code].keyword);
    keys[code] = KeywordKey{keyword, FoldAscii(keyword.back())};
  }
  return keys;
}();

int32_t ClassCode(std::string_view text) {
  if (text.empty()) return ClassUnknown;
  const char last = FoldAscii(text.back());
  for (int32_t code = 0; code < kItemClassCount; ++code) {
    const KeywordKey& key = kClassKeywordKeys[code];
    if (key.keyword.size() == text.size() && key.last == last && KeywordEquals(text, key.keyword))
      return code;
  }
  return ClassUnknown;
}

int32_t TypeCode(std::string_view text) {
  return KeywordCode(text, kTypeKeywords, static_cast<int32_t>(std::size(kTypeKeywords)));
}

int32_t ActionCode(std::string_view text) {
  return KeywordCode(text, kActionKeywords, static_cast<int32_t>(std::size(kActionKeywords)));
}
