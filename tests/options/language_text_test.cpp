/*
 * Checks that a translated format string is used only when its printf conversions agree with those
 * of the built-in text. SameConversions is tested alone on pairs of strings, then LanguageFormat
 * and ShowFormattedNotice are run against a RecordingHost that supplies the translations. A
 * mismatch has to be caught before formatting, since the arguments are passed to suit the built-in
 * format.
 */
#include <gtest/gtest.h>

#include "options/language_text.h"
#include "options/message_boxes.h"
#include "recording_host.h"

namespace vt::test {
namespace {

// "%%" prints a percent sign and takes no argument, so it does not count, while "%5d" differs from
// "%d" although both take an int. A lone "%" at the end is refused.
TEST(LanguageTextTest, ConversionsMustMatchInOrder) {
  struct Case {
    const char16_t* translation;
    const char16_t* builtIn;
    bool same;
  } cases[] = {
      // translation                builtIn                       same
      {u"Частота %d МГц", u"cpuspeed set to %d MHz", true},
      {u"100%% bei %d MHz", u"cpuspeed set to %d MHz", true},
      {u"no number", u"cpuspeed set to %d MHz", false},
      {u"%s MHz", u"cpuspeed set to %d MHz", false},
      {u"%d %d", u"%d", false},
      {u"%s gespeichert: %d", u"%d saved to %s", false},
      {u"%5d", u"%d", false},
      {u"gespeichert in %s", u"saved to\n\n%s", true},
      {u"dangling %", u"plain", false},
      {u"plain", u"plain", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SameConversions(c.translation, c.builtIn), c.same)
        << ToUtf8(c.translation) << " against " << ToUtf8(c.builtIn);
}

class LanguageFormatTest : public OptionsDialogTest {};

TEST_F(LanguageFormatTest, AMismatchedTranslationFallsBackToTheBuiltInFormat) {
  RecordingHost host;
  // The value 1 is no loaded module; it only makes the slot non-null, and the texts come from
  // host.translations.
  host.languageSlot = reinterpret_cast<HMODULE>(1);
  host.translations = {{60510, u"Частота %s"}, {60511, u"Частота %d МГц"}};
  EXPECT_EQ(std::u16string(LanguageFormat(60510, u"cpuspeed set to %d MHz")), u"cpuspeed set to %d MHz");
  EXPECT_EQ(std::u16string(LanguageFormat(60511, u"cpuspeed set to %d MHz")), u"Частота %d МГц");
  // 60512 has no translation at all, which also gives the built-in text.
  EXPECT_EQ(std::u16string(LanguageFormat(60512, u"cpuspeed set to %d MHz")), u"cpuspeed set to %d MHz");

  // A notice formats with the accepted format only.
  ShowFormattedNotice(nullptr, {60510, u"cpuspeed set to %d MHz"}, 195);
  ShowFormattedNotice(nullptr, {60511, u"cpuspeed set to %d MHz"}, 195);
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[0].text, u"cpuspeed set to 195 MHz");
  EXPECT_EQ(host.boxes[1].text, u"Частота 195 МГц");
  for (const RecordedBox& box : host.boxes) {
    EXPECT_EQ(box.caption, u"Vantalo");
    EXPECT_EQ(box.type, MB_OK | MB_SETFOREGROUND | MB_TOPMOST);
    EXPECT_EQ(box.popupOpenWhileShown, 1);
  }
  EXPECT_EQ(gDialog.popupOpen, 0);
  host.languageSlot = nullptr;
}

}  // namespace
}  // namespace vt::test
