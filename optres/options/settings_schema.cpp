/*
 * Converts between a list of numbers and its semicolon-terminated text, bounding the text when
 * joining.
 */
#include "options/settings_schema.h"

std::vector<std::u16string> SplitPhoneFreeNumbers(std::u16string_view stored) {
  std::vector<std::u16string> numbers;
  // "1;;2" gives "1" and an empty entry.
  for (size_t end = stored.find(u';'); end != std::u16string_view::npos; end = stored.find(u';')) {
    numbers.emplace_back(stored.substr(0, end));
    stored.remove_prefix(end + 1);
  }
  return numbers;
}

std::u16string JoinPhoneFreeNumbers(const std::vector<std::u16string>& numbers) {
  constexpr size_t kLimit = kSettingTextChars - 1;
  constexpr size_t kHeadroom = 30;
  std::u16string joined;
  for (const std::u16string& number : numbers) {
    if (joined.size() + number.size() + 1 > kLimit) break;
    joined += number;
    joined += u';';
    // 993 characters still continue, as 993 + 30 is 1023; 994 stop even before a short number.
    if (joined.size() + kHeadroom > kLimit) break;
  }
  return joined;
}
