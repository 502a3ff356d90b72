/*
 * Writes XML themes on the test device, loads them and checks the block that comes back, from rows
 * and views down to the position, colour and actions of single items. The loader finds its file
 * through the ThemeFile registry value or, without a usable one, takes
 * \Windows\Vantalo\default.xml. It opens images while loading, so icons, slots and the registry
 * value must be in place first. It also leaves results in globals such as ThemeFolder and
 * LayoutBlockSize, which the tests read afterwards. Blocks given to Keep live until TearDown, so
 * references into them hold for the whole test.
 */
#include "theme/xml_theme.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "theme_fixture.h"

namespace vt::test {
namespace {

class XmlThemeTest : public ThemeTest {
 protected:
  // Writes the theme file (the default one unless a ThemeFile path is given) and loads it.
  ThemeLayout* Load(const std::string& xml, const std::string& themeFile = "") {
    // Without a path, a ThemeFile value set earlier in the test stays in force; only the default
    // file is written.
    if (themeFile.empty()) {
      PutFile("\\Windows\\Vantalo\\default.xml", xml);
    } else {
      PutFile(themeFile, xml);
      SetThemeFile(themeFile);
    }
    return Keep(LoadXmlTheme());
  }
  void SetThemeFile(const std::string& path) {
    const std::u16string wide(path.begin(), path.end());
    ASSERT_TRUE(SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kTodayItemKey, u"ThemeFile", wide.c_str())));
  }
  // A theme of one row and one view holding these items.
  static std::string OneView(const std::string& items, const std::string& window = "") {
    // The window text goes straight after the tag name, so it has to begin with a space, as in "
    // vga='1'".
    return "<Window" + window + "><Row><View>" + items + "</View></Row></Window>";
  }
};

TEST_F(XmlThemeTest, WithoutThemeFileLoadsTheDefaultFile) {
  ThemeLayout* layout = Load("<Window><Row/><Row/></Window>");
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->rowCount, 2);
  EXPECT_EQ(layout->reserved, 0);
  EXPECT_EQ(ThemeFolder, std::u16string(u"\\Windows\\Vantalo"));
  EXPECT_EQ(ThemeImageSource, std::u16string(u"default"));
}

TEST_F(XmlThemeTest, ThemeFolderIsTheFolderOfThemeFile) {
  struct Case {
    const char* themeFile;
    const char16_t* folder;
  };
  // The folder is what stands before the last backslash. When that is empty, with no backslash or
  // just a leading one, it becomes \Windows\Vantalo.
  const Case cases[] = {
      // ThemeFile                          ThemeFolder
      {"\\Storage Card\\Themes\\blue.xml", u"\\Storage Card\\Themes"},
      {"blue.xml", u"\\Windows\\Vantalo"},
      {"\\blue.xml", u"\\Windows\\Vantalo"},
  };
  for (const Case& c : cases) {
    PutFile(c.themeFile, OneView("<Item class='memory_data'/>"));
    SetThemeFile(c.themeFile);
    // Two cases expect the same folder, so without the reset the second could pass on the value
    // left by the first.
    ResetThemeState();
    ASSERT_NE(Keep(LoadXmlTheme()), nullptr) << c.themeFile;
    EXPECT_EQ(ThemeFolder, std::u16string(c.folder)) << c.themeFile;
  }
}

TEST_F(XmlThemeTest, BitmapsComeFromTheImageFolderBelowTheThemeFolder) {
  PutIcon("MemData.bmp", 16, 16, "\\Storage Card\\Themes\\default");
  PutIcon("MemData.bmp", 12, 12, "\\Storage Card\\Themes\\night");
  PutIcon("MemData.bmp", 10, 10);  // \Windows\Vantalo\default must not be used
  const std::string file = "\\Storage Card\\Themes\\blue.xml";
  ThemeLayout* layout = Load(OneView("<Item class='memory_data'/>"), file);
  EXPECT_EQ(ItemAt(layout, 0, 0, 0).iconWidth, 16);
  layout = Load(OneView("<Item class='memory_data'/>", " imagesrc='night'"), file);
  EXPECT_EQ(ItemAt(layout, 0, 0, 0).iconWidth, 12);
  EXPECT_EQ(ThemeImageSource, std::u16string(u"night"));
}

TEST_F(XmlThemeTest, WindowWithoutRowsIsAnEmptyBlock) {
  ThemeLayout* layout = Load("<Window/>");
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->rowCount, 0);
  // Only the 8-byte header is left; a row or view would add 20 bytes and an item 68.
  EXPECT_EQ(LayoutBlockSize, 8);
}

TEST_F(XmlThemeTest, UnusableFilesGiveNoLayout) {
  for (const char* xml : {"", "<Window>", "<Theme><Row/></Theme>", "just text"}) {
    EXPECT_EQ(Load(xml), nullptr) << xml;
  }
  SetThemeFile("\\missing.xml");
  EXPECT_EQ(Keep(LoadXmlTheme()), nullptr);
}

TEST_F(XmlThemeTest, ViewHeightsDefaultToTheFirstViewsAndRowsStackByIt) {
  ThemeLayout* layout =
      Load("<Window><Row><View/><View/><View/></Row>"
           "<Row><View height='20'/><View/><View height='30'/></Row><Row><View/></Row><Row/><Row><View/></Row></Window>");
  ASSERT_EQ(layout->rowCount, 5);
  struct Expect {
    int row, view, top, height;
  };
  // A view without a height takes that of the first view in its row, or 16 if that one has none.
  // Row 1 moves the next row down by its first view's 20, not by the taller 30, so row 2 starts at
  // 16 + 20 = 36. Row 3 then runs from 52 to 68.
  const Expect expected[] = {
      // row view top height
      {0, 0, 0, 16},  {0, 1, 0, 16},  {0, 2, 0, 16},  {1, 0, 16, 20},
      {1, 1, 16, 20}, {1, 2, 16, 30}, {2, 0, 36, 16}, {4, 0, 68, 16},  // the row without views took 16
  };
  for (const Expect& e : expected) {
    const ThemeView& view = ViewAt(layout, e.row, e.view);
    EXPECT_EQ(view.viewTop, e.top) << e.row << "." << e.view;
    EXPECT_EQ(view.viewHeight, e.height) << e.row << "." << e.view;
    EXPECT_EQ(view.viewBottom, e.top + e.height) << e.row << "." << e.view;
  }
  EXPECT_EQ(RowAt(layout, 3).viewCount, 0);
  EXPECT_EQ(RowAt(layout, 1).visible, 1);
  EXPECT_EQ(LayoutBlockSize, 8 + 20 * (5 + 8));
}

TEST_F(XmlThemeTest, IntegerAttributesReadLikeTheDevicesConversion) {
  struct Case {
    const char* text;
    int32_t height;
  };
  // Leading blanks and a sign are accepted and reading stops at the first character that is no
  // digit, so +20px gives 20. A result of zero counts as not given and yields the default 16,
  // while negative values stand. Numbers beyond 32 bits stop at the nearest limit instead of
  // wrapping.
  const Case cases[] = {
      // "height"        viewHeight
      {"", 16},           {"abc", 16},        {"0", 16},         {" 20", 20},
      {"+20px", 20},      {"-4", -4},         {"99999999999", INT32_MAX},
      {"-99999999999", INT32_MIN}, {"2147483647", INT32_MAX}, {"2147483648", INT32_MAX},
      {"-2147483647", -INT32_MAX}, {"-2147483648", INT32_MIN}, {"-2147483649", INT32_MIN},
      {"7", 7},           {"00", 16},         {"05", 5},         {"42", 42},
      {"4x", 4},          {"123", 123},       {"123456789", 123456789}, {"1234567890", 1234567890},
  };
  for (const Case& c : cases) {
    ThemeLayout* layout = Load(std::string("<Window><Row><View height='") + c.text + "'/></Row></Window>");
    EXPECT_EQ(ViewAt(layout, 0, 0).viewHeight, c.height) << "'" << c.text << "'";
  }
}

TEST_F(XmlThemeTest, TransparentIsHexadecimal) {
  PutIcon("MemData.bmp", 16, 16);
  struct Case {
    const char* text;
    COLORREF colour;
  };
  // The 0x prefix is optional and digits may be in either case. Zero, whether written or the
  // result of unreadable text, gives white, so black can't be chosen here. Eleven digits overflow
  // 32 bits and end at 0xFFFFFFFF.
  const Case cases[] = {
      // "transparent"  colour
      {"0x00FF00", 0x00FF00}, {"ff", 0xFF}, {"0XAbC", 0xABC}, {"zz", 0xFFFFFF}, {"0", 0xFFFFFF},
      {"123456789ab", 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    ThemeLayout* layout =
        Load(OneView(std::string("<Item class='memory_data'><image transparent='") + c.text + "'/></Item>"));
    EXPECT_EQ(ItemAt(layout, 0, 0, 0).transparentColor, c.colour) << c.text;
  }
}

TEST_F(XmlThemeTest, BatteryMeterFirstInItsView) {
  PutIcon("Battery_BG.bmp", 33, 14);
  ThemeLayout* layout = Load("<Window><Row><View/></Row><Row><View><Item class='battery_meter'/></View></Row></Window>");
  const ThemeItem& item = ItemAt(layout, 1, 0, 0);
  EXPECT_EQ(item.kind, KindBattery);
  EXPECT_EQ(item.itemClass, ClassBatteryMeter);
  EXPECT_EQ(item.tapAction, ActionToggleBold);
  EXPECT_EQ(item.holdAction, ActionOpenOptions);
  EXPECT_EQ(item.iconLeft, 28);
  EXPECT_EQ(item.iconTop, 16 + 1);
  EXPECT_EQ(item.iconWidth, 33);
  EXPECT_EQ(item.transparentColor, 0xFFFFFFu);
  // The label begins 3 past the icon, 28 + 33 + 3 = 64, and is 35 wide.
  EXPECT_EQ(item.labelLeft, 64);
  EXPECT_EQ(item.labelRight, 99);
  EXPECT_EQ(item.labelTop, 16);
  EXPECT_EQ(item.labelBottom, 32);
  EXPECT_EQ(item.textFormat, 0x24u);
  EXPECT_EQ(item.flags, FlagBoldFont);
}

TEST_F(XmlThemeTest, CallTimesIconIsCentredInTheLeftColumn) {
  PutIcon("Calls_Out.bmp", 16, 16);
  const ThemeItem& item = ItemAt(Load(OneView("<Item class='calltimes_out'/>")), 0, 0, 0);
  EXPECT_EQ(item.kind, KindLeftIconValue);
  EXPECT_EQ(item.iconLeft, 2);
  EXPECT_EQ(item.labelLeft, 28);
  EXPECT_EQ(item.labelRight, 202);
  EXPECT_EQ(item.flags, FlagSmallFont);
}

TEST_F(XmlThemeTest, TextOnlyClassesLoadNoImage) {
  // The file exists in the default image folder, so a null bitmap below means the image step was
  // skipped and not that loading failed.
  PutIcon("x.bmp", 16, 16);
  ThemeLayout* layout = Load(OneView("<Item class='cpuspeed'><image src='x.bmp'/></Item>"
                                     "<Item class='wifi_state'><image src='x.bmp'/></Item>"
                                     "<Item class='cpuspeed' type='iconvalue'><image src='x.bmp'/></Item>"));
  const ThemeItem& speed = ItemAt(layout, 0, 0, 0);
  EXPECT_EQ(speed.kind, KindValue);
  EXPECT_EQ(speed.bitmap, nullptr);
  EXPECT_EQ(speed.iconWidth, 0);
  EXPECT_EQ(speed.textFormat, 0x26u) << "cpuspeed is right aligned";
  EXPECT_EQ(ItemAt(layout, 0, 0, 1).kind, KindIconValue);
  EXPECT_EQ(ItemAt(layout, 0, 0, 2).kind, KindIconValue) << "only type value skips the image";
}

TEST_F(XmlThemeTest, LabelAttributes) {
  struct Case {
    const char* cls;
    const char* label;
    uint32_t format;
    uint32_t flags;
  };
  // The formats are DrawText flags, changed from 0x24: right adds 2, centre adds 1, top takes away
  // 4, bottom swaps 4 for 8 and WordBreak swaps the single line bit 0x20 for 0x10. An unknown
  // align value leaves the class's own alignment, so cpuspeed keeps its 2 and ends at 0x2A. A
  // toggleSmallFont of 0 does not take away the small font wifi_state has by itself.
  const Case cases[] = {
      // class          label attributes                                 format  flags
      {"mobile_operator", "align='Right'", 0x26, FlagLeftGiven | FlagBoldFont},
      {"mobile_operator", "align='CENTER' valign='top'", 0x21, FlagLeftGiven | FlagBoldFont},
      {"cpuspeed", "align='sideways' valign='Bottom'", 0x2A, FlagLeftGiven | FlagBoldFont},
      {"wifi_state", "format='WordBreak'", 0x14, FlagSmallFont},
      {"wifi_state", "left='4' top='2'", 0x24, FlagLeftGiven | FlagTopGiven | FlagSmallFont},
      {"wifi_state", "toggleSmallFont='0' toggleBoldFont='1'", 0x24, FlagSmallFont | FlagBoldFont},
      {"mobile_operator", "left='0'", 0x24, FlagLeftGiven | FlagBoldFont},
  };
  for (const Case& c : cases) {
    ThemeLayout* layout =
        Load(OneView(std::string("<Item class='") + c.cls + "'><label " + c.label + "/></Item>"));
    const ThemeItem& item = ItemAt(layout, 0, 0, 0);
    EXPECT_EQ(item.textFormat, c.format) << c.cls << " " << c.label;
    EXPECT_EQ(item.flags, c.flags) << c.cls << " " << c.label;
  }
  // The left value counts from 28, giving 32, and the width puts the right edge at 82. The top of
  // 2 moves the label without shrinking it, so its bottom goes from 16 to 18.
  const ThemeItem& placed = ItemAt(Load(OneView("<Item class='wifi_state'><label left='4' top='2' width='50'/></Item>")), 0, 0, 0);
  EXPECT_EQ(placed.labelLeft, 32);
  EXPECT_EQ(placed.labelRight, 82);
  EXPECT_EQ(placed.labelTop, 2);
  EXPECT_EQ(placed.labelBottom, 18);
}

TEST_F(XmlThemeTest, UnknownClassIsAValueTextWithTheDefaults) {
  const ThemeItem& item = ItemAt(Load(OneView("<Item class='no_such_thing'/>")), 0, 0, 0);
  EXPECT_EQ(item.kind, KindValue);
  EXPECT_EQ(item.itemClass, ClassUnknown);
  EXPECT_EQ(item.labelLeft, 28);
  EXPECT_EQ(item.labelRight, 67);
  EXPECT_EQ(item.tapAction, ActionNone);
  EXPECT_EQ(item.holdAction, ActionOpenOptions);
}

TEST_F(XmlThemeTest, KeywordsIgnoreLetterCaseButNamesDoNot) {
  PutIcon("MemData.bmp", 16, 16);
  // Values match in any letter case, but Class and Image are other names than class and image. An
  // unknown onhold value gives no action, not the default of opening the options.
  ThemeLayout* layout = Load(OneView("<Item class='MEMORY_DATA' type='Value' ontap='togglebold' onhold='nonsense'/>"
                                     "<Item Class='memory_data'/><Item/><Item class=''/>"
                                     "<Item class='memory_data'><Image src='none.bmp'/></Item>"));
  ASSERT_EQ(ViewAt(layout, 0, 0).itemCount, 2) << "items without a readable class take no record";
  const ThemeItem& first = ItemAt(layout, 0, 0, 0);
  EXPECT_EQ(first.itemClass, ClassMemoryData);
  EXPECT_EQ(first.kind, KindIconValue) << "type value still runs the image step for memory_data";
  EXPECT_EQ(first.tapAction, ActionToggleBold);
  EXPECT_EQ(first.holdAction, ActionNone);
  EXPECT_EQ(ItemAt(layout, 0, 0, 1).iconWidth, 16) << "<Image> is not <image>: the default file loads";
}

TEST_F(XmlThemeTest, HomezoneLabelStartsJustAfterItsIconStart) {
  PutIcon("Battery_BG.bmp", 33, 16);
  PutIcon("HomeIcon.bmp", 16, 16);
  // With slots registered, the loader puts the handle in the host's slot and the slot's address in
  // the item's bitmap field, so FlagSharedBitmap must be checked before that field is used as a
  // handle.
  RegisterSlots();
  ThemeLayout* layout = Load(OneView("<Item class='battery_meter'/><Item class='mobile_operator_homezone'/>"));
  const ThemeItem& item = ItemAt(layout, 0, 0, 1);
  EXPECT_EQ(item.kind, KindValue);
  // The icon starts at 99, where the battery label ends. Its own label begins 4 past the icon's
  // left edge, not past its right edge at 115.
  EXPECT_EQ(item.iconLeft, 99);
  EXPECT_EQ(item.labelLeft, 103);
  EXPECT_EQ(item.labelRight, 184);
  EXPECT_EQ(item.flags & FlagSharedBitmap, FlagSharedBitmap);
  EXPECT_EQ(reinterpret_cast<void*>(item.bitmap), &homeSlot_);
  EXPECT_EQ(item.transparentColor, 0x020202u);
  EXPECT_EQ(BitmapSize(homeSlot_).cx, 16);
}

TEST_F(XmlThemeTest, BatteryAcIconsFillTheAcAndBatterySlots) {
  PutIcon("Icon_AC.bmp", 16, 16);
  PutIcon("Full.bmp", 12, 12);
  RegisterSlots();
  // The first image element fills the AC slot, with Icon_AC.bmp as its default file, and the
  // second fills the battery slot; the item itself refers only to the first.
  ThemeLayout* layout =
      Load(OneView("<Item class='battery_ac_icons'><image left='3'/><image src='Full.bmp'/></Item>"));
  const ThemeItem& item = ItemAt(layout, 0, 0, 0);
  EXPECT_EQ(item.kind, KindLeftIcon);
  EXPECT_EQ(reinterpret_cast<void*>(item.bitmap), &acSlot_);
  EXPECT_EQ(item.flags, FlagLeftGiven | FlagSharedBitmap);
  EXPECT_EQ(item.iconLeft, 3);
  EXPECT_EQ(item.labelRight, 0) << "a lefticon has no label";
  EXPECT_EQ(BitmapSize(batterySlot_).cx, 12);
}

TEST_F(XmlThemeTest, WithoutSlotsSlotIconsGoIntoTheItem) {
  PutIcon("Icon_AC.bmp", 16, 16);
  const ThemeItem& item = ItemAt(Load(OneView("<Item class='battery_ac_icons'/>")), 0, 0, 0);
  EXPECT_EQ(item.flags & FlagSharedBitmap, 0u);
  EXPECT_EQ(BitmapSize(item.bitmap).cx, 16);
}

TEST_F(XmlThemeTest, VgaThemeCentresLeftIconsAndWidensTheColumn) {
  PutIcon("Icon_AC.bmp", 32, 32);
  PutIcon("MemData.bmp", 32, 32);
  ThemeLayout* layout = Load(OneView("<Item class='battery_ac_icons'/><Item class='memory_data'/>", " vga='1'"));
  EXPECT_EQ(ThemeIsVga, 1);
  // A VGA theme doubles the column from 28 and the default view height from 16.
  EXPECT_EQ(IconColumnWidth, 56);
  EXPECT_EQ(ViewAt(layout, 0, 0).viewHeight, 32);
  EXPECT_EQ(ItemAt(layout, 0, 0, 0).iconLeft, -6);
  EXPECT_EQ(ItemAt(layout, 0, 0, 1).iconLeft, 56);
}

TEST_F(XmlThemeTest, DroppedLeftIconLeavesNoTrace) {
  PutIcon("MemData.bmp", 16, 16);
  ThemeLayout* layout = Load(OneView("<Item class='battery_ac_icons'><image src='none.bmp' left='5' top='3'/></Item>"
                                     "<Item class='memory_data'/>"));
  ASSERT_EQ(ViewAt(layout, 0, 0).itemCount, 1);
  // The second item moves up into the first place and must not inherit the left, top or flags read
  // for the dropped one.
  const ThemeItem& item = ItemAt(layout, 0, 0, 0);
  EXPECT_EQ(item.itemClass, ClassMemoryData);
  EXPECT_EQ(item.flags, FlagSmallFont);
  EXPECT_EQ(item.iconLeft, 28);
  // One row and one view take 40 bytes and two items 136, so the block is 184 bytes and its size
  // can't be worked out from itemCount.
  EXPECT_EQ(LayoutBlockSize, 8 + 20 * 2 + 68 * 2) << "the dropped item's record stays in the block, zero";
}

TEST_F(XmlThemeTest, OnAVgaScreenALowResolutionThemeIsScaledOnce) {
  UseScreen(480, 640);
  PutIcon("MemData.bmp", 16, 16);
  const ThemeItem& item = ItemAt(Load(OneView("<Item class='memory_data'/>")), 0, 0, 0);
  EXPECT_EQ(item.iconWidth, 32);
  EXPECT_EQ(item.iconLeft, 56);
  EXPECT_EQ(item.iconTop, 0);
  // In the units of a 240 wide screen the label starts at 28 + 16 + 3 = 47, doubled to 94, and
  // ends 39 later at 86, doubled to 172. Doubling the enlarged icon a second time would put the
  // start at 126.
  EXPECT_EQ(item.labelLeft, 94);
  EXPECT_EQ(item.labelRight, 172);
  EXPECT_EQ(item.labelBottom, 32);
}

TEST_F(XmlThemeTest, ThemeFileTooLongForItsBufferIsUnreadable) {
  // The first 1023 characters of the value name a theme of two rows; the
  // whole value is 1030 characters. Cut short it would load that theme.
  std::string prefix;
  while (prefix.size() < 1023 - 4) prefix += "\\" + std::string(std::min<size_t>(150, 1023 - 5 - prefix.size()), 't');
  // The folders come to 1019 characters, six parts of 150 letters and one of 112, each with its
  // backslash, so the extension makes 1023.
  prefix += ".xml";
  ASSERT_EQ(prefix.size(), 1023u);
  PutFile(prefix, "<Window><Row/><Row/></Window>");
  PutFile("\\Windows\\Vantalo\\default.xml", "<Window><Row/></Window>");
  SetThemeFile(prefix + "1234567");
  ThemeLayout* layout = Keep(LoadXmlTheme());
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->rowCount, 1);
  EXPECT_EQ(ThemeFolder, std::u16string(u"\\Windows\\Vantalo"));
  SetThemeFile(prefix);
  EXPECT_EQ(Keep(LoadXmlTheme())->rowCount, 2) << "1023 characters still fit";
}

TEST_F(XmlThemeTest, ImageSourceTooLongForItsBufferIsAbsent) {
  PutIcon("MemData.bmp", 16, 16);
  // The buffer holds 511 characters and the terminator. That length comes first and leaves its
  // long name in ThemeImageSource, so the default expected afterwards has to be set by the load
  // itself.
  for (size_t length : {511u, 512u, 5000u}) {
    ThemeLayout* layout =
        Load(OneView("<Item class='memory_data'/>", " imagesrc='" + std::string(length, 'i') + "'"));
    if (length == 511) {
      EXPECT_EQ(std::u16string(ThemeImageSource).size(), 511u);
    } else {
      EXPECT_EQ(ThemeImageSource, std::u16string(u"default")) << length;
      EXPECT_EQ(ItemAt(layout, 0, 0, 0).iconWidth, 16) << length;
    }
  }
}

TEST_F(XmlThemeTest, LoadThemeReplacesTheHostsBlock) {
  PutFile("\\Windows\\Vantalo\\default.xml", "<Window><Row/></Window>");
  // LoadTheme takes over the block it is given and frees it, so this one comes from the process
  // heap and is not passed to Keep, which would free it twice.
  auto* old = static_cast<ThemeLayout*>(HeapAlloc(GetProcessHeap(), 0, 8));
  ThemeLayout* layout = old;
  int32_t bytes = -1;
  LoadTheme(&layout, &bytes);  // frees the old block
  EXPECT_NE(layout, old);
  EXPECT_EQ(bytes, 28);
  EXPECT_EQ(layout->rowCount, 1);
  PutFile("\\Windows\\Vantalo\\default.xml", "not a theme");
  LoadTheme(&layout, &bytes);  // frees the first block
  Keep(layout);
  EXPECT_EQ(bytes, 1412) << "an unusable file gives the built-in theme";
  EXPECT_EQ(layout->reserved, 240);
}

}  // namespace
}  // namespace vt::test
