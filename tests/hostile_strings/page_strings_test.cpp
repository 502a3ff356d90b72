// The registry strings the option pages parse, stored as another program may
// have left them (the files of tests/malformed/registry_strings): the dialog
// opens in-process with every page, the page must show what the stored value
// allows within its buffer, and OK must save what the page's rules say.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hostile_dialog.h"
#include "options/settings_schema.h"
#include "theme/xml_theme.h"
#include "registry_string_fixtures.h"

namespace vt::test {
namespace {

// What closing with OK leaves in the value.
struct Saved {
  enum Kind { Unchanged, Deleted, Text } kind;
  std::u16string text;  // for Text: written as REG_SZ with its terminator
};
const Saved kUnchanged{Saved::Unchanged, {}};
const Saved kDeleted{Saved::Deleted, {}};
Saved Written(std::u16string text) { return {Saved::Text, std::move(text)}; }

struct Case {
  const char* fixture;
  std::vector<std::u16string> shown;
  Saved saved;
  std::optional<bool> themeChanged = std::nullopt;  // Flags2 0x40000 after the save, where it matters
  std::vector<std::u16string> notices = {};
};

using Texts = std::vector<std::u16string>;

// The patterns of the fixture files.
std::u16string Path(size_t chars) { return u"\\" + std::u16string(chars - 1, u'p'); }
std::u16string Program(int i, size_t chars) {
  char head[16];
  std::snprintf(head, sizeof head, "\\P%02d", i % 100);
  return std::u16string(head, head + 4) + std::u16string(chars - 4, u'q');
}
Texts Numbered(const char* format, int first, int count) {
  Texts out;
  for (int i = first; i < first + count; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, format, i);
    out.emplace_back(text, text + std::char_traits<char>::length(text));
  }
  return out;
}
std::u16string Joined(const Texts& parts, std::u16string_view after) {
  std::u16string out;
  for (const std::u16string& part : parts) out += part + std::u16string(after);
  return out;
}
// The TrayList fixtures: n programs of 100 characters stored active.
Texts ActivePrograms(int n) {
  Texts out;
  for (int i = 0; i < n; ++i) out.push_back(u"[x] " + Program(i, 100));
  return out;
}
std::u16string ActiveRecords(int n) {
  std::u16string out;
  for (int i = 0; i < n; ++i) out += u"1\x1b" + Program(i, 100) + u"\x1b";
  return out;
}
Texts operator+(Texts a, const Texts& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Texts kDefaultTray = {u"[x] Phone", u"[x] WiFi", u"[x] BlueTooth", u"[_] DeviceLock", u"[_] DisplayOff"};
const std::u16string kDefaultTrayStored = u"1\x1b#1\x1b" u"1\x1b#2\x1b" u"1\x1b#3\x1b" u"0\x1b#4\x1b" u"0\x1b#5\x1b";

const Case kCases[] = {
    // fixture                     shown                                  saved

    // ExeOpName: an unreadable value leaves the field empty, and an empty field deletes it.
    {"exe_op_name_1023", {Path(1023)}, kUnchanged},
    {"exe_op_name_1024", {u""}, kDeleted},
    {"exe_op_name_nul_inside", {u"\\Windows\\a.exe"}, Written(u"\\Windows\\a.exe")},
    {"exe_op_name_unterminated", {u"\\Windows\\a.exe"}, Written(u"\\Windows\\a.exe")},
    {"exe_op_name_empty", {u""}, kDeleted},
    {"exe_op_name_dword", {u""}, kDeleted},
    {"exe_op_name_binary", {u""}, kDeleted},

    // ExportFile: an empty field leaves the value as it is.
    {"export_file_1023", {Path(1023)}, kUnchanged},
    {"export_file_1024", {u""}, kUnchanged},
    {"export_file_nul_inside", {u"\\Windows\\a.exe"}, Written(u"\\Windows\\a.exe")},
    {"export_file_unterminated", {u"\\Windows\\a.exe"}, Written(u"\\Windows\\a.exe")},
    {"export_file_empty", {u""}, kUnchanged},
    {"export_file_dword", {u""}, kUnchanged},
    {"export_file_binary", {u""}, kUnchanged},

    // ThemeFile: an unreadable value shows the default path, which is then
    // written as a change; the stored text compared again is no change.
    {"theme_file_1023", {Path(1023)}, kUnchanged, false},
    {"theme_file_1024", {kDefaultThemeFile}, Written(kDefaultThemeFile), true},
    {"theme_file_nul_inside", {u"\\Windows\\a.exe"}, kUnchanged, false},
    {"theme_file_unterminated", {u"\\Windows\\a.exe"}, kUnchanged, false},
    {"theme_file_separators", {u"\\\\\\\\"}, kUnchanged, false},
    {"theme_file_empty", {u""}, kDeleted, true},
    {"theme_file_dword", {kDefaultThemeFile}, Written(kDefaultThemeFile), true},
    {"theme_file_binary", {kDefaultThemeFile}, Written(kDefaultThemeFile), true},

    // OmapAppSettings: an unreadable or empty list is deleted (the fixtures
    // use speed index 0 throughout).
    {"omap_apps_1023", Numbered("App%05d", 1, 93), kUnchanged},
    {"omap_apps_1024", {}, kDeleted},
    {"omap_apps_separators", {}, kDeleted},
    {"omap_apps_nul_inside", {u"Calendar"}, Written(u"0;Calendar;")},
    {"omap_apps_unterminated", {u"Calendar"}, Written(u"0;Calendar;")},
    {"omap_apps_empty", {}, kDeleted},
    {"omap_apps_dword", {}, kDeleted},
    {"omap_apps_binary", {}, kDeleted},

    // PhoneFreeNumbers: empty pieces are empty entries; the joining stops
    // after the entry that passes 993 characters.
    {"phone_free_1023", Numbered("%07d", 1000000, 127),
     Written(Joined(Numbered("%07d", 1000000, 125), u";"))},
    {"phone_free_1024", {}, kDeleted},
    {"phone_free_separators", {u"", u"", u"", u""}, Written(u";;;;")},
    {"phone_free_nul_inside", {u"111"}, Written(u"111;")},
    {"phone_free_unterminated", {u"111", u"222"}, Written(u"111;222;")},
    {"phone_free_empty", {}, kDeleted},
    {"phone_free_dword", {}, kDeleted},
    {"phone_free_binary", {}, kDeleted},

    // TrayList: read into 1048 characters, written in 1023; unreadable gives
    // the built-in entries, an empty list deletes the value.
    {"tray_list_1023", ActivePrograms(9) + Texts{u"[_] " + Program(9, 93)}, kUnchanged},
    {"tray_list_1047", ActivePrograms(10) + Texts{u"[_] " + Program(10, 14)}, Written(ActiveRecords(9)),
     std::nullopt, {u"2 launchers did not fit and were not saved!"}},
    {"tray_list_1048", kDefaultTray, Written(kDefaultTrayStored)},
    {"tray_list_separators", {}, kDeleted},
    {"tray_list_nul_inside", {u"[x] Phone"}, Written(u"1\x1b#1\x1b")},
    {"tray_list_unterminated", {u"[_] DeviceLock"}, Written(u"0\x1b#4\x1b")},
    {"tray_list_empty", {}, kDeleted},
    {"tray_list_dword", kDefaultTray, Written(kDefaultTrayStored)},
    {"tray_list_binary", kDefaultTray, Written(kDefaultTrayStored)},
};

class PageStringsTest : public HostileDialogTest {
 protected:
  static Texts Shown(const ParsedValue& value) {
    HWND page = PageWindow(value.page);
    if (!page) return {u"<no page>"};
    switch (value.view) {
      case View::Field: return {FieldText(page, value.control)};
      case View::List: return ListTexts(page, value.control);
      case View::AppTitles: {
        Texts titles;
        for (const std::u16string& entry : ListTexts(page, value.control))
          titles.push_back(entry.size() > 10 ? entry.substr(10) : u"<short entry " + entry + u">");
        return titles;
      }
    }
    return {};
  }

  // Stores the fixture's value, opens the dialog as the host would, checks
  // the page, closes with OK and checks what was saved.
  void Run(const Case& c) {
    const std::optional<RegistryStringFixture> fixture = LoadRegistryStringFixture(c.fixture);
    ASSERT_TRUE(fixture) << "missing or unusable fixture";
    const ParsedValue& value = *fixture->value;

    FreshDevice();
    StoreSetting(value.name, fixture->stored);
    ASSERT_TRUE(OpenAll(fixture->flags, fixture->flags2));

    const Texts shown = Shown(value);
    EXPECT_EQ(shown.size(), c.shown.size());
    for (size_t i = 0; i < std::min(shown.size(), c.shown.size()); ++i)
      EXPECT_EQ(shown[i], c.shown[i]) << "entry " << i << ": " << Printable(shown[i]) << " vs " << Printable(c.shown[i]);

    PressOk();
    const std::optional<RawValue> saved = StoredSetting(value.name);
    switch (c.saved.kind) {
      case Saved::Unchanged: EXPECT_EQ(saved, fixture->stored) << "the value was rewritten"; break;
      case Saved::Deleted: EXPECT_FALSE(saved) << "the value was kept"; break;
      case Saved::Text: {
        ASSERT_TRUE(saved) << "the value was deleted";
        EXPECT_EQ(saved->type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(Printable(Units(saved->bytes)), Printable(c.saved.text + u'\0'));
        break;
      }
    }
    if (c.themeChanged) {
      EXPECT_EQ((host_->storedFlags2 & Flags2Bit::ThemeChanged) != 0, *c.themeChanged) << "theme-changed mark";
    }
    EXPECT_EQ(BoxTexts(), c.notices);
  }
};

TEST_F(PageStringsTest, EachStoredFormLoadsWithinItsBufferAndSavesByThePageRules) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.fixture);
    Run(c);
  }
}

// Every file of the folder is a case above, and every case has its file.
TEST(PageStringsCorpus, EveryFixtureHasItsCase) {
  const std::vector<std::string> names = RegistryStringFixtureNames();
  std::set<std::string> files(names.begin(), names.end()), cases;
  for (const Case& c : kCases) cases.insert(c.fixture);
  EXPECT_EQ(files, cases);
}

}  // namespace
}  // namespace vt::test
