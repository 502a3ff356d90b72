#include <set>
#include <string>

#include <gtest/gtest.h>

#include "resources/caption_tables.h"
#include "resources/page_templates.h"
#include "vt/device.h"

namespace {

const VtDialogItem* FindItem(const VtDialogTemplate& t, int id) {
  for (const VtDialogItem& item : t.items)
    if (item.id == id) return &item;
  return nullptr;
}

TEST(PageTemplatesTest, SevenDialogResourcesWithTheirSizesAndFonts) {
  struct Case {
    WORD id;
    short cx, cy;
    const char16_t* face;
    size_t items;
  } cases[] = {
      // id   cx   cy   font       controls
      {501, 162, 142, u"Tahoma", 18}, {2107, 162, 142, u"Tahoma", 14}, {2103, 158, 138, u"Tahoma", 32},
      {2105, 159, 139, u"Tahoma", 9}, {118, 159, 139, u"Tahoma", 19},  {2106, 159, 139, u"Tahoma", 9},
      {2104, 132, 120, u"System", 2},
  };
  ASSERT_EQ(PageResources().size(), std::size(cases));
  for (const VtModuleResource& resource : PageResources()) EXPECT_EQ(resource.type, 5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const VtDialogTemplate* t = FindPageTemplate(c.id);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->cx, c.cx);
    EXPECT_EQ(t->cy, c.cy);
    EXPECT_EQ(std::u16string(t->fontFace), c.face);
    EXPECT_EQ(t->pointSize, 8);
    EXPECT_EQ(t->items.size(), c.items);
    EXPECT_TRUE(t->style & WS_VISIBLE);
    std::set<int> ids;
    for (const VtDialogItem& item : t->items) EXPECT_TRUE(ids.insert(item.id).second) << "twice: " << item.id;
  }
  EXPECT_EQ(FindPageTemplate(1), nullptr);
}

TEST(PageTemplatesTest, CaptionTablesNameCaptionedControlsOfTheirPage) {
  struct Table {
    const VtDialogTemplate& page;
    std::span<const CaptionPair> pairs;
  } tables[] = {
      {kGeneralTemplate, kGeneralCaptions},     {kToolsTemplate, kToolsCaptions},
      {kOmapTemplate, kOmapCaptions},           {kOmapAppsTemplate, kOmapAppsCaptions},
      {kCallTimesTemplate, kCallTimesCaptions}, {kTrayLaunchTemplate, kTrayLaunchCaptions},
  };
  for (const Table& table : tables)
    for (const CaptionPair& pair : table.pairs) {
      const VtDialogItem* item = FindItem(table.page, pair.control);
      ASSERT_TRUE(item) << pair.control;
      EXPECT_TRUE(item->text) << pair.control;
    }
}

TEST(PageTemplatesTest, ControlsAsTheTablesGiveThem) {
  struct Case {
    const VtDialogTemplate& page;
    int id;
    const char16_t* className;
    const char16_t* caption;  // nullptr: none
    DWORD style;              // exactly, WS_VISIBLE included
    short x, y, cx, cy;
  } cases[] = {
      {kGeneralTemplate, 1001, u"button", u"Show Plugin", BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 3, 15, 93, 10},
      {kGeneralTemplate, 1037, u"edit", nullptr, WS_BORDER | ES_AUTOHSCROLL, 41, 63, 117, 12},
      {kGeneralTemplate, 1039, u"edit", nullptr, WS_BORDER | ES_NUMBER | ES_RIGHT, 18, 100, 21, 12},
      {kToolsTemplate, 1005, u"button", u"Сохранить", BS_PUSHBUTTON, 4, 99, 60, 12},
      {kToolsTemplate, 1067, u"combobox", nullptr, CBS_DROPDOWN | WS_VSCROLL, 100, 25, 36, 99},
      {kOmapTemplate, 1018, u"combobox", nullptr, CBS_DROPDOWN, 63, 81, 25, 99},
      {kOmapTemplate, 1012, u"button", u"Set on Wakeup", BS_AUTOCHECKBOX | WS_GROUP, 3, 30, 74, 12},
      {kOmapTemplate, 1513, u"static", u"Нижний", SS_CENTER, 94, 111, 29, 8},
      {kCallTimesTemplate, 1053, u"listbox", nullptr,
       LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT | WS_VISIBLE, 7, 82, 114, 53},
      {kCallTimesTemplate, 1057, u"static", u"Number excluded from\nOutgoing Call Times", SS_CENTER | WS_VISIBLE, 123,
       93, 36, 45},
      {kTrayLaunchTemplate, 1092, u"button", u"Отображать иконки в нижнем трее",
       BS_AUTOCHECKBOX | WS_GROUP | WS_VISIBLE, 2, 1, 156, 10},
      {kTrayLaunchTemplate, 1093, u"listbox", nullptr, LBS_NOTIFY | LBS_EXTENDEDSEL | WS_VSCROLL | WS_BORDER | WS_VISIBLE,
       6, 52, 148, 84},
      {kAboutTemplate, 1034, u"static", nullptr, SS_CENTER | WS_VISIBLE, 5, 19, 121, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const VtDialogItem* item = FindItem(c.page, c.id);
    ASSERT_TRUE(item);
    EXPECT_EQ(std::u16string(item->className), c.className);
    if (c.caption)
      EXPECT_EQ(std::u16string(item->text ? item->text : u""), c.caption);
    else
      EXPECT_EQ(item->text, nullptr);
    EXPECT_EQ(item->style, c.style);
    EXPECT_EQ(item->x, c.x);
    EXPECT_EQ(item->y, c.y);
    EXPECT_EQ(item->cx, c.cx);
    EXPECT_EQ(item->cy, c.cy);
  }
}

}  // namespace
