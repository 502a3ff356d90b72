/*
 * Builds one line of explanation by following the steps from the ThemeFile setting to the file's
 * bytes. The setting's state picks a device path and a phrase for it, the path is mapped to a host
 * path, ReadThemeForCheck reads that file and RefusalOf looks for a fault in it. The first step
 * that fails supplies the reason, so later ones are not tried.
 */
#include "theme_fallback.h"

#include "theme/xml_theme.h"
#include "theme_check.h"
#include "theme_setting.h"
#include "vt/device.h"

namespace host {
namespace {

// The built-in theme's header holds 240 in its reserved word; a theme read
// from a file holds 0.
constexpr int32_t kBuiltInReserved = 240;

}  // namespace

bool IsBuiltInTheme(const ThemeLayout* layout) { return layout && layout->reserved == kBuiltInReserved; }

std::string BuiltInThemeReason() {
  const ThemeFileSetting setting = ReadThemeFileSetting();
  const std::string fallback = vt::ToUtf8(kDefaultThemeFile);
  // Stays the default unless the state is Path; the other states change only the wording.
  std::u16string path = kDefaultThemeFile;
  std::string named;  // the file, and how the device came to read it
  switch (setting.state) {
    case ThemeFileSetting::State::Path:
      if (setting.path.empty()) return std::string("ThemeFile is empty: ") + kBuiltInThemeUsed;
      path = setting.path;
      named = "ThemeFile " + vt::ToUtf8(path);
      break;
    case ThemeFileSetting::State::Missing:
      named = fallback + " (no ThemeFile is set)";
      break;
    case ThemeFileSetting::State::NotString:
      named = "ThemeFile is not a string value, so the device reads " + fallback;
      break;
    case ThemeFileSetting::State::TooLong:
      named = "ThemeFile is longer than the " + std::to_string(kThemeFileChars - 1) +
              " characters the device reads, so it reads " + fallback;
      break;
  }
  std::string host;
  if (!vt::HostPathOf(path, host)) {
    if (setting.state == ThemeFileSetting::State::Missing) return "";  // the built-in theme was the one asked for
    return named + ": no such file on the device: " + kBuiltInThemeUsed +
           "; put a theme there with `vantalo theme use FILE.xml`";
  }
  ThemeFileRead read;
  std::optional<ThemeRefusal> refusal;
  if (!ReadThemeForCheck(host, read)) {
    // A failed read has two forms: a file that is too large carries a refusal with a position and
    // is reported like a fault in the text, any other failure has only the words in problem.
    if (!read.tooLarge) return named + ": " + read.problem + ": " + kBuiltInThemeUsed;
    refusal = read.tooLarge;
  } else {
    refusal = RefusalOf(read.bytes);
  }
  // The file was read and RefusalOf found no fault, so the cause is not in its text and the
  // message can only suggest one.
  if (!refusal) return named + ": the device could not build a theme from it (out of memory?): " + kBuiltInThemeUsed;
  return named + ": line " + std::to_string(refusal->line) + ":" + std::to_string(refusal->column) +
         ": error: " + refusal->text + ": " + kBuiltInThemeUsed;
}

}  // namespace host
