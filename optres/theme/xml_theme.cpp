/*
 * Turns an XML theme file into one heap block of rows, views and items, with the built-in default
 * layout as the fallback. The path comes from the registry; the file is read whole, checked,
 * parsed by pugixml and then walked twice, once to count and once to fill. ItemPlace carries the
 * running x from item to item within a view, so items must be parsed in document order.
 * ThemeFolder, ThemeImageSource, ThemeIsVga and IconColumnWidth are set before the first item,
 * because loading bitmaps and placing items rest on them.
 */
#include "theme/xml_theme.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "options/settings_schema.h"
#include "theme/default_theme.h"
#include "theme/display_scale.h"
#include "theme/theme_bitmaps.h"
#include "theme/theme_format.h"
#include "theme/theme_keywords.h"
#include "theme/theme_state.h"
#include "theme/theme_xml_check.h"
#include "vantalo/today_item.h"
#include "vt/windows.h"

namespace {

// ---- attribute reading -------------------------------------------------------

// The attribute's value, or null when it is missing or empty.
const char* ReadAttrText(pugi::xml_node element, const char* name) {
  // pugixml gives an empty string for a missing attribute, so one test covers both cases. The
  // pointer leads into the document's text and is good only while the document lives.
  const char* value = element.attribute(name).value();
  return *value ? value : nullptr;
}

constexpr std::string_view kBlanks = " \t\r\n";

// Decimal with leading blanks and a sign, up to the first non-digit; a number
// too large for 32 bits saturates. Missing, not a number, or 0: the default.
int32_t ReadAttrInt(pugi::xml_node element, const char* name, int32_t fallback) {
  const char* value = ReadAttrText(element, name);
  if (!value) return fallback;
  const std::string_view text(value);
  size_t p = text.find_first_not_of(kBlanks);
  if (p == std::string_view::npos) return fallback;
  bool negative = false;
  if (text[p] == '-' || text[p] == '+') negative = text[p++] == '-';
  // Unsigned, so that no second sign is taken.
  uint64_t magnitude = 0;
  // Stops at the first non-digit, so "12px" gives 12. For "+-5" the sign is already taken and an
  // unsigned number cannot start with '-', so the default is returned.
  const auto [end, error] = std::from_chars(text.data() + p, text.data() + text.size(), magnitude);
  if (error == std::errc::invalid_argument) return fallback;
  // from_chars leaves the number untouched on overflow, so the largest value is put in here for
  // the limits below to cut down.
  if (error == std::errc::result_out_of_range) magnitude = UINT64_MAX;
  if (magnitude == 0) return fallback;
  // The negative side reaches one further than the positive: 2147483648 is still negated exactly,
  // in 64 bits, and anything larger becomes INT32_MIN.
  if (negative) return magnitude > uint64_t{INT32_MAX} + 1 ? INT32_MIN : static_cast<int32_t>(-static_cast<int64_t>(magnitude));
  return magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
}

// Hexadecimal with leading blanks and an optional 0x prefix; saturates at
// 0xFFFFFFFF. Missing, not a number, or 0: the default.
uint32_t ReadAttrHex(pugi::xml_node element, const char* name, uint32_t fallback) {
  const char* value = ReadAttrText(element, name);
  if (!value) return fallback;
  std::string_view text(value);
  const size_t p = text.find_first_not_of(kBlanks);
  if (p == std::string_view::npos) return fallback;
  text.remove_prefix(p);
  // from_chars takes no 0x prefix: it would read the leading 0 of "0xFF" and stop at the x, which
  // would give the default. A bare "0x" leaves no digits and also gives the default.
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, 16);
  if (error == std::errc::invalid_argument) return fallback;
  if (error == std::errc::result_out_of_range || number > UINT32_MAX) number = UINT32_MAX;
  return number == 0 ? fallback : static_cast<uint32_t>(number);
}

// UTF-8 attribute text as UTF-16; empty when it cannot be converted.
std::u16string Widen(std::string_view text) {
  if (text.empty() || text.size() > INT32_MAX) return {};
  const int size = static_cast<int>(text.size());
  // The first call only measures and the second converts. The size is passed explicitly, so no
  // terminator is counted in the result.
  const int chars = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (chars <= 0) return {};
  std::u16string wide(static_cast<size_t>(chars), u'\0');
  if (MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), chars) != chars) return {};
  return wide;
}

// ---- items --------------------------------------------------------------------

struct ItemPlace {
  int32_t index;   // k: index of the Item among its view's Item elements
  int32_t top;     // y: the view's top
  int32_t height;  // h: the view's height
  int32_t x;       // running x of the view
};

bool UsesLeftColumn(int32_t type) { return type == KindLeftIcon || type == KindLeftIconValue; }

// Loads the item's bitmap and places it, moving place.x past it. Returns true only when a bitmap
// with a nonzero size was loaded; otherwise the kind stays KindEmpty and x stays where it was. An
// Item without an image element still tries its class's default file.
bool ParseItemImage(pugi::xml_node element, ThemeItem& item, ItemPlace& place, int32_t itemClass, int32_t type) {
  const ClassDefaults& defaults = kClassDefaults[itemClass];
  item.kind = KindEmpty;
  COLORREF transparent = defaults.transparent;
  int32_t isVga = 0, left = 0, top = 0;
  const char* source = nullptr;
  const char* batterySource = nullptr;
  int32_t batteryIsVga = 0;
  if (pugi::xml_node image = element.child(kImageElement.name)) {
    source = ReadAttrText(image, kImageSource.name);
    isVga = ReadAttrInt(image, kImageVga.name, 0);
    transparent = ReadAttrHex(image, kImageTransparent.name, transparent);
    left = ReadAttrInt(image, kImageLeft.name, 0);
    if (left != 0) item.flags |= FlagLeftGiven;
    top = ReadAttrInt(image, kImageTop.name, 0);
    if (top != 0) item.flags |= FlagTopGiven;
    if (itemClass == ClassBatteryAcIcons) {
      if (pugi::xml_node second = image.next_sibling(kImageElement.name)) {
        batterySource = ReadAttrText(second, kImageSource.name);
        batteryIsVga = ReadAttrInt(second, kImageVga.name, 0);
      }
    }
  }

  // The bitmap goes into the host's registered slot for these two classes, and into the item
  // itself when no slot is registered or the class is another.
  HBITMAP* target = &item.bitmap;
  if (itemClass == ClassBatteryAcIcons && gThemeResources.acIconSlot)
    target = gThemeResources.acIconSlot;
  else if (itemClass == ClassMobileOperatorHomezone && gThemeResources.homeIconSlot)
    target = gThemeResources.homeIconSlot;

  // A given source that cannot be converted leaves the name empty, so nothing is loaded; the class
  // default serves only a missing or empty source.
  const std::u16string fileName = source ? Widen(source) : std::u16string(defaults.imageFile);
  int32_t width = 0, height = 0;
  bool loaded = !fileName.empty() && LoadThemeFolderBitmap(target, fileName.c_str(), isVga, &width, &height);
  bool success = false;
  if (loaded && width != 0 && height != 0) {
    item.kind = (type == KindLeftIcon || type == KindLeftIconValue || type == KindBattery || type == KindCpuUtil)
                    ? type
                    : KindIconValue;
    // With a host slot, item.bitmap holds the address of the slot and not a bitmap handle.
    // FlagSharedBitmap tells the two apart, so code that uses the field must test the flag first.
    if (target != &item.bitmap) {
      item.bitmap = reinterpret_cast<HBITMAP>(target);
      item.flags |= FlagSharedBitmap;
    }
    item.transparentColor = transparent;
    item.iconWidth = width;
    item.iconHeight = height;
    // The bitmap is already doubled for the screen; the coordinates are doubled later by ScaleLayout.
    int32_t layoutWidth = width, layoutHeight = height;
    // Same condition as the ScaleLayout call in BuildFromWindow; the two must change together, or
    // icons and coordinates would be in different units.
    if (!ThemeIsVga && !DisplayScale.isLowResolution) {
      layoutWidth /= 2;
      layoutHeight /= 2;
    }
    // A left-column icon without an offset is centred on x = 10: a bitmap 32 wide, halved to 16,
    // starts at 10 - 8 = 2. Other icons start at the running x plus their offset.
    item.iconLeft = (left == 0 && UsesLeftColumn(type)) ? 10 - layoutWidth / 2 : WrapAdd(place.x, left);
    item.iconTop = top != 0 ? WrapAdd(place.top, top) : WrapAdd(place.top, HalfOfDifference(place.height, layoutHeight));
    // Only the width is added, not the left offset, so shifting an icon does not move what follows
    // it.
    place.x = WrapAdd(place.x, layoutWidth);
    success = true;
  }

  // The battery slot is filled from the second image, or from the default file of
  // ClassBatteryIcon. This happens even when the first image failed, and its outcome changes
  // neither the item's kind nor the returned value.
  if (itemClass == ClassBatteryAcIcons && gThemeResources.batteryIconSlot) {
    const std::u16string batteryFile =
        batterySource ? Widen(batterySource) : std::u16string(kClassDefaults[ClassBatteryIcon].imageFile);
    int32_t ignoredWidth = 0, ignoredHeight = 0;
    if (!batteryFile.empty())
      LoadThemeFolderBitmap(gThemeResources.batteryIconSlot, batteryFile.c_str(), batteryIsVga,
                            &ignoredWidth, &ignoredHeight);
  }
  return success;
}

// Starts from the class defaults and lets the label element override them one by one. An Item
// without a label element still gets a text box, built from the defaults alone.
void ParseItemLabel(pugi::xml_node element, ThemeItem& item, ItemPlace& place, int32_t itemClass) {
  const ClassDefaults& defaults = kClassDefaults[itemClass];
  int32_t left = defaults.labelLeft, width = defaults.labelWidth, top = 0;
  bool smallFont = defaults.smallFont, boldFont = defaults.boldFont;
  uint32_t align = defaults.align;
  uint32_t valign = kDtVCenter, lineMode = kDtSingleLine;
  if (pugi::xml_node label = element.child(kLabelElement.name)) {
    if (const char* text = ReadAttrText(label, kLabelAlign.name)) align = FormatCode(text, kAlignKeywords, align);
    if (const char* text = ReadAttrText(label, kLabelVAlign.name)) valign = FormatCode(text, kVAlignKeywords, valign);
    if (const char* text = ReadAttrText(label, kLabelFormat.name))
      lineMode = FormatCode(text, kFormatKeywords, lineMode);
    left = ReadAttrInt(label, kLabelLeft.name, defaults.labelLeft);
    if (left != 0) item.flags |= FlagLeftGiven;
    top = ReadAttrInt(label, kLabelTop.name, 0);
    if (top != 0) item.flags |= FlagTopGiven;
    width = ReadAttrInt(label, kLabelWidth.name, defaults.labelWidth);
    smallFont = ReadAttrInt(label, kLabelSmallFont.name, smallFont ? 1 : 0) != 0;
    boldFont = ReadAttrInt(label, kLabelBoldFont.name, boldFont ? 1 : 0) != 0;
  }
  if (smallFont) item.flags |= FlagSmallFont;
  if (boldFont) item.flags |= FlagBoldFont;
  item.textFormat = align | valign | lineMode;
  // ParseItemImage leaves KindEmpty when no bitmap was loaded; the item then lives on as plain
  // text.
  if (item.kind == KindEmpty) item.kind = KindValue;
  item.labelTop = WrapAdd(place.top, top);
  // The box keeps the view's full height, so a top offset shifts its bottom edge as well.
  item.labelBottom = WrapAdd(item.labelTop, place.height);
  item.labelLeft = WrapAdd(place.x, left);
  item.labelRight = WrapAdd(item.labelLeft, width);
  // The next item begins where this box ends: with x = 28, left 2 and width 100 the box runs from
  // 30 to 130, and x becomes 130.
  place.x = item.labelRight;
}

// Fills a zeroed record from an Item element; false when it yields no item.
bool ParseItem(pugi::xml_node element, ThemeItem& item, ItemPlace& place) {
  const char* classText = ReadAttrText(element, kItemClass.name);
  if (!classText) return false;
  // The code indexes kClassDefaults directly, here and in the two helpers, so each value ClassCode
  // can return needs an entry in that table.
  const int32_t itemClass = ClassCode(classText);
  const ClassDefaults& defaults = kClassDefaults[itemClass];
  const char* typeText = ReadAttrText(element, kItemType.name);
  const int32_t type = typeText ? TypeCode(typeText) : defaults.type;
  const char* tap = ReadAttrText(element, kItemOnTap.name);
  const char* hold = ReadAttrText(element, kItemOnHold.name);
  item.tapAction = tap ? ActionCode(tap) : defaults.tapAction;
  item.holdAction = hold ? ActionCode(hold) : defaults.holdAction;

  // The left column is kept for the icon of a first "lefticon" or "lefticonvalue".
  if (place.x < IconColumnWidth && (place.index > 0 || !UsesLeftColumn(type))) place.x = IconColumnWidth;
  item.kind = type == KindLeftIcon ? KindLeftIcon : KindValue;
  // These classes skip the image step when their type is plain text, so an image element in such
  // an item has no effect. Given another type, they do go through it.
  const bool textOnlyClass = itemClass == ClassUnknown || itemClass == ClassMobileOperator ||
                             itemClass == ClassCpuSpeed || itemClass == ClassPowerDrain;
  bool imageLoaded = false;
  if (!(textOnlyClass && type == KindValue)) imageLoaded = ParseItemImage(element, item, place, itemClass, type);

  bool yielded = imageLoaded;
  if (type != KindLeftIcon) {
    // The text of a "lefticonvalue" starts beyond the column even if its icon is narrower: after
    // an icon 16 wide, x goes from 16 to 28.
    if (place.x < IconColumnWidth && type == KindLeftIconValue) place.x = IconColumnWidth;
    ParseItemLabel(element, item, place, itemClass);
    yielded = true;
  }
  // Only a "lefticon" can fail here, when its bitmap did not load: it has no label to fall back
  // on.
  if (!yielded) return false;
  item.itemClass = itemClass;
  if (itemClass == ClassMobileOperatorHomezone) {
    // Always a value text whose text begins just after the start of its optional icon.
    item.kind = KindValue;
    // Only the left edge moves; labelRight and the running x stay as ParseItemLabel set them.
    // Without an icon, iconLeft is still 0 from the zeroed record.
    item.labelLeft = WrapAdd(item.iconLeft, 4 * DisplayScale.scaleX);
  }
  return true;
}

// ---- the document -------------------------------------------------------------

// Reads a theme file whole through the device's file API, refusing one larger
// than kMaxThemeFileBytes before anything is allocated for it.
bool ReadThemeFile(const WCHAR* path, std::vector<uint8_t>& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE || !file) return false;
  DWORD high = 0;
  const DWORD size = GetFileSize(file, &high);
  // A nonzero high part means 4 GB or more, which the low part alone would hide.
  bool ok = size != INVALID_FILE_SIZE && high == 0 && size <= kMaxThemeFileBytes;
  if (ok) {
    bytes.resize(size);
    DWORD done = 0;
    while (ok && done < size) {
      DWORD got = 0;
      // A read may return fewer bytes than asked, hence the loop. Zero bytes before the expected
      // size means that the file ended early, and counts as failure instead of looping forever.
      ok = ReadFile(file, bytes.data() + done, size - done, &got, nullptr) && got > 0;
      done += got;
    }
  }
  CloseHandle(file);
  return ok;
}

// The theme file's path from ThemeFile; sets ThemeFolder to its folder.
void ChooseThemePath(WCHAR (&path)[kThemeFileChars]) {
  // Stored first, so that the default folder stands when the registry value is unreadable or holds
  // no usable backslash.
  SetStateText(ThemeFolder, kThemeFolderChars, kDefaultThemeFolder,
               std::char_traits<char16_t>::length(kDefaultThemeFolder));
  WCHAR value[kThemeFileChars];
  // A value that does not fit the buffer is unreadable, never a shortened path.
  const bool readable = SUCCEEDED(RegistryGetString(HKEY_LOCAL_MACHINE, kTodayItemKey, SettingName::ThemeFile, value,
                                                    kThemeFileChars)) &&
                        std::char_traits<char16_t>::find(value, kThemeFileChars, u'\0') != nullptr;
  if (!readable) {
    StringCchCopyW(path, kThemeFileChars, kDefaultThemeFile);
    return;
  }
  StringCchCopyW(path, kThemeFileChars, value);
  const size_t length = std::char_traits<char16_t>::length(value);
  // Searches from the end down to index 1, so a backslash at index 0 never yields an empty folder.
  // For "\Themes\blue.xml" the last backslash is at 7, and the first 7 characters, "\Themes",
  // become the folder.
  for (size_t i = length; i-- > 1;) {
    if (value[i] == u'\\') {
      SetStateText(ThemeFolder, kThemeFolderChars, value, i);
      break;
    }
  }
}

// Visits direct children of that name in document order and passes over other elements. Counting
// and filling both use it, so they see the same elements.
template <typename F>
void ForEachChild(pugi::xml_node parent, const char* name, F&& visit) {
  for (pugi::xml_node child = parent.child(name); child; child = child.next_sibling(name)) visit(child);
}

// Builds the layout in two passes, since rows, views and items share a single block whose size
// must be known before any pointer into it is set.
ThemeLayout* BuildFromWindow(pugi::xml_node window) {
  SetStateText(ThemeImageSource, kThemeImageSourceChars, kDefaultImageSource,
               std::char_traits<char16_t>::length(kDefaultImageSource));
  if (const char* imageSource = ReadAttrText(window, kWindowImageSource.name)) {
    // One longer than the buffer counts as absent: cut, it would name another folder.
    const std::u16string wide = Widen(imageSource);
    if (!wide.empty()) SetStateText(ThemeImageSource, kThemeImageSourceChars, wide.data(), wide.size());
  }
  ThemeIsVga = ReadAttrInt(window, kWindowVga.name, 0);
  IconColumnWidth = ThemeIsVga ? kVgaIconColumnWidth : kIconColumnWidth;

  // Counted in 64 bits, so the size can be compared with the INT32_MAX limit before it is narrowed
  // for LayoutBlockSize.
  uint64_t rowTotal = 0, viewTotal = 0, itemTotal = 0;
  ForEachChild(window, kRowElement.name, [&](pugi::xml_node row) {
    ++rowTotal;
    ForEachChild(row, kViewElement.name, [&](pugi::xml_node view) {
      ++viewTotal;
      ForEachChild(view, kItemElement.name, [&](pugi::xml_node) { ++itemTotal; });
    });
  });
  const uint64_t bytes = LayoutBytesFor(rowTotal, viewTotal, itemTotal);
  if (bytes > INT32_MAX) return nullptr;
  // The zeroing matters: itemCount is only incremented, and item flags are only added to.
  auto* layout = static_cast<ThemeLayout*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes));
  if (!layout) return nullptr;
  LayoutBlockSize = static_cast<int32_t>(bytes);
  layout->rowCount = static_cast<int32_t>(rowTotal);

  ThemeBitmapCache icons;  // items share a few icon files
  ThemeRow* row = LayoutRows(layout);
  // The views follow directly after the last row and the items after the last view; the cursors
  // then run through the block in document order.
  ThemeView* viewCursor = reinterpret_cast<ThemeView*>(row + rowTotal);
  ThemeItem* itemCursor = reinterpret_cast<ThemeItem*>(viewCursor + viewTotal);
  int32_t y = 0;
  ForEachChild(window, kRowElement.name, [&](pugi::xml_node rowElement) {
    row->visible = 1;
    row->views = viewCursor;
    int32_t rowHeight = ThemeIsVga ? kVgaDefaultViewHeight : kDefaultViewHeight;
    int32_t j = 0;
    ForEachChild(rowElement, kViewElement.name, [&](pugi::xml_node viewElement) {
      ThemeView& view = *viewCursor;
      view.viewTop = y;
      view.viewHeight = ReadAttrInt(viewElement, kViewHeight.name, rowHeight);
      view.viewBottom = WrapAdd(y, view.viewHeight);
      view.items = itemCursor;
      // The first view sets the row's height, which is also the default for later views in that
      // row. If it is 30, a second view without a height gets 30, and the next row starts 30 lower
      // even if another view is taller.
      if (j == 0) rowHeight = view.viewHeight;
      ItemPlace place{0, view.viewTop, view.viewHeight, 0};
      ForEachChild(viewElement, kItemElement.name, [&](pugi::xml_node itemElement) {
        if (ParseItem(itemElement, *itemCursor, place)) {
          ++itemCursor;
          ++view.itemCount;
        } else {
          *itemCursor = ThemeItem{};  // a dropped item leaves no trace
        }
        // Dropped items count too, so an item after a dropped first one still starts beyond the
        // icon column. The item cursor does not advance for them, which keeps each view's items
        // contiguous and leaves spare records at the end of the block.
        ++place.index;
      });
      ++viewCursor;
      ++j;
    });
    row->viewCount = j;
    ++row;
    y = WrapAdd(y, rowHeight);
  });
  if (!DisplayScale.isLowResolution && !ThemeIsVga) ScaleLayout(layout);
  return layout;
}

ThemeLayout* LoadXmlThemeUnguarded() {
  WCHAR path[kThemeFileChars];
  ChooseThemePath(path);
  // Declared before the document so that it outlives it: pugixml parses in place, and its names
  // and values point into this buffer. It must not be resized once parsed.
  std::vector<uint8_t> bytes;
  if (!ReadThemeFile(path, bytes)) return nullptr;
  // The device's parser refuses a file that is not well-formed: so does this gate.
  if (!CheckThemeXml(bytes)) return nullptr;
  pugi::xml_document document;
  // The gate has taken only UTF-8 without a document type; pugixml builds the tree.
  if (!document.load_buffer_inplace(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8))
    return nullptr;
  pugi::xml_node window = document.document_element();
  if (std::string_view(window.name()) != kWindowElement.name) return nullptr;
  return BuildFromWindow(window);
}

}  // namespace

ThemeLayout* LoadXmlTheme() {
  try {
    return LoadXmlThemeUnguarded();
  } catch (...) {  // out of memory while reading: no theme from the file
    return nullptr;
  }
}

// Replaces the caller's layout only once a new one exists; if both builders fail, the old one
// stays. *layoutVar must be null or a block from the process heap on entry, because the old block
// is freed there.
void LoadTheme(ThemeLayout** layoutVar, int32_t* layoutBytes) {
  ThemeLayout* layout = LoadXmlTheme();
  if (!layout) layout = BuildDefaultTheme();
  if (layout) {
    if (*layoutVar) HeapFree(GetProcessHeap(), 0, *layoutVar);
    *layoutVar = layout;
  }
  *layoutBytes = LayoutBlockSize;
}
