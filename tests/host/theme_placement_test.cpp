// Where `vantalo theme check` places items is where the loader puts them:
// views that walk the loader's rules of x, laid out both by the loader and by
// PlaceItem, on every kind of screen, in a theme with and without "vga".
#include "theme_placement.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string>

#include "../theme/theme_fixture.h"
#include "theme/theme_keywords.h"
#include "theme/xml_theme.h"
#include "vt/device.h"

namespace host {
namespace {

class ThemePlacementTest : public vt::test::ThemeTest {};

// The icon column and a first left icon centred on x 10, image and label
// offsets, negative offsets and widths, a dropped "lefticon", the home-zone
// text, vga bitmaps (one a pixel wide, halved to nothing on a small screen),
// an unknown type, an <Item> without class, a text-only class given an icon.
constexpr const char* kViews[] = {
    R"(<Item class="battery_ac_icons"/><Item class="battery_meter"/><Item class="mobile_operator_homezone"/>
       <Item class="cpuspeed"/>)",
    R"(<Item class="calltimes_out"><image src="wide.bmp"/></Item>
       <Item class="memory_data"><image left="-7"/><label left="5" width="-20"/></Item><Item class="powerdrain"/>)",
    R"(<Item class="memory_data" type="lefticon"><image src="gone.bmp"/></Item>
       <Item class="phone_signal"><image src="vga.bmp" vga="1"/></Item>)",
    R"(<Item class="temperature" type="lefticonvalue"><image src="thin.bmp" vga="1" left="3"/><label width="30"/></Item>
       <Item type="value"/><Item class="cpuspeed" type="iconvalue"><image src="cpu.bmp"/></Item>)",
    R"(<Item class="mobile_operator_homezone"><image src="gone.bmp"/><label left="9"/></Item>
       <Item class="wifi_state" type="bogus"/><Item class="battery_ac_icons" type="lefticon"/>)",
};

TEST_F(ThemePlacementTest, EveryItemLiesWhereTheLoaderPutsIt) {
  // The bitmaps of the image folder; the others named do not exist.
  std::map<std::string, ItemShape::Size> files = {{"wide.bmp", {40, 16}}, {"vga.bmp", {33, 31}}, {"thin.bmp", {1, 16}}};
  for (const char* name : vt::test::kThemeIconNames)
    files[name] = {std::string(name) == "Battery_BG.bmp" ? 33 : 16, 16};
  for (const auto& [name, size] : files) PutIcon(name, size.width, size.height);
  std::string views;
  for (const char* view : kViews) views += std::string("<View>") + view + "</View>";
  for (const bool vga : {false, true}) {
    const std::string xml = std::string("<Window vga='") + (vga ? "1" : "0") + "'><Row>" + views + "</Row></Window>";
    PutFile("\\Windows\\Vantalo\\default.xml", xml);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(xml.c_str()));
    for (const auto& [width, height] : {std::pair{240, 320}, {480, 640}, {320, 240}, {640, 480}}) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + (vga ? " vga" : ""));
      SetDisplayScaleForScreen(width, height);
      ThemeLayout* layout = Keep(LoadXmlTheme());
      ASSERT_NE(layout, nullptr);
      const ScreenLayout screen = LayoutFor(width, height, vga);
      int j = 0;
      for (pugi::xml_node view : document.child("Window").child("Row").children("View")) {
        const ThemeView& built = vt::test::ViewAt(layout, 0, j++);
        int32_t x = 0, index = 0, kept = 0;
        for (pugi::xml_node item : view.children("Item")) {
          SCOPED_TRACE("view " + std::to_string(j - 1) + " item " + std::to_string(index));
          if (!*item.attribute("class").value()) {
            ++index;
            continue;
          }
          ItemShape shape = ShapeOf(item, index++);
          std::string file = item.child("image").attribute("src").value();
          if (file.empty()) file = vt::ToUtf8(kClassDefaults[shape.itemClass].imageFile);
          if (const auto known = files.find(file); known != files.end()) shape.iconFile = known->second;
          const ItemPlace place = PlaceItem(shape, screen, x);
          if (!place.kept) continue;
          ASSERT_LT(kept, built.itemCount);
          const ThemeItem& got = built.items[kept++];
          if (place.icon) {
            EXPECT_EQ(got.iconLeft, place.icon->left);
            EXPECT_EQ(got.iconLeft + got.iconWidth, place.icon->right);
          } else {
            EXPECT_EQ(got.iconWidth, 0);
          }
          if (place.label) {
            EXPECT_EQ(got.labelLeft, place.label->left);
            EXPECT_EQ(got.labelRight, place.label->right);
          } else {
            EXPECT_LE(got.labelRight, got.labelLeft);
          }
        }
        EXPECT_EQ(kept, built.itemCount);
      }
    }
  }
}

}  // namespace
}  // namespace host
