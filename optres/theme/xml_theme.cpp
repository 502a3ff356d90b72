#include "theme/xml_theme.h"

#include <array>
#include <bit>
#include <cstring>
#include <type_traits>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "theme/default_theme.h"
#include "theme/display_scale.h"
#include "theme/theme_bitmaps.h"
#include "theme/theme_file_scan.h"
#include "theme/theme_keywords.h"
#include "theme/theme_state.h"
#include "vt/windows.h"

namespace {

// ---- elements and attributes --------------------------------------------------
//
// A theme of thousands of items is read through a few calls per node: each
// element's attributes are gathered in one walk, and names are compared here
// rather than by a lookup per name.

// The document is parsed in place from a buffer with this many zero bytes
// after its end, so every name in it is followed by at least as many readable
// bytes: a name is then compared a word at a time without finding its end.
constexpr size_t kNamePadding = 32;

// An element or attribute name the loader looks for, with its terminator.
// XML names are case-sensitive. A name from the document that passes the first
// letter is no empty name (pugixml's own empty text is the only name outside
// the buffer), so the words read after it lie within the name and the padding.
template <size_t N>
struct Name {
  static_assert(N >= 2 && N <= kNamePadding, "a name of at least one letter that fits the padding");
  constexpr Name(const char (&text)[N]) {
    for (size_t i = 0; i < N; ++i) chars[i] = text[i];
  }
  bool Matches(const char* name) const { return name[0] == chars[0] && MatchesAfterFirst(name); }
  // The name's first letter is known to match.
  bool MatchesAfterFirst(const char* name) const {
    size_t i = 1;
#pragma GCC unroll 8
    for (; i + 4 <= N; i += 4) {
      uint32_t have, want;
      std::memcpy(&have, name + i, 4);
      std::memcpy(&want, chars + i, 4);
      if (have != want) return false;
    }
#pragma GCC unroll 4
    for (; i < N; ++i)
      if (name[i] != chars[i]) return false;
    return true;
  }
  char chars[N];
};

// Whether a pugixml node or attribute handle is the null one. A handle is the
// one pointer its class declares, null for none; reading it here spares a call
// into the library for the end of every list.
template <class Handle>
bool IsNull(const Handle& handle) {
  static_assert(sizeof(Handle) == sizeof(void*) && std::is_trivially_copyable_v<Handle>);
  return std::bit_cast<uintptr_t>(handle) == 0;
}

// Moves node on to the first element called name from node itself on; false
// when there is none. Only elements have names.
template <Name name>
bool SeekElement(pugi::xml_node& node) {
  for (; !IsNull(node); node = node.next_sibling())
    if (name.Matches(node.name())) return true;
  return false;
}

template <Name name, typename F>
void ForEachChild(pugi::xml_node parent, F&& visit) {
  for (pugi::xml_node child = parent.first_child(); SeekElement<name>(child); child = child.next_sibling())
    visit(child);
}

// The texts of an element's attributes of the given names, found in one walk
// over them; each name takes its first attribute, and a missing or empty one
// is null.
template <Name... names>
class Attrs {
 public:
  static constexpr size_t kCount = sizeof...(names);
  static_assert(kCount < 32);

  explicit Attrs(pugi::xml_node element) {
    uint32_t wanted = (1u << kCount) - 1;
    for (pugi::xml_attribute a = element.first_attribute(); wanted != 0 && !IsNull(a); a = a.next_attribute())
      Take(a, a.name(), wanted, std::make_index_sequence<kCount>{});
  }
  const char* operator[](size_t i) const { return text_[i]; }

 private:
  template <size_t... I>
  void Take(pugi::xml_attribute a, const char* name, uint32_t& wanted, std::index_sequence<I...>) {
    // The first of the names that is still wanted and matches takes the value.
    // The first letters are compared first: one character against constants,
    // which the compiler turns into a single dispatch.
    const char first = name[0];
    (void)(((first == names.chars[0]) && (wanted >> I & 1) && names.MatchesAfterFirst(name) &&
            Keep(a, I, wanted)) ||
           ...);
  }
  bool Keep(pugi::xml_attribute a, size_t i, uint32_t& wanted) {
    const char* value = a.value();
    text_[i] = *value ? value : nullptr;
    wanted &= ~(1u << i);
    return true;
  }
  std::array<const char*, kCount> text_{};
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Decimal with leading blanks and a sign, up to the first non-digit; a number
// too large for 32 bits saturates. Missing, not a number, or 0: the default.
int32_t ParseAttrInt(const char* text, int32_t fallback) {
  while (IsBlank(*text)) ++text;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  // Counted as a magnitude up to INT32_MAX + 1, where it stays; nine digits
  // cannot get there, so only a longer number is checked digit by digit.
  constexpr uint32_t kLimit = uint32_t{INT32_MAX} + 1;
  uint32_t magnitude = 0;
  int digits = 0;
  for (uint32_t digit; digits < 9 && (digit = static_cast<uint32_t>(*text - '0')) <= 9; ++text, ++digits)
    magnitude = magnitude * 10 + digit;
  if (digits == 9) {
    for (uint32_t digit; (digit = static_cast<uint32_t>(*text - '0')) <= 9; ++text)
      magnitude = magnitude > (kLimit - digit) / 10 ? kLimit : magnitude * 10 + digit;
  }
  if (magnitude == 0) return fallback;
  if (negative) return static_cast<int32_t>(0u - magnitude);
  return magnitude >= kLimit ? INT32_MAX : static_cast<int32_t>(magnitude);
}

// Most attributes are left out, and most numbers given have one or two digits:
// both are decided without a call.
inline int32_t ReadAttrInt(const char* text, int32_t fallback) {
  if (!text) return fallback;
  const uint32_t first = static_cast<uint32_t>(text[0] - '0');
  if (first <= 9) {
    int32_t value = -1;
    if (text[1] == '\0') {
      value = static_cast<int32_t>(first);
    } else if (const uint32_t second = static_cast<uint32_t>(text[1] - '0'); second <= 9 && text[2] == '\0') {
      value = static_cast<int32_t>(first * 10 + second);
    }
    if (value >= 0) return value == 0 ? fallback : value;
  }
  return ParseAttrInt(text, fallback);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hexadecimal with an optional 0x prefix; saturates at 0xFFFFFFFF.
uint32_t ReadAttrHex(const char* text, uint32_t fallback) {
  if (!text) return fallback;
  while (IsBlank(*text)) ++text;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
  uint64_t value = 0;
  for (int digit; (digit = HexDigit(*text)) >= 0; ++text)
    value = std::min<uint64_t>((value << 4) | static_cast<uint64_t>(digit), UINT32_MAX);
  return value == 0 ? fallback : static_cast<uint32_t>(value);
}

// UTF-8 attribute text as UTF-16; empty when it cannot be converted.
std::u16string Widen(std::string_view text) {
  if (text.empty() || text.size() > INT32_MAX) return {};
  const int size = static_cast<int>(text.size());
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

using ImageAttrs = Attrs<"src", "vga", "transparent", "left", "top">;
using SecondImageAttrs = Attrs<"src", "vga">;
using LabelAttrs = Attrs<"align", "valign", "format", "left", "top", "width", "toggleSmallFont", "toggleBoldFont">;

// The child elements of an Item the loader reads: its first "image" (and the
// "image" after it, which a battery_ac_icons item uses) and its first "label".
// Each node is valid only as far as the counts say; until then it holds the
// Item itself, copied without the library's constructor.
struct ItemChildren {
  explicit ItemChildren(pugi::xml_node item) : image(item), secondImage(item), label(item) {}
  pugi::xml_node image, secondImage, label;
  int images = 0;
  bool hasLabel = false;
};

void ReadItemChildren(pugi::xml_node element, ItemChildren& found) {
  for (pugi::xml_node child = element.first_child(); !IsNull(child); child = child.next_sibling()) {
    const char* name = child.name();
    if (Name("image").Matches(name)) {
      if (found.images == 0) found.image = child;
      else if (found.images == 1) found.secondImage = child;
      if (found.images < 2) ++found.images;
    } else if (Name("label").Matches(name)) {
      if (!found.hasLabel) found.label = child;
      found.hasLabel = true;
    }
  }
}

bool ParseItemImage(const ItemChildren& children, ThemeItem& item, ItemPlace& place, int32_t itemClass,
                    int32_t type) {
  const ClassDefaults& defaults = kClassDefaults[itemClass];
  item.kind = KindEmpty;
  COLORREF transparent = defaults.transparent;
  int32_t isVga = 0, left = 0, top = 0;
  const char* source = nullptr;
  const char* batterySource = nullptr;
  int32_t batteryIsVga = 0;
  if (children.images > 0) {
    enum { kSrc, kVga, kTransparent, kLeft, kTop };
    const ImageAttrs attrs(children.image);
    source = attrs[kSrc];
    isVga = ReadAttrInt(attrs[kVga], 0);
    transparent = ReadAttrHex(attrs[kTransparent], transparent);
    left = ReadAttrInt(attrs[kLeft], 0);
    if (left != 0) item.flags |= FlagLeftGiven;
    top = ReadAttrInt(attrs[kTop], 0);
    if (top != 0) item.flags |= FlagTopGiven;
    if (itemClass == ClassBatteryAcIcons && children.images > 1) {
      enum { kSecondSrc, kSecondVga };
      const SecondImageAttrs second(children.secondImage);
      batterySource = second[kSecondSrc];
      batteryIsVga = ReadAttrInt(second[kSecondVga], 0);
    }
  }

  HBITMAP* target = &item.bitmap;
  if (itemClass == ClassBatteryAcIcons && RegisteredThemeResources.acIconSlot)
    target = RegisteredThemeResources.acIconSlot;
  else if (itemClass == ClassMobileOperatorHomezone && RegisteredThemeResources.homeIconSlot)
    target = RegisteredThemeResources.homeIconSlot;

  // A class's own file name is used as it stands: no copy per item.
  const std::u16string givenName = source ? Widen(source) : std::u16string();
  const char16_t* fileName = source ? givenName.c_str() : defaults.imageFile;
  int32_t width = 0, height = 0;
  const FileNameLifetime lifetime = source ? FileNameLifetime::Call : FileNameLifetime::Program;
  bool loaded = fileName && *fileName && LoadThemeFolderBitmap(target, fileName, isVga, &width, &height, lifetime);
  bool success = false;
  if (loaded && width != 0 && height != 0) {
    item.kind = (type == KindLeftIcon || type == KindLeftIconValue || type == KindBattery || type == KindCpuUtil)
                    ? type
                    : KindIconValue;
    if (target != &item.bitmap) {
      item.bitmap = reinterpret_cast<HBITMAP>(target);
      item.flags |= FlagSharedBitmap;
    }
    item.transparentColor = transparent;
    item.iconWidth = width;
    item.iconHeight = height;
    // The bitmap is already doubled for the screen; the coordinates are doubled later by ScaleLayout.
    int32_t layoutWidth = width, layoutHeight = height;
    if (!ThemeIsVga && !DisplayScale.isLowResolution) {
      layoutWidth /= 2;
      layoutHeight /= 2;
    }
    item.iconLeft = (left == 0 && UsesLeftColumn(type)) ? 10 - layoutWidth / 2 : WrapAdd(place.x, left);
    item.iconTop = top != 0 ? WrapAdd(place.top, top) : WrapAdd(place.top, HalfOfDifference(place.height, layoutHeight));
    place.x = WrapAdd(place.x, layoutWidth);
    success = true;
  }

  if (itemClass == ClassBatteryAcIcons && RegisteredThemeResources.batteryIconSlot) {
    const std::u16string batteryFile =
        batterySource ? Widen(batterySource) : std::u16string(kClassDefaults[ClassBatteryIcon].imageFile);
    int32_t ignoredWidth = 0, ignoredHeight = 0;
    if (!batteryFile.empty())
      LoadThemeFolderBitmap(RegisteredThemeResources.batteryIconSlot, batteryFile.c_str(), batteryIsVga,
                            &ignoredWidth, &ignoredHeight);
  }
  return success;
}

void ParseItemLabel(const ItemChildren& children, ThemeItem& item, ItemPlace& place, int32_t itemClass) {
  const ClassDefaults& defaults = kClassDefaults[itemClass];
  int32_t left = defaults.labelLeft, width = defaults.labelWidth, top = 0;
  bool smallFont = defaults.smallFont, boldFont = defaults.boldFont;
  uint32_t align = defaults.align;
  uint32_t valign = kDtVCenter, lineMode = kDtSingleLine;
  if (children.hasLabel) {
    enum { kAlign, kValign, kFormat, kLeft, kTop, kWidth, kSmall, kBold };
    const LabelAttrs attrs(children.label);
    if (const char* text = attrs[kAlign]) {
      if (KeywordEquals(text, "left")) align = kDtLeft;
      else if (KeywordEquals(text, "right")) align = kDtRight;
      else if (KeywordEquals(text, "center")) align = kDtCenter;
    }
    if (const char* text = attrs[kValign]) {
      if (KeywordEquals(text, "top")) valign = kDtTop;
      else if (KeywordEquals(text, "bottom")) valign = kDtBottom;
    }
    if (const char* text = attrs[kFormat])
      if (KeywordEquals(text, "wordbreak")) lineMode = kDtWordBreak;
    left = ReadAttrInt(attrs[kLeft], defaults.labelLeft);
    if (left != 0) item.flags |= FlagLeftGiven;
    top = ReadAttrInt(attrs[kTop], 0);
    if (top != 0) item.flags |= FlagTopGiven;
    width = ReadAttrInt(attrs[kWidth], defaults.labelWidth);
    smallFont = ReadAttrInt(attrs[kSmall], smallFont ? 1 : 0) != 0;
    boldFont = ReadAttrInt(attrs[kBold], boldFont ? 1 : 0) != 0;
  }
  if (smallFont) item.flags |= FlagSmallFont;
  if (boldFont) item.flags |= FlagBoldFont;
  item.textFormat = align | valign | lineMode;
  if (item.kind == KindEmpty) item.kind = KindValue;
  item.labelTop = WrapAdd(place.top, top);
  item.labelBottom = WrapAdd(item.labelTop, place.height);
  item.labelLeft = WrapAdd(place.x, left);
  item.labelRight = WrapAdd(item.labelLeft, width);
  place.x = item.labelRight;
}

// Fills a zeroed record from an Item element; false when it yields no item.
bool ParseItem(pugi::xml_node element, ThemeItem& item, ItemPlace& place) {
  enum { kClass, kType, kTap, kHold };
  const Attrs<"class", "type", "ontap", "onhold"> attrs(element);
  if (!attrs[kClass]) return false;
  const int32_t itemClass = ClassCode(attrs[kClass]);
  const ClassDefaults& defaults = kClassDefaults[itemClass];
  const int32_t type = attrs[kType] ? TypeCode(attrs[kType]) : defaults.type;
  item.tapAction = attrs[kTap] ? ActionCode(attrs[kTap]) : defaults.tapAction;
  item.holdAction = attrs[kHold] ? ActionCode(attrs[kHold]) : defaults.holdAction;
  ItemChildren children(element);
  ReadItemChildren(element, children);

  // The left column is kept for the icon of a first "lefticon" or "lefticonvalue".
  if (place.x < IconColumnWidth && (place.index > 0 || !UsesLeftColumn(type))) place.x = IconColumnWidth;
  item.kind = type == KindLeftIcon ? KindLeftIcon : KindValue;
  constexpr uint32_t kTextOnlyClasses =
      1u << ClassUnknown | 1u << ClassMobileOperator | 1u << ClassCpuSpeed | 1u << ClassPowerDrain;
  static_assert(kItemClassCount <= 32);
  const bool textOnlyClass = (kTextOnlyClasses >> itemClass & 1) != 0;
  bool imageLoaded = false;
  if (!(textOnlyClass && type == KindValue)) imageLoaded = ParseItemImage(children, item, place, itemClass, type);

  bool yielded = imageLoaded;
  if (type != KindLeftIcon) {
    if (place.x < IconColumnWidth && type == KindLeftIconValue) place.x = IconColumnWidth;
    ParseItemLabel(children, item, place, itemClass);
    yielded = true;
  }
  if (!yielded) return false;
  item.itemClass = itemClass;
  if (itemClass == ClassMobileOperatorHomezone) {
    // Always a value text whose text begins just after the start of its optional icon.
    item.kind = KindValue;
    item.labelLeft = WrapAdd(item.iconLeft, 4 * DisplayScale.scaleX);
  }
  return true;
}

// ---- the document -------------------------------------------------------------

// A theme file's bytes, followed by kNamePadding zero bytes that are not part
// of the document.
struct ThemeFileBytes {
  std::unique_ptr<uint8_t[]> storage;
  size_t size = 0;
  std::span<uint8_t> Document() const { return {storage.get(), size}; }
};

// Reads a theme file whole through the device's file API, refusing one larger
// than kMaxThemeFileBytes before anything is allocated for it. The document's
// bytes are not zeroed first: the read fills every one of them.
bool ReadThemeFile(const WCHAR* path, ThemeFileBytes& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE || !file) return false;
  DWORD high = 0;
  const DWORD size = GetFileSize(file, &high);
  bool ok = size != INVALID_FILE_SIZE && high == 0 && size <= kMaxThemeFileBytes;
  if (ok) {
    bytes.storage = std::make_unique_for_overwrite<uint8_t[]>(size + kNamePadding);
    bytes.size = size;
    std::memset(bytes.storage.get() + size, 0, kNamePadding);
    DWORD done = 0;
    while (ok && done < size) {
      DWORD got = 0;
      ok = ReadFile(file, bytes.storage.get() + done, size - done, &got, nullptr) && got > 0;
      done += got;
    }
  }
  CloseHandle(file);
  return ok;
}

// The theme file's path from ThemeFile; sets ThemeFolder to its folder.
void ChooseThemePath(WCHAR (&path)[kThemeFileChars]) {
  SetStateText(ThemeFolder, kThemeFolderChars, kDefaultThemeFolder,
               std::char_traits<char16_t>::length(kDefaultThemeFolder));
  WCHAR value[kThemeFileChars];
  // A value that does not fit the buffer is unreadable, never a shortened path.
  const bool readable = SUCCEEDED(RegistryGetString(HKEY_LOCAL_MACHINE, kTodayItemKey, u"ThemeFile", value,
                                                    kThemeFileChars)) &&
                        std::char_traits<char16_t>::find(value, kThemeFileChars, u'\0') != nullptr;
  if (!readable) {
    StringCchCopyW(path, kThemeFileChars, kDefaultThemeFile);
    return;
  }
  StringCchCopyW(path, kThemeFileChars, value);
  const size_t length = std::char_traits<char16_t>::length(value);
  for (size_t i = length; i-- > 1;) {
    if (value[i] == u'\\') {
      SetStateText(ThemeFolder, kThemeFolderChars, value, i);
      break;
    }
  }
}

ThemeLayout* BuildFromWindow(pugi::xml_node window) {
  SetStateText(ThemeImageSource, kThemeImageSourceChars, u"default", 7);
  enum { kImageSource, kVga };
  const Attrs<"imagesrc", "vga"> attrs(window);
  if (const char* imageSource = attrs[kImageSource]) {
    // One longer than the buffer counts as absent: cut, it would name another folder.
    const std::u16string wide = Widen(imageSource);
    if (!wide.empty()) SetStateText(ThemeImageSource, kThemeImageSourceChars, wide.data(), wide.size());
  }
  ThemeIsVga = ReadAttrInt(attrs[kVga], 0);
  IconColumnWidth = ThemeIsVga ? kVgaIconColumnWidth : kIconColumnWidth;

  // One walk finds the elements, the second builds from what it found.
  struct ViewElement {
    pugi::xml_node node;
    uint32_t itemCount;
  };
  std::vector<uint32_t> viewsPerRow;
  std::vector<ViewElement> views;
  std::vector<pugi::xml_node> items;
  ForEachChild<"Row">(window, [&](pugi::xml_node row) {
    const size_t firstView = views.size();
    ForEachChild<"View">(row, [&](pugi::xml_node view) {
      const size_t firstItem = items.size();
      ForEachChild<"Item">(view, [&](pugi::xml_node item) { items.push_back(item); });
      views.push_back({view, static_cast<uint32_t>(items.size() - firstItem)});
    });
    viewsPerRow.push_back(static_cast<uint32_t>(views.size() - firstView));
  });
  const uint64_t bytes = LayoutBytesFor(viewsPerRow.size(), views.size(), items.size());
  if (bytes > INT32_MAX) return nullptr;
  auto* layout = static_cast<ThemeLayout*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes));
  if (!layout) return nullptr;
  LayoutBlockSize = static_cast<int32_t>(bytes);
  layout->rowCount = static_cast<int32_t>(viewsPerRow.size());

  ThemeBitmapCache icons;  // items share a few icon files
  ThemeRow* row = LayoutRows(layout);
  ThemeView* viewCursor = reinterpret_cast<ThemeView*>(row + viewsPerRow.size());
  ThemeItem* itemCursor = reinterpret_cast<ThemeItem*>(viewCursor + views.size());
  const ViewElement* viewElement = views.data();
  const pugi::xml_node* itemElement = items.data();
  int32_t y = 0;
  for (const uint32_t viewCount : viewsPerRow) {
    row->visible = 1;
    row->views = viewCursor;
    int32_t rowHeight = ThemeIsVga ? 32 : 16;
    for (uint32_t j = 0; j < viewCount; ++j, ++viewElement) {
      ThemeView& view = *viewCursor;
      view.viewTop = y;
      view.viewHeight = ReadAttrInt(Attrs<"height">(viewElement->node)[0], rowHeight);
      view.viewBottom = WrapAdd(y, view.viewHeight);
      view.items = itemCursor;
      if (j == 0) rowHeight = view.viewHeight;
      ItemPlace place{0, view.viewTop, view.viewHeight, 0};
      for (uint32_t k = 0; k < viewElement->itemCount; ++k, ++itemElement) {
        if (ParseItem(*itemElement, *itemCursor, place)) {
          ++itemCursor;
          ++view.itemCount;
        } else {
          *itemCursor = ThemeItem{};  // a dropped item leaves no trace
        }
        ++place.index;
      }
      ++viewCursor;
    }
    row->viewCount = static_cast<int32_t>(viewCount);
    ++row;
    y = WrapAdd(y, rowHeight);
  }
  if (!DisplayScale.isLowResolution && !ThemeIsVga) ScaleLayout(layout);
  return layout;
}

ThemeLayout* LoadXmlThemeUnguarded() {
  WCHAR path[kThemeFileChars];
  ChooseThemePath(path);
  ThemeFileBytes bytes;
  if (!ReadThemeFile(path, bytes)) return nullptr;
  const std::span<uint8_t> text = bytes.Document();
  if (!ScanThemeDocument(text)) return nullptr;
  pugi::xml_document document;
  // Only UTF-8 is taken (the scan has refused anything else); nothing of a DTD is read.
  if (!document.load_buffer_inplace(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8))
    return nullptr;
  pugi::xml_node window = document.first_child();
  if (!SeekElement<"Window">(window)) return nullptr;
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

void LoadTheme(ThemeLayout** layoutVar, int32_t* layoutBytes) {
  ThemeLayout* layout = LoadXmlTheme();
  if (!layout) layout = BuildDefaultTheme();
  if (layout) {
    if (*layoutVar) HeapFree(GetProcessHeap(), 0, *layoutVar);
    *layoutVar = layout;
  }
  *layoutBytes = LayoutBlockSize;
}
