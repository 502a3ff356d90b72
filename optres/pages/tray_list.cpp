#include "pages/tray_list.h"

#include <iterator>

#include "pages/leading_number.h"
#include "vt/text.h"

std::u16string MakeEntry(bool active, std::u16string_view target) {
  std::u16string entry = active ? u"[x] " : u"[_] ";
  entry += target;
  return entry;
}

bool EntryIsActive(std::u16string_view entry) { return entry.size() > 1 && entry[1] == u'x'; }

// The view points into the entry's own characters, so the entry must outlive it.
std::u16string_view EntryTarget(std::u16string_view entry) {
  return entry.size() > 4 ? entry.substr(4) : std::u16string_view{};
}

// Returns the position in kBuiltInLaunchers plus 1, leaving 0 for no match.
int BuiltInNumber(std::u16string_view target, bool exactCase) {
  std::u16string text(target);
  for (size_t i = 0; i < std::size(kBuiltInLaunchers); ++i) {
    const char16_t* name = kBuiltInLaunchers[i].name;
    if (exactCase ? text == name : _wcsicmp(text.c_str(), name) == 0) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::vector<std::u16string> DefaultTrayEntries() {
  std::vector<std::u16string> entries;
  for (const BuiltInLauncher& launcher : kBuiltInLaunchers)
    entries.push_back(MakeEntry(launcher.activeByDefault, launcher.name));
  return entries;
}

std::vector<std::u16string> DecodeTrayList(std::u16string_view stored) {
  std::vector<std::u16string> entries;
  bool active = false;
  bool targetField = false;
  for (size_t end = stored.find(kTrayListSeparator); end != std::u16string_view::npos;
       end = stored.find(kTrayListSeparator)) {
    std::u16string_view field = stored.substr(0, end);
    stored.remove_prefix(end + 1);
    bool isTarget = targetField;
    targetField = !targetField;
    if (field.empty()) continue;
    if (!isTarget) {
      active = LeadingNumber(field) != 0;
    } else if (field.front() == u'#') {
      int number = LeadingNumber(field.substr(1));
      if (number >= 1 && number <= static_cast<int>(std::size(kBuiltInLaunchers)))
        entries.push_back(MakeEntry(active, kBuiltInLaunchers[number - 1].name));
    } else if (field.size() <= kMaxPathChars) {
      entries.push_back(MakeEntry(active, field));
    }
  }
  return entries;
}

TrayListText EncodeTrayList(const std::vector<std::u16string>& entries) {
  TrayListText result;
  for (const std::u16string& entry : entries) {
    // Four prefix characters plus a target of at least four; shorter entries are skipped without
    // counting as left out.
    if (entry.size() < 8) continue;
    // After the first record that does not fit, later ones are only counted, even if short enough,
    // so the text holds an unbroken start of the list.
    if (result.leftOut > 0) {
      ++result.leftOut;
      continue;
    }
    std::u16string_view target = EntryTarget(entry);
    std::u16string record = EntryIsActive(entry) ? u"1" : u"0";
    record += kTrayListSeparator;
    if (int number = BuiltInNumber(target, false)) {
      record += u'#';
      // A single digit, which holds for numbers 1 to 9 only.
      record += static_cast<char16_t>(u'0' + number);
    } else {
      record += target;
    }
    record += kTrayListSeparator;
    // Checked before appending, so the text never ends in half a record.
    if (result.text.size() + record.size() > kTrayListWriteChars) {
      result.leftOut = 1;
      continue;
    }
    result.text += record;
  }
  return result;
}
