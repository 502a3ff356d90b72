// Only a well-formed XML 1.0 document in UTF-8 becomes a theme: each fault
// below, in an otherwise valid theme, makes LoadTheme build the built-in
// theme, as the device's parser would refuse the file; the well-formed forms
// after them still load.
#include "theme/theme_xml_check.h"

#include <gtest/gtest.h>

#include <string>

#include "theme/xml_theme.h"
#include "theme_fixture.h"

namespace vt::test {
namespace {

// LoadsBuiltIn knows this theme by the row's memory_data item, read back as ClassMemoryData in a
// layout of one row, so the two have to change together.
constexpr const char* kRow = "<Row><View><Item class='memory_data'/></View></Row>";

// A Window with the one valid row, with attributes and content added.
std::string Theme(const std::string& attributes = "", const std::string& content = "") {
  // The attributes go directly behind the tag name, so an argument has to bring its own leading
  // blank: " vga=1" gives "<Window vga=1>". The content goes after the row, which leaves the row's
  // item first in the layout.
  return "<Window" + attributes + ">" + kRow + content + "</Window>";
}

// Puts a document through the whole load path, from theme file to finished layout, while Check
// below asks the checker alone. Both tests use the pair, so a checker that finds the fault and a
// loader that ignores its answer still fail.
class ThemeXmlCheckTest : public ThemeTest {
 protected:
  // LoadTheme on the document as the default theme file; true when it gave the built-in theme.
  bool LoadsBuiltIn(const std::string& document) {
    PutFile("\\Windows\\Vantalo\\default.xml", document);
    ThemeLayout* layout = nullptr;
    // Null and 0 cannot pass for the built-in theme, so a LoadTheme that sets neither output is
    // noticed.
    int32_t bytes = 0;
    LoadTheme(&layout, &bytes);
    Keep(layout);
    // The built-in theme is known by two numbers together, 240 in reserved and a size of 1412
    // bytes. If the built-in theme changes, they must be brought up to date here, or the refused
    // documents will seem to have loaded.
    if (layout && layout->reserved == 240 && bytes == 1412) return true;
    // Anything but the built-in theme has to be the document's own, so a null layout or some third
    // result fails here and is not taken for a good load. The null and row count tests come first
    // and keep ItemAt from a layout without that row. EXPECT is used because ASSERT cannot return
    // from a function that gives a bool.
    EXPECT_TRUE(layout && layout->rowCount == 1 && ItemAt(layout, 0, 0, 0).itemClass == ClassMemoryData);
    return false;
  }
};

ThemeXmlStatus Check(const std::string& document) {
  // The size comes from the string and not from a terminator, so the zero bytes in the UTF-16
  // documents reach the checker.
  return CheckThemeXml({reinterpret_cast<const uint8_t*>(document.data()), document.size()}).status;
}

// The expected status tells a refusal for the intended reason from one for another: Version,
// Encoding, Doctype and NotUtf8 each have their own cases, and the remaining faults share
// NotWellFormed.
TEST_F(ThemeXmlCheckTest, DocumentsThatAreNotWellFormedGiveTheBuiltInTheme) {
  using enum ThemeXmlStatus;
  struct Case {
    const char* fault;
    // A std::string and not a char pointer, because two of the documents contain zero bytes.
    std::string document;
    ThemeXmlStatus status;
  };
  // This declaration is valid at the very start of a document; the cases that use it put it after
  // a blank, after a comment or inside the root.
  const std::string decl = "<?xml version='1.0'?>";
  // Most rows hold one fault inside or around Theme(), so the refusal can only come from that
  // fault. ISO-8859-1 is refused here because the text has the bytes C3 A9, which that encoding
  // would read as two other characters. The UTF-16 rows give their lengths, 10 and 8 bytes, since
  // a string built from the bare literal would end at the first zero byte.
  const Case cases[] = {
      // fault                             document                                               status
      {"a second root element", Theme() + "<Window/>", NotWellFormed},
      {"text before the root", "x" + Theme(), NotWellFormed},
      {"text after the root", Theme() + "x", NotWellFormed},
      {"a reference after the root", Theme() + "&#65;", NotWellFormed},
      {"a CDATA section before the root", "<![CDATA[x]]>" + Theme(), NotWellFormed},
      {"a CDATA section after the root", Theme() + "<![CDATA[x]]>", NotWellFormed},
      {"an attribute given twice", "<Window><Row><View><Item class='cpuspeed' class='memory_data'/></View></Row></Window>",
       NotWellFormed},
      {"a bare '&' in text", Theme("", "a & b"), NotWellFormed},
      {"an undeclared entity", Theme("", "&foo;"), NotWellFormed},
      {"&nbsp; without a DTD", Theme("", "&nbsp;"), NotWellFormed},
      {"&#RE;", Theme("", "&#RE;"), NotWellFormed},
      {"&#0;", Theme("", "&#0;"), NotWellFormed},
      {"&#X58; with a capital X", Theme("", "&#X58;"), NotWellFormed},
      {"a reference to a surrogate", Theme("", "&#xD800;"), NotWellFormed},
      {"'<' in an attribute value", Theme(" imagesrc='a<b'"), NotWellFormed},
      {"a bare '&' in an attribute value", Theme(" imagesrc='a&b'"), NotWellFormed},
      {"']]>' in text", Theme("", "]]>"), NotWellFormed},
      {"U+0001 in text", Theme("", "\x01"), NotWellFormed},
      {"a form feed in text", Theme("", "\f"), NotWellFormed},
      {"ESC in a comment", Theme("", "<!-- \x1b -->"), NotWellFormed},
      {"U+0001 in a processing instruction", Theme("", "<?pi \x01?>"), NotWellFormed},
      {"U+0001 in an attribute", Theme(" imagesrc='\x01'"), NotWellFormed},
      {"U+FFFE in text", Theme("", "\xEF\xBF\xBE"), NotWellFormed},
      {"U+FFFF in an attribute", Theme(" imagesrc='\xEF\xBF\xBF'"), NotWellFormed},
      {"'--' inside a comment", Theme("", "<!-- a -- b -->"), NotWellFormed},
      {"a comment ending '--->'", Theme("", "<!-- a --->"), NotWellFormed},
      {"a declaration after a blank", " " + decl + Theme(), NotWellFormed},
      {"a declaration after a comment", "<!-- c -->" + decl + Theme(), NotWellFormed},
      {"a declaration inside the root", Theme("", decl), NotWellFormed},
      {"VERSION=", "<?xml VERSION='1.0'?>" + Theme(), NotWellFormed},
      {"encoding before version", "<?xml encoding='UTF-8' version='1.0'?>" + Theme(), NotWellFormed},
      {"no blank between", "<?xml version='1.0'encoding='UTF-8'?>" + Theme(), NotWellFormed},
      {"mismatched quotes", "<?xml version='1.0\"?>" + Theme(), NotWellFormed},
      {"standalone=\"YES\"", "<?xml version='1.0' standalone='YES'?>" + Theme(), NotWellFormed},
      {"an unknown pseudo-attribute", "<?xml version='1.0' colour='blue'?>" + Theme(), NotWellFormed},
      {"no version", "<?xml encoding='UTF-8'?>" + Theme(), NotWellFormed},
      {"<?XML", "<?XML version='1.0'?>" + Theme(), NotWellFormed},
      {"<?xmL", "<?xmL version='1.0'?>" + Theme(), NotWellFormed},
      {"version 2.0", "<?xml version='2.0'?>" + Theme(), Version},
      {"UTF-16 declared in 8-bit text", "<?xml version='1.0' encoding='UTF-16'?>" + Theme(), Encoding},
      {"ISO-8859-1 declared over UTF-8 text", "<?xml version='1.0' encoding='ISO-8859-1'?>" +
       Theme(" imagesrc='caf\xC3\xA9'"), Encoding},
      {"a mismatched end tag", "<Window><Row></View></Window>", NotWellFormed},
      {"an unclosed root", "<Window>" + std::string(kRow), NotWellFormed},
      {"an unquoted attribute value", Theme(" vga=1"), NotWellFormed},
      {"a name starting with a digit", Theme(" 1vga='1'"), NotWellFormed},
      {"a document type", "<!DOCTYPE Window>" + Theme(), Doctype},
      {"a Latin-1 byte", Theme(" imagesrc='caf\xE9'"), NotUtf8},
      {"UTF-16 with a byte-order mark", std::string("\xFF\xFE<\0W\0/\0>\0", 10), NotUtf8},
      {"UTF-16 without one", std::string("<\0W\0/\0>\0", 8), NotUtf8},
  };
  for (const Case& c : cases) {
    // The documents look much alike, so a failure is reported with the name of its fault.
    SCOPED_TRACE(c.fault);
    EXPECT_EQ(Check(c.document), c.status);
    EXPECT_TRUE(LoadsBuiltIn(c.document));
  }
}

// The counterpart of the test above: it keeps the checker from becoming too strict, which would
// silently replace usable themes with the built-in one.
TEST_F(ThemeXmlCheckTest, WellFormedDocumentsStillLoad) {
  // Several entries sit just on the allowed side of a refused case. Version 1.1 passes where 2.0
  // does not, "a - b" in a comment passes where "a -- b" does not, and U+FFFD (EF BF BD) passes
  // where U+FFFE (EF BF BE) does not.
  const std::string cases[] = {
      Theme(),
      "<?xml version=\"1.0\"?>" + Theme(),
      "<?xml version='1.0' encoding='UTF-8'?>" + Theme(),
      "<?xml version='1.0' encoding='utf-8' standalone='yes'?>" + Theme(),
      "<?xml version='1.0' standalone='no'?>" + Theme(),
      "<?xml version='1.1'?>" + Theme(),
      "<?xml version='1.0' encoding='ISO-8859-1'?>" + Theme(),  // plain ASCII reads alike
      "<?xml version='1.0' encoding='windows-1252'?>" + Theme(),
      "\xEF\xBB\xBF<?xml version='1.0'?>" + Theme(),
      "\xEF\xBB\xBF" + Theme(),
      "\n\t " + Theme() + " \r\n\n",
      "<!-- before -->\n<?pi before?>\n" + Theme() + "\n<!-- after --><?pi after?>",
      Theme(" imagesrc='default' vga='&#48;'", "<!-- a - b --><?pi x?><![CDATA[<Row/> & ]]>&#65;&#x41;&amp;&lt;&gt;"),
      Theme(" imagesrc=\"d&#x65;fault\" note='&quot;&apos;>'"),
      Theme("", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBD"),
      "<Window\n  imagesrc = 'default'\n>" + std::string(kRow) + "</Window >",
  };
  for (const std::string& document : cases) {
    SCOPED_TRACE(document);
    EXPECT_EQ(Check(document), ThemeXmlStatus::Ok);
    // A false result also means that LoadsBuiltIn found the document's own row, so this proves
    // more than that the built-in theme was not used.
    EXPECT_FALSE(LoadsBuiltIn(document));
  }
}

}  // namespace
}  // namespace vt::test
