#include "theme/theme_keywords.h"

#include <array>
#include <cstring>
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

// Whether two texts of n bytes are the same bytes, a word at a time.
inline bool SameBytes(const char* a, const char* b, size_t n) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    uint32_t x, y;
    std::memcpy(&x, a + i, 4);
    std::memcpy(&y, b + i, 4);
    if (x != y) return false;
  }
  for (; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// KeywordEquals, which the lookups here call without going through the export.
inline bool SameKeyword(std::string_view text, std::string_view keyword) {
  if (text.size() != keyword.size()) return false;
  // Themes mostly spell keywords as the tables do: fold only where they differ.
  if (SameBytes(text.data(), keyword.data(), text.size())) return true;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] != keyword[i] && FoldAscii(text[i]) != FoldAscii(keyword[i])) return false;
  return true;
}
}  // namespace

bool KeywordEquals(std::string_view text, std::string_view keyword) { return SameKeyword(text, keyword); }

int32_t KeywordCode(std::string_view text, const char* const* keywords, int32_t count) {
  for (int32_t code = 0; code < count; ++code)
    if (keywords[code] && EqualsTableKeyword(text, keywords[code])) return code;
  return 0;
}

// Class keywords in an open-addressed table keyed by length and the folded
// first and last letters: a theme names a class for every item, and many
// keywords share a long prefix.
constexpr size_t kClassSlots = 64;
static_assert(kClassSlots >= 2 * kItemClassCount);

// Setting bit 5 folds ASCII letters and maps any text and its case variants
// to the same slot.
constexpr size_t ClassSlot(std::string_view text) {
  return (text.size() * 7 + (static_cast<unsigned char>(text.front()) | 0x20u) * 3 +
          (static_cast<unsigned char>(text.back()) | 0x20u)) %
         kClassSlots;
}

// The class keywords with their lengths, by code; empty for none.
constexpr auto kClassKeywords = [] {
  std::array<std::string_view, kItemClassCount> keywords{};
  for (int32_t code = 0; code < kItemClassCount; ++code)
    if (kClassDefaults[code].keyword) keywords[code] = kClassDefaults[code].keyword;
  return keywords;
}();

// A slot holds its keyword's code and length, so that most probes end without
// touching the keyword.
struct ClassSlotEntry {
  int8_t code = -1;  // -1: free
  uint8_t length = 0;
};

constexpr auto kClassSlotTable = [] {
  std::array<ClassSlotEntry, kClassSlots> slots{};
  for (int32_t code = 0; code < kItemClassCount; ++code) {
    if (kClassKeywords[code].empty()) continue;
    size_t slot = ClassSlot(kClassKeywords[code]);
    while (slots[slot].code >= 0) slot = (slot + 1) % kClassSlots;
    slots[slot] = {static_cast<int8_t>(code), static_cast<uint8_t>(kClassKeywords[code].size())};
  }
  return slots;
}();

int32_t ClassCode(std::string_view text) {
  if (text.empty()) return ClassUnknown;
  for (size_t slot = ClassSlot(text); kClassSlotTable[slot].code >= 0; slot = (slot + 1) % kClassSlots) {
    const ClassSlotEntry entry = kClassSlotTable[slot];
    if (entry.length == text.size() && SameKeyword(text, kClassKeywords[entry.code])) return entry.code;
  }
  return ClassUnknown;
}

int32_t TypeCode(std::string_view text) {
  return KeywordCode(text, kTypeKeywords, static_cast<int32_t>(std::size(kTypeKeywords)));
}

int32_t ActionCode(std::string_view text) {
  return KeywordCode(text, kActionKeywords, static_cast<int32_t>(std::size(kActionKeywords)));
}
