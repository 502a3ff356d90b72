// Theme files made to break the loader: each is refused cleanly or read within
// its limits, and LoadTheme then builds the built-in theme.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "theme/theme_xml_check.h"
#include "theme/xml_theme.h"
#include "theme_fixture.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened yields an empty string rather than a failure, so the caller has to
// tell a missing fixture from an empty one. Binary mode keeps the bytes as stored.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(VT_SOURCE_DIR) + "/tests/malformed/theme/" + name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

ThemeXmlStatus Check(const std::string& bytes) {
  return CheckThemeXml({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}).status;
}

class HostileThemeTest : public ThemeTest {
 protected:
  // Runs LoadTheme on the default theme file as it stands; the block it gives.
  ThemeLayout* LoadDefaultFile() {
    ThemeLayout* layout = nullptr;
    int32_t bytes = 0;
    LoadTheme(&layout, &bytes);
    // The reported size has to match the global LayoutBlockSize. Keep hands the block to the
    // fixture, which frees it in TearDown.
    EXPECT_EQ(bytes, LayoutBlockSize);
    return Keep(layout);
  }
  // Recognises the built-in theme by a block size of 1412 and a reserved value of 240.
  // LayoutBlockSize is global, so the answer holds only for the block loaded last; a null block
  // gives false.
  bool IsBuiltIn(ThemeLayout* layout) { return layout && LayoutBlockSize == 1412 && layout->reserved == 240; }
  void SetThemeFile(const std::u16string& path) {
    ASSERT_TRUE(SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kTodayItemKey, u"ThemeFile", path.c_str())));
  }
};

TEST_F(HostileThemeTest, FixturesAreRefusedForTheBuiltInTheme) {
  struct Case {
    const char* file;
    ThemeXmlStatus check;
  };
  const Case cases[] = {
      // fixture                               what the XML check says
      {"deep_nesting.xml", ThemeXmlStatus::TooDeep},
      {"deep_nesting_hidden_in_values.xml", ThemeXmlStatus::TooDeep},
      {"many_attributes.xml", ThemeXmlStatus::TooManyAttributes},
      {"long_attribute.xml", ThemeXmlStatus::ValueTooLong},
      {"long_attribute_invalid_utf8.xml", ThemeXmlStatus::NotUtf8},  // met before the value's end
      {"doctype_external_entity.xml", ThemeXmlStatus::Doctype},
      {"doctype_entity_expansion.xml", ThemeXmlStatus::Doctype},
      {"utf16le_bom.xml", ThemeXmlStatus::NotUtf8},
      {"utf16be_no_bom.xml", ThemeXmlStatus::NotUtf8},
      {"invalid_utf8.xml", ThemeXmlStatus::NotUtf8},
      {"overlong_utf8.xml", ThemeXmlStatus::NotUtf8},
      {"nul_byte.xml", ThemeXmlStatus::NotUtf8},
      {"unterminated_comment.xml", ThemeXmlStatus::NotWellFormed},
      {"unterminated_value.xml", ThemeXmlStatus::NotWellFormed},
      {"not_xml.xml", ThemeXmlStatus::NotWellFormed},
      {"empty.xml", ThemeXmlStatus::NotWellFormed},
      {"duplicate_attribute.xml", ThemeXmlStatus::NotWellFormed},
      {"undeclared_entity.xml", ThemeXmlStatus::NotWellFormed},
      {"second_root.xml", ThemeXmlStatus::NotWellFormed},
      {"malformed_declaration.xml", ThemeXmlStatus::NotWellFormed},
      {"control_character.xml", ThemeXmlStatus::NotWellFormed},
      {"comment_double_dash.xml", ThemeXmlStatus::NotWellFormed},
      {"other_encoding.xml", ThemeXmlStatus::Encoding},
      {"wrong_root.xml", ThemeXmlStatus::Ok},  // well-formed, but no theme
  };
  for (const Case& c : cases) {
    const std::string bytes = Fixture(c.file);
    // Only empty.xml may be empty; for another fixture an empty string means it was not read, and
    // its refusal would prove nothing.
    ASSERT_TRUE(!bytes.empty() || std::string(c.file) == "empty.xml") << c.file << " is missing";
    // The same bytes are used twice: straight in the check for the exact status, then as the
    // default theme file for LoadTheme. wrong_root.xml passes the check, so its fallback has to
    // come from a later step.
    EXPECT_EQ(Check(bytes), c.check) << c.file;
    PutFile("\\Windows\\Vantalo\\default.xml", bytes);
    EXPECT_TRUE(IsBuiltIn(LoadDefaultFile())) << c.file;
  }
  // The counterpart to the refusals: a loader that fell back for every file would pass the loop
  // above and fail here.
  for (const char* valid : {"valid_one_row.xml", "well_formed_markup.xml"}) {
    PutFile("\\Windows\\Vantalo\\default.xml", Fixture(valid));
    EXPECT_FALSE(IsBuiltIn(LoadDefaultFile())) << valid << " is a theme of its own";
  }
}

TEST_F(HostileThemeTest, GeneratedAttacksAreRefused) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string deep = "<Window>";
  for (int i = 0; i < 200000; ++i) deep += "<Row>";
  std::string attributes = "<Window";
  // Distinct names a0, a1 and so on keep the duplicate-attribute rule from being what refuses the
  // document.
  for (int i = 0; i < 100000; ++i) attributes += " a" + std::to_string(i) + "='1'";
  attributes += "><Row/></Window>";
  const Case cases[] = {
      {"200,000 elements deep", deep},
      {"100,000 attributes on one element", attributes},
      {"an attribute value of 10 MB", "<Window imagesrc='" + std::string(10 << 20, 'v') + "'><Row/></Window>"},
      {"an attribute value of 1 MB", "<Window imagesrc='" + std::string(1 << 20, 'v') + "'><Row/></Window>"},
  };
  for (const Case& c : cases) {
    PutFile("\\Windows\\Vantalo\\default.xml", c.bytes);
    EXPECT_TRUE(IsBuiltIn(LoadDefaultFile())) << c.what;
  }
}

TEST_F(HostileThemeTest, FileOfHundredsOfMegabytesIsNotRead) {
  PutFile("\\Windows\\Vantalo\\default.xml", "<Window><Row/></Window>");
  // Resizing grows the file to 314,572,800 bytes without writing them out. The second resize
  // shrinks it to the smallest size past kMaxThemeFileBytes.
  fs::resize_file(HostPath("\\Windows\\Vantalo\\default.xml"), 300ull << 20);  // sparse
  EXPECT_TRUE(IsBuiltIn(LoadDefaultFile()));
  fs::resize_file(HostPath("\\Windows\\Vantalo\\default.xml"), kMaxThemeFileBytes + 1);
  EXPECT_TRUE(IsBuiltIn(LoadDefaultFile())) << "one byte over the limit";
}

TEST_F(HostileThemeTest, ThemeFileThatIsNoFile) {
  PutFile("\\Themes\\sub\\keep.txt", "");
  // Opening a pipe for reading normally waits for a writer. None comes here, so a loader that
  // opened this path like a plain file would hang instead of failing.
  ASSERT_EQ(mkfifo(HostPath("\\Themes\\pipe.xml").c_str(), 0600), 0);
  // Folders with and without a closing backslash, a pipe, a device name, the root and an empty
  // path must each end in the fallback.
  for (const char16_t* path : {u"\\Themes", u"\\Themes\\sub\\", u"\\Themes\\pipe.xml", u"COM1:", u"\\", u""}) {
    SetThemeFile(path);
    EXPECT_TRUE(IsBuiltIn(LoadDefaultFile())) << std::string(path, path + std::char_traits<char16_t>::length(path));
  }
}

TEST_F(HostileThemeTest, ThemeFileAsItsOwnImageLoadsNoBitmap) {
  // With '.' as the image folder, the first two sources lead back to the theme file and the third
  // to the folder it lies in. A failed image must not reject the theme: the three items stay, as
  // values without a bitmap.
  const std::string xml =
      "<Window imagesrc='.'><Row><View><Item class='memory_data'><image src='default.xml'/></Item>"
      "<Item class='memory_data'><image src='..\\Vantalo\\default.xml'/></Item>"
      "<Item class='memory_data'><image src='.'/></Item></View></Row></Window>";
  PutFile("\\Windows\\Vantalo\\default.xml", xml);
  ThemeLayout* layout = LoadDefaultFile();
  ASSERT_FALSE(IsBuiltIn(layout));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ItemAt(layout, 0, 0, i).kind, KindValue) << i;
    EXPECT_EQ(ItemAt(layout, 0, 0, i).bitmap, nullptr) << i;
  }
}

TEST_F(HostileThemeTest, EntityReferencesAreNeitherFetchedNorExpanded) {
  PutFile("\\Windows\\Vantalo\\default.xml",
          "<Window><Row><View><Item class='&#109;emory_data'/><Item class='&amp;lt;'/></View></Row></Window>");
  ThemeLayout* layout = LoadDefaultFile();
  ASSERT_FALSE(IsBuiltIn(layout));
  // An unrecognised class does not drop its item, so both are counted. Character 109 is the letter
  // m, which completes memory_data in the first.
  ASSERT_EQ(ViewAt(layout, 0, 0).itemCount, 2);
  EXPECT_EQ(ItemAt(layout, 0, 0, 0).itemClass, ClassMemoryData) << "character references are plain XML";
  EXPECT_EQ(ItemAt(layout, 0, 0, 1).itemClass, ClassUnknown) << "&amp;lt; is the text &lt;, read once";
  PutFile("\\Windows\\Vantalo\\default.xml", "<Window><Row><View><Item class='&xxe;'/></View></Row></Window>");
  EXPECT_TRUE(IsBuiltIn(LoadDefaultFile())) << "an undeclared entity is no XML";
}

TEST(ThemeXmlCheck, CountsDepthOnlyWhereTheParserDoes) {
  struct Case {
    std::string bytes;
    ThemeXmlStatus status;
  };
  // Wraps inner in depth open and close tags, so an element passed as inner sits at level depth +
  // 1.
  auto nest = [](uint32_t depth, const std::string& inner) {
    std::string s;
    for (uint32_t i = 0; i < depth; ++i) s += "<e>";
    s += inner;
    for (uint32_t i = 0; i < depth; ++i) s += "</e>";
    return s;
  };
  // An empty element counts as a level: one inside kMaxThemeDepth elements is too deep, while
  // siblings inside kMaxThemeDepth - 1 reach the limit without adding up. Tags within comments,
  // CDATA, processing instructions or quoted values must not move the count; a closing tag counted
  // there would hide the extra level. A value may hold exactly kMaxThemeAttributeBytes, and one
  // byte more is refused. A leading UTF-8 byte order mark is accepted.
  const Case cases[] = {
      {nest(kMaxThemeDepth, ""), ThemeXmlStatus::Ok},
      {nest(kMaxThemeDepth, "<e/>"), ThemeXmlStatus::TooDeep},
      {nest(kMaxThemeDepth - 1, "<e/><e a='>'/><!-- <e><e> --><![CDATA[<e>]]><?pi <e>?>"), ThemeXmlStatus::Ok},
      {nest(kMaxThemeDepth, "<!-- </e></e> --><e/>"), ThemeXmlStatus::TooDeep},
      {nest(kMaxThemeDepth, "<![CDATA[</e>]]><e/>"), ThemeXmlStatus::TooDeep},
      {"<e " + std::string("a='1' ") + "b=\"" + std::string(kMaxThemeAttributeBytes, 'v') + "\"/>",
       ThemeXmlStatus::Ok},
      {"<e b='" + std::string(kMaxThemeAttributeBytes + 1, 'v') + "'/>", ThemeXmlStatus::ValueTooLong},
      {"\xEF\xBB\xBF<e>\xE2\x82\xAC \xF0\x9F\x98\x80</e>", ThemeXmlStatus::Ok},
      {"<e>\xED\xA0\x80</e>", ThemeXmlStatus::NotUtf8},     // a surrogate
      {"<e>\xF4\x90\x80\x80</e>", ThemeXmlStatus::NotUtf8}, // past U+10FFFF
      {"<e>\xE2\x82</e>", ThemeXmlStatus::NotUtf8},         // cut short
      {"<e a='1", ThemeXmlStatus::NotWellFormed},
      {"<e", ThemeXmlStatus::NotWellFormed},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Check(c.bytes), c.status) << c.bytes.substr(0, 80) << "... (" << c.bytes.size() << " bytes)";
}

}  // namespace
}  // namespace vt::test
