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

inline bool SameWord(const char* a, const char* b) {
  uint32_t x, y;
  std::memcpy(&x, a, 4);
  std::memcpy(&y, b, 4);
  return x == y;
}

// Whether two texts of n bytes are the same bytes, a word at a time; the last
// word of a text of four bytes or more overlaps the one before, so no byte is
// compared on its own.
inline bool SameBytes(const char* a, const char* b, size_t n) {
  if (n < 4) {
    for (size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  for (size_t i = 0; i + 4 < n; i += 4)
    if (!SameWord(a + i, b + i)) return false;
  return SameWord(a + n - 4, b + n - 4);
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

// Class keywords in a table keyed by length and the folded first and last
// letters, which tell every keyword apart: a theme names a class for every
// item, and many keywords share a long prefix. The factors make the key
// perfect (checked below), so a text is compared with one keyword at most.
constexpr size_t kClassSlots = 64;

// Setting bit 5 folds ASCII letters and maps any text and its case variants
// to the same slot.
constexpr size_t ClassSlot(std::string_view text) {
  return (text.size() * 2 + (static_cast<unsigned char>(text.front()) | 0x20u) * 15 +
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

// Null when two keywords would share a slot, which fails the build below.
constexpr auto kClassSlotTable = [] {
  std::array<ClassSlotEntry, kClassSlots> slots{};
  for (int32_t code = 0; code < kItemClassCount; ++code) {
    if (kClassKeywords[code].empty()) continue;
    ClassSlotEntry& slot = slots[ClassSlot(kClassKeywords[code])];
    if (slot.code >= 0) return std::array<ClassSlotEntry, kClassSlots>{};
    slot = {static_cast<int8_t>(code), static_cast<uint8_t>(kClassKeywords[code].size())};
  }
  return slots;
}();
static_assert(kClassSlotTable[ClassSlot("battery_meter")].code == ClassBatteryMeter,
              "every class keyword has a slot of its own");

int32_t ClassCode(std::string_view text) {
  if (text.empty()) return ClassUnknown;
  const ClassSlotEntry entry = kClassSlotTable[ClassSlot(text)];
  if (entry.code >= 0 && entry.length == text.size() && SameKeyword(text, kClassKeywords[entry.code]))
    return entry.code;
  return ClassUnknown;
}

int32_t TypeCode(std::string_view text) {
  return KeywordCode(text, kTypeKeywords, static_cast<int32_t>(std::size(kTypeKeywords)));
}

int32_t ActionCode(std::string_view text) {
  return KeywordCode(text, kActionKeywords, static_cast<int32_t>(std::size(kActionKeywords)));
}
