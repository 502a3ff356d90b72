/*
 * Reads number texts from a theme and tells a usable number from zero and from text that is no
 * number. ClassifyInt also delivers the value, which LoaderInt uses to choose between the
 * attribute and its fallback; zero and non-numbers both lead to the fallback.
 */
#include "theme_numbers.h"

#include <algorithm>

namespace host {
namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

NumberText ClassifyInt(std::string_view text, int64_t& value) {
  size_t p = text.find_first_not_of(" \t\r\n");
  if (p == std::string_view::npos) return NumberText::NotANumber;
  bool negative = false;
  if (text[p] == '-' || text[p] == '+') negative = text[p++] == '-';
  if (p >= text.size() || text[p] < '0' || text[p] > '9') return NumberText::NotANumber;
  value = 0;
  // The cap is one above INT32_MAX so that a minus sign can still reach -2147483648; the next
  // statement lowers a positive value to 2147483647. Capping at each digit also keeps the product
  // within 64 bits however long the text is.
  for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p)
    value = std::min<int64_t>(value * 10 + (text[p] - '0'), int64_t{INT32_MAX} + 1);
  value = negative ? -value : std::min<int64_t>(value, INT32_MAX);
  return value == 0 ? NumberText::Zero : NumberText::Number;
}

NumberText ClassifyHex(std::string_view text) {
  size_t p = text.find_first_not_of(" \t\r\n");
  if (p == std::string_view::npos) return NumberText::NotANumber;
  // Once the prefix is skipped a hex digit must follow, so "0x" alone is not a number, while "0"
  // is Zero.
  if (text.size() - p >= 2 && text[p] == '0' && (text[p + 1] == 'x' || text[p + 1] == 'X')) p += 2;
  if (p >= text.size() || !IsHexDigit(text[p])) return NumberText::NotANumber;
  bool zero = true;
  for (; p < text.size() && IsHexDigit(text[p]); ++p) zero = zero && text[p] == '0';
  return zero ? NumberText::Zero : NumberText::Number;
}

int32_t LoaderInt(pugi::xml_attribute attribute, int32_t fallback) {
  int64_t value = 0;
  return attribute && ClassifyInt(attribute.value(), value) == NumberText::Number ? static_cast<int32_t>(value)
                                                                                   : fallback;
}

}  // namespace host
