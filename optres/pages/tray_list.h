// The launchers of the bottom tray: list entries "[x] target" / "[_] target"
// and their registry form TrayList, where every entry is the two fields
// active ("1"/"0") and target ("#n" for built-in n, else the program path),
// each followed by ESC (U+001B).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "vt/base.h"

inline constexpr char16_t kTrayListSeparator = u'\x1b';

// An entry holds at most 127 characters; its target starts at character 4.
inline constexpr size_t kMaxEntryChars = 127;
inline constexpr size_t kMaxPathChars = kMaxEntryChars - 4;
// TrayList is read into 1048 characters and written with at most 1023.
inline constexpr size_t kTrayListReadChars = 1048;
inline constexpr size_t kTrayListWriteChars = 1023;

// Built-in entries, numbered from 1: name and default mark.
struct BuiltInLauncher {
  const char16_t* name;
  bool activeByDefault;
};
inline constexpr BuiltInLauncher kBuiltInLaunchers[] = {
    // name          active by default
    {u"Phone", true},
    {u"WiFi", true},
    {u"BlueTooth", true},
    {u"DeviceLock", false},
    {u"DisplayOff", false},
};

std::u16string MakeEntry(bool active, std::u16string_view target);
bool EntryIsActive(std::u16string_view entry);
std::u16string_view EntryTarget(std::u16string_view entry);

// The number 1..5 of a built-in target, or 0. The page's commands compare the
// names exactly; saving compares without regard to case.
int BuiltInNumber(std::u16string_view target, bool exactCase);

// The five built-in entries with their default marks.
std::vector<std::u16string> DefaultTrayEntries();

// The entries of a stored TrayList. Text after the last ESC is ignored; an
// empty field is skipped but still counts in the alternation of active and
// target fields; "#n" outside 1..5 and a path that does not fit an entry are
// dropped.
std::vector<std::u16string> DecodeTrayList(std::u16string_view stored);

struct TrayListText {
  std::u16string text;  // at most kTrayListWriteChars characters
  int leftOut = 0;      // entries that would have been stored but did not fit
};
// Entries shorter than 8 characters are not stored. Records are stored in
// list order while they fit; the first that does not ends the text, and it and
// every later storable entry count as left out.
TrayListText EncodeTrayList(const std::vector<std::u16string>& entries);
