/*
 * Parses in a single pass from the left: blanks, one sign, then digits, clamped as they
 * accumulate.
 */
#include "pages/leading_number.h"

#include <algorithm>
#include <limits>

int LeadingNumber(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  // Wider than int, so 2147483647 * 10 + 9 still fits before the clamp.
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    value = std::min<long long>(value * 10 + (text[i] - u'0'), std::numeric_limits<int>::max());
  return static_cast<int>(negative ? -value : value);
}
