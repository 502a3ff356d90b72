#include "theme/theme_keywords.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {
constexpr char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool KeywordEquals(std::string_view text, std::string_view keyword) {
  return std::equal(text.begin(), text.end(), keyword.begin(), keyword.end(),
                    [](char a, char b) { return FoldAscii(a) == FoldAscii(b); });
}

int32_t KeywordCode(std::string_view text, const char* const* keywords, int32_t count) {
  for (int32_t code = 0; code < count; ++code)
    if (keywords[code] && KeywordEquals(text, keywords[code])) return code;
  return 0;
}

// The class keywords by code, measured once; empty for codes without one.
constexpr auto kClassKeywords = [] {
  std::array<std::string_view, kItemClassCount> keywords{};
  for (int32_t code = 0; code < kItemClassCount; ++code)
    if (kClassDefaults[code].keyword) keywords[code] = kClassDefaults[code].keyword;
  return keywords;
}();

int32_t ClassCode(std::string_view text) {
  for (int32_t code = 0; code < kItemClassCount; ++code)
    if (!kClassKeywords[code].empty() && KeywordEquals(text, kClassKeywords[code])) return code;
  return ClassUnknown;
}

int32_t TypeCode(std::string_view text) {
  return KeywordCode(text, kTypeKeywords, static_cast<int32_t>(std::size(kTypeKeywords)));
}

int32_t ActionCode(std::string_view text) {
  return KeywordCode(text, kActionKeywords, static_cast<int32_t>(std::size(kActionKeywords)));
}

uint32_t FormatCode(std::string_view text, std::span<const FormatKeyword> keywords, uint32_t fallback) {
  for (const FormatKeyword& keyword : keywords)
    if (KeywordEquals(text, keyword.keyword)) return keyword.format;
  return fallback;
}
