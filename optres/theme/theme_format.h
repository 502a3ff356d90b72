// The theme file's format: its elements, the attributes the loader reads of
// each and how their texts are read. The loader reads by these names, `vantalo
// theme check` knows a file by them and `vantalo theme reference` prints them
// as the format's reference, so that the three cannot disagree. Element and
// attribute names match exactly (letter case counts); keywords do not.
#pragma once
#include <cstdint>
#include <span>

// The keyword table an attribute's value is looked up in (theme_keywords.h);
// None for a number (decimal, a colour hexadecimal) or a name.
enum class ThemeKeywords { None, Class, Type, Action, Align, VAlign, Format };

struct ThemeAttribute {
  const char* name;
  ThemeKeywords keywords;
  const char* unit;      // what the value counts or names; null for a keyword
  const char* fallback;  // what a missing, empty or 0 value gives
  const char* meaning;
};

struct ThemeElement {
  const char* name;
  std::span<const ThemeAttribute* const> attributes;
  std::span<const ThemeElement* const> children;  // the child elements the loader walks
  const char* meaning;
};

// The unit of a theme's numbers: pixels of a 240-wide screen, doubled on a
// larger one; a vga theme's numbers are screen pixels.
inline constexpr const char* kThemeUnits = "theme units";
inline constexpr const char* kOnWhenNonzero = "on when not 0";

// Default height of a row's first view, in a theme without and with "vga".
inline constexpr int32_t kDefaultViewHeight = 16;
inline constexpr int32_t kVgaDefaultViewHeight = 32;
inline constexpr const char16_t* kDefaultImageSource = u"default";

// ---- attributes, by element ------------------------------------------------------------
// Each is {name, keywords, unit, fallback, meaning}; the last three are
// the reference's words (Markdown).
inline constexpr ThemeAttribute kWindowImageSource{
    "imagesrc", ThemeKeywords::None, "folder name", "`default`",
    "the folder beside the theme file that holds its bitmaps (at most 511 characters)"};
inline constexpr ThemeAttribute kWindowVga{
    "vga", ThemeKeywords::None, kOnWhenNonzero, "0",
    "makes a vga theme: its numbers are screen pixels, not doubled on a 480-wide screen and not halved on a "
    "240-wide one, and its left icon column is 56 wide instead of 28"};

inline constexpr ThemeAttribute kViewHeight{
    "height", ThemeKeywords::None, kThemeUnits,
    "16 (32 in a vga theme) for a row's first view; the first view's height for the others",
    "the view's height; a row takes the height of its first view"};

inline constexpr ThemeAttribute kItemClass{"class", ThemeKeywords::Class, nullptr,
                                           "none: an `<Item>` without a class is dropped",
                                           "what the item shows; it gives every default below"};
inline constexpr ThemeAttribute kItemType{"type", ThemeKeywords::Type, nullptr, "the class's", "how the item is drawn"};
inline constexpr ThemeAttribute kItemOnTap{"ontap", ThemeKeywords::Action, nullptr, "the class's",
                                           "what a tap on the item does"};
inline constexpr ThemeAttribute kItemOnHold{"onhold", ThemeKeywords::Action, nullptr, "the class's",
                                            "what a tap and hold does"};

inline constexpr ThemeAttribute kImageSource{"src", ThemeKeywords::None, "file name", "the class's icon file",
                                             "the bitmap (BMP) in the image folder"};
inline constexpr ThemeAttribute kImageVga{
    "vga", ThemeKeywords::None, kOnWhenNonzero, "0",
    "the bitmap is drawn at vga size: halved on a 240-wide screen (else doubled on a 480-wide one)"};
inline constexpr ThemeAttribute kImageTransparent{"transparent", ThemeKeywords::None, "hexadecimal 0x00BBGGRR",
                                                  "the class's", "the colour of the bitmap that is drawn transparent"};
inline constexpr ThemeAttribute kImageLeft{"left", ThemeKeywords::None, kThemeUnits, "0",
                                           "the icon's offset from the item's start"};
inline constexpr ThemeAttribute kImageTop{"top", ThemeKeywords::None, kThemeUnits, "0: the icon is centred in the view",
                                          "the icon's offset from the view's top"};

inline constexpr ThemeAttribute kLabelAlign{"align", ThemeKeywords::Align, nullptr, "the class's",
                                            "horizontal alignment of the text"};
inline constexpr ThemeAttribute kLabelVAlign{"valign", ThemeKeywords::VAlign, nullptr, "`middle`",
                                             "vertical alignment of the text"};
inline constexpr ThemeAttribute kLabelFormat{"format", ThemeKeywords::Format, nullptr, "a single line",
                                             "word-wrapped text instead of a single line"};
inline constexpr ThemeAttribute kLabelLeft{"left", ThemeKeywords::None, kThemeUnits, "the class's",
                                           "the text's offset from the item's start, after its icon"};
inline constexpr ThemeAttribute kLabelTop{"top", ThemeKeywords::None, kThemeUnits, "0",
                                          "the text's offset from the view's top"};
inline constexpr ThemeAttribute kLabelWidth{"width", ThemeKeywords::None, kThemeUnits, "the class's",
                                            "the text's width; the next item starts where it ends"};
inline constexpr ThemeAttribute kLabelSmallFont{"toggleSmallFont", ThemeKeywords::None, kOnWhenNonzero, "the class's",
                                                "marks the text for the host's small font"};
inline constexpr ThemeAttribute kLabelBoldFont{"toggleBoldFont", ThemeKeywords::None, kOnWhenNonzero, "the class's",
                                               "marks the text for the host's bold font"};

// ---- elements, innermost first ------------------------------------------------------

inline constexpr const ThemeAttribute* kImageAttributes[] = {&kImageSource, &kImageVga, &kImageTransparent, &kImageLeft,
                                                             &kImageTop};
inline constexpr ThemeElement kImageElement{
    "image",
    kImageAttributes,
    {},
    "the item's icon (its first `<image>`); a `battery_ac_icons` item reads a second one, the battery icon "
    "(`src`, default `Icon_Battery.bmp`, and `vga`)"};

inline constexpr const ThemeAttribute* kLabelAttributes[] = {&kLabelAlign,     &kLabelVAlign,  &kLabelFormat,
                                                             &kLabelLeft,      &kLabelTop,     &kLabelWidth,
                                                             &kLabelSmallFont, &kLabelBoldFont};
inline constexpr ThemeElement kLabelElement{
    "label", kLabelAttributes, {}, "the item's value text (its first `<label>`)"};

inline constexpr const ThemeAttribute* kItemAttributes[] = {&kItemClass, &kItemType, &kItemOnTap, &kItemOnHold};
inline constexpr const ThemeElement* kItemChildren[] = {&kImageElement, &kLabelElement};
inline constexpr ThemeElement kItemElement{"Item", kItemAttributes, kItemChildren,
                                           "one item of the view: an icon, a value text or both, left to right"};

inline constexpr const ThemeAttribute* kViewAttributes[] = {&kViewHeight};
inline constexpr const ThemeElement* kViewChildren[] = {&kItemElement};
inline constexpr ThemeElement kViewElement{
    "View", kViewAttributes, kViewChildren,
    "one of the row's views, of which one is shown at a time; the first is view 0"};

inline constexpr const ThemeElement* kRowChildren[] = {&kViewElement};
inline constexpr ThemeElement kRowElement{"Row", {}, kRowChildren, "one row of the Today item, top to bottom"};

inline constexpr const ThemeAttribute* kWindowAttributes[] = {&kWindowImageSource, &kWindowVga};
inline constexpr const ThemeElement* kWindowChildren[] = {&kRowElement};
inline constexpr ThemeElement kWindowElement{"Window", kWindowAttributes, kWindowChildren,
                                             "the root element: the Today item"};

// Every element, root first.
inline constexpr const ThemeElement* kThemeElements[] = {&kWindowElement, &kRowElement,   &kViewElement,
                                                         &kItemElement,   &kImageElement, &kLabelElement};
