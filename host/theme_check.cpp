// The checks of `vantalo theme check` (see cmd_theme_check.cpp): a theme
// file's bytes, its folder for the bitmaps, and one line per finding.
#include "theme_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <expat.h>
#include <pugixml.hpp>

#include "theme/theme_keywords.h"
#include "theme/theme_state.h"
#include "theme/theme_xml_check.h"
#include "vt/device.h"
#include "vt/draw_log.h"
#include "vt/windows.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Bitmap paths are built in a buffer of this many characters with the terminator.
constexpr size_t kBitmapPathChars = 1024;

// Elements the loader reads, with their attributes and the children it walks.
struct ElementRule {
  const char* name;
  std::vector<const char*> attributes;
  std::vector<const char*> children;
};
const ElementRule kRules[] = {
    // element  attributes                                                     children
    {"Window", {"imagesrc", "vga"}, {"Row"}},
    {"Row", {}, {"View"}},
    {"View", {"height"}, {"Item"}},
    {"Item", {"class", "type", "ontap", "onhold"}, {"image", "label"}},
    {"image", {"src", "vga", "transparent", "left", "top"}, {}},
    {"label",
     {"align", "valign", "format", "left", "top", "width", "toggleSmallFont", "toggleBoldFont"},
     {}},
};

const ElementRule* RuleOf(std::string_view name) {
  for (const ElementRule& rule : kRules)
    if (name == rule.name) return &rule;
  return nullptr;
}

const char* CaseMatch(std::string_view name, const std::vector<const char*>& known) {
  for (const char* candidate : known)
    if (KeywordEquals(name, candidate)) return candidate;
  return nullptr;
}

// Letters to change, insert or remove to turn a into b (case-blind), for "did you mean".
size_t Distance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      const bool same = KeywordEquals(a.substr(i - 1, 1), b.substr(j - 1, 1));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The keywords as a list, or the one that the text is a near miss of.
std::string KnownWords(std::string_view text, const std::vector<const char*>& words) {
  constexpr size_t kNearMiss = 3;
  constexpr size_t kLongestCompared = 64;
  const char* nearest = nullptr;
  size_t best = kNearMiss + 1;
  if (text.size() <= kLongestCompared)
    for (const char* w : words)
      if (size_t d = Distance(text, w); d < best) best = d, nearest = w;
  if (nearest) return "did you mean '" + std::string(nearest) + "'?";
  std::string list = "one of ";
  for (size_t i = 0; i < words.size(); ++i) list += std::string(i ? ", " : "") + words[i];
  return list;
}

// A text of the file as a finding shows it: on its one line (a control
// character, as a value may hold through a reference, shows as \xHH) and cut
// at a character boundary when long.
std::string Shown(std::string_view text) {
  constexpr size_t kShown = 60;
  size_t cut = std::min(text.size(), kShown);
  while (cut > 0 && cut < text.size() && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
  std::string shown;
  for (const char c : text.substr(0, cut)) {
    if (static_cast<uint8_t>(c) >= 0x20 && c != 0x7F) {
      shown += c;
      continue;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(static_cast<uint8_t>(c)));
    shown += escape;
  }
  if (cut < text.size()) shown += "...";
  return shown;
}

std::string Quoted(std::string_view text) { return "'" + Shown(text) + "'"; }

class Checker {
 public:
  Checker(std::string path, std::span<const uint8_t> bytes, std::ostream& out) : path_(std::move(path)), out_(out) {
    lineStarts_.push_back(0);
    for (size_t i = 0; i < bytes.size(); ++i)
      if (bytes[i] == '\n') lineStarts_.push_back(i + 1);
  }

  void Report(ptrdiff_t offset, bool error, const std::string& text) {
    const size_t at = offset < 0 ? 0 : static_cast<size_t>(offset);
    const auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), at);
    const size_t line = static_cast<size_t>(next - lineStarts_.begin());
    const size_t column = at - *(next - 1) + 1;
    out_ << path_ << ':' << line << ':' << column << ": " << (error ? "error" : "warning") << ": " << text
              << '\n';
    if (error) failed_ = true;
  }
  // An element's offset is that of its name: the line points at its '<'.
  void Warn(pugi::xml_node node, const std::string& text) { Report(node.offset_debug() - 1, false, text); }
  bool failed() const { return failed_; }

 private:
  std::string path_;
  std::ostream& out_;
  std::vector<size_t> lineStarts_;
  bool failed_ = false;
};

// ---- numbers as the loader reads them ------------------------------------------

enum class NumberText { Number, Zero, NotANumber };

// Decimal: leading blanks and a sign, then digits up to the first other character.
NumberText ClassifyInt(std::string_view text, int64_t& value) {
  size_t p = text.find_first_not_of(" \t\r\n");
  if (p == std::string_view::npos) return NumberText::NotANumber;
  bool negative = false;
  if (text[p] == '-' || text[p] == '+') negative = text[p++] == '-';
  if (p >= text.size() || text[p] < '0' || text[p] > '9') return NumberText::NotANumber;
  value = 0;
  for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p) value = std::min<int64_t>(value * 10 + (text[p] - '0'), INT32_MAX);
  if (negative) value = -value;
  return value == 0 ? NumberText::Zero : NumberText::Number;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

NumberText ClassifyHex(std::string_view text) {
  size_t p = text.find_first_not_of(" \t\r\n");
  if (p == std::string_view::npos) return NumberText::NotANumber;
  if (text.size() - p >= 2 && text[p] == '0' && (text[p + 1] == 'x' || text[p + 1] == 'X')) p += 2;
  if (p >= text.size() || !IsHexDigit(text[p])) return NumberText::NotANumber;
  bool zero = true;
  for (; p < text.size() && IsHexDigit(text[p]); ++p) zero = zero && text[p] == '0';
  return zero ? NumberText::Zero : NumberText::Number;
}

// ---- files, matched per name without regard to letter case ---------------------

std::optional<fs::path> FindEntry(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  if (name.empty() || name == ".") return folder;
  if (name == "..") return folder.parent_path();
  fs::path exact = folder / std::string(name);
  if (fs::exists(exact, ec)) return exact;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (KeywordEquals(it->path().filename().string(), name)) return it->path();
  return std::nullopt;
}

// A device-style relative path (backslashes) below folder, or none.
std::optional<fs::path> FindPath(const fs::path& folder, std::string_view relative) {
  fs::path at = folder;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = relative.size();
    std::optional<fs::path> next = FindEntry(at, relative.substr(start, end - start));
    if (!next) return std::nullopt;
    at = *next;
    start = end + 1;
  }
  return at;
}

bool ReadWhole(const fs::path& path, std::vector<uint8_t>& bytes, uint64_t limit) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  const uint64_t size = fs::file_size(path, ec);
  if (ec || size > limit) return false;
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return static_cast<bool>(in) || in.eof();
}

// ---- the walk ---------------------------------------------------------------------

struct ThemeContext {
  fs::path themeFolder;
  std::optional<fs::path> imageFolder;
  std::string imageFolderName;
  bool vga = false;
};

struct BitmapSize {
  int width = 0, height = 0;
};

class ThemeWalk {
 public:
  ThemeWalk(Checker& checker, ThemeContext context) : out_(checker), context_(std::move(context)) {}

  void Window(pugi::xml_node window) {
    Attributes(window);
    ForChildren(window, [&](pugi::xml_node row) { Row(row); });
  }

 private:
  Checker& out_;
  ThemeContext context_;

  // Unknown attributes and children, with a hint when only the letter case is wrong.
  void Attributes(pugi::xml_node element) {
    const ElementRule* rule = RuleOf(element.name());
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
      if (std::find_if(rule->attributes.begin(), rule->attributes.end(),
                       [&](const char* n) { return std::string_view(n) == a.name(); }) != rule->attributes.end())
        continue;
      std::string text = "<" + std::string(element.name()) + "> has no attribute " + Quoted(a.name()) + "; it is ignored";
      if (const char* match = CaseMatch(a.name(), rule->attributes))
        text += " (names are case-sensitive: did you mean " + Quoted(match) + "?)";
      out_.Warn(element, text);
    }
  }

  template <typename Visit>
  void ForChildren(pugi::xml_node element, Visit&& visit) {
    const ElementRule* rule = RuleOf(element.name());
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      const std::string_view name = child.name();
      const bool read = std::find_if(rule->children.begin(), rule->children.end(), [&](const char* n) {
                          return name == n;
                        }) != rule->children.end();
      if (read) {
        visit(child);
        continue;
      }
      std::string text = "<" + std::string(name) + "> inside <" + element.name() + "> is not read";
      if (const char* match = CaseMatch(name, rule->children))
        text += " (names are case-sensitive: did you mean <" + std::string(match) + ">?)";
      else if (RuleOf(name))
        text += "; it belongs elsewhere";
      else
        text += ": no theme element has this name";
      out_.Warn(child, text);
    }
  }

  // An integer attribute; the default is named when 0 or a non-number gives it.
  void Int(pugi::xml_node element, const char* name, const std::string& fallback) {
    pugi::xml_attribute a = element.attribute(name);
    if (!a) return;
    int64_t value = 0;
    switch (ClassifyInt(a.value(), value)) {
      case NumberText::Number: return;
      case NumberText::Zero:
        if (!fallback.empty() && fallback != "0")
          out_.Warn(element, std::string(name) + "=\"" + Shown(a.value()) + "\" cannot set 0: " + fallback + " is used");
        return;
      case NumberText::NotANumber:
        out_.Warn(element, std::string(name) + "=" + Quoted(a.value()) + " is not a number: " +
                               (fallback.empty() ? std::string("0") : fallback) + " is used");
        return;
    }
  }

  int ViewHeight(pugi::xml_node view, int rowDefault) {
    int64_t value = 0;
    pugi::xml_attribute a = view.attribute("height");
    if (a && ClassifyInt(a.value(), value) == NumberText::Number) {
      if (value < 0) out_.Warn(view, "height " + std::to_string(value) + " is negative: the rows below overlap this one");
      return static_cast<int>(value);
    }
    return rowDefault;
  }

  void Row(pugi::xml_node row) {
    Attributes(row);
    const int unit = context_.vga ? 32 : 16;
    int rowHeight = unit;
    bool first = true, any = false;
    ForChildren(row, [&](pugi::xml_node view) {
      any = true;
      Attributes(view);
      Int(view, "height", std::to_string(first ? unit : rowHeight) + (first ? " (the default)" : " (the first view's)"));
      const int height = ViewHeight(view, rowHeight);
      if (first) rowHeight = height;
      first = false;
      ForChildren(view, [&](pugi::xml_node item) { Item(item, height); });
    });
    if (!any)
      out_.Warn(row, "<Row> has no <View>: it shows nothing and still takes " + std::to_string(unit) + " pixels");
  }

  std::string ClassName(int32_t code) {
    const char* keyword = kClassDefaults[code].keyword;
    return keyword ? Quoted(keyword) : std::string("unrecognised");
  }

  void Keyword(pugi::xml_node element, const char* name, int32_t code, const char* const* table, int32_t count,
               const std::string& fallback) {
    pugi::xml_attribute a = element.attribute(name);
    if (!a || !*a.value() || code != 0) return;
    const std::vector<const char*> known(table + 1, table + count);
    out_.Warn(element, std::string(name) + "=" + Quoted(a.value()) + " matches no keyword (" +
                           KnownWords(a.value(), known) + "): " + fallback);
  }

  void Item(pugi::xml_node item, int viewHeight) {
    Attributes(item);
    pugi::xml_attribute classAttribute = item.attribute("class");
    if (!item.first_attribute() || !classAttribute || !*classAttribute.value()) {
      out_.Warn(item, "<Item> has no class: the item is dropped");
      ForChildren(item, [](pugi::xml_node) {});
      return;
    }
    const int32_t itemClass = ClassCode(classAttribute.value());
    if (itemClass == ClassUnknown) {
      std::vector<const char*> known;
      for (int32_t c = 0; c < kItemClassCount; ++c)
        if (kClassDefaults[c].keyword) known.push_back(kClassDefaults[c].keyword);
      out_.Warn(item, "class=" + Quoted(classAttribute.value()) + " matches no class (" +
                          KnownWords(classAttribute.value(), known) + "): the item shows an unrecognised value");
    }
    const ClassDefaults& defaults = kClassDefaults[itemClass];
    pugi::xml_attribute typeAttribute = item.attribute("type");
    int32_t type = defaults.type;
    if (typeAttribute && *typeAttribute.value()) type = TypeCode(typeAttribute.value());
    Keyword(item, "type", type, kTypeKeywords, static_cast<int32_t>(std::size(kTypeKeywords)),
            "the item is drawn as an icon with a value when its icon loads");
    const int32_t actionCount = static_cast<int32_t>(std::size(kActionKeywords));
    for (const char* action : {"ontap", "onhold"}) {
      pugi::xml_attribute a = item.attribute(action);
      if (a && *a.value()) Keyword(item, action, ActionCode(a.value()), kActionKeywords, actionCount, "no action");
    }

    int images = 0, labels = 0;
    bool iconLoads = false;
    const bool imageSkipped = (itemClass == ClassUnknown || itemClass == ClassMobileOperator ||
                               itemClass == ClassCpuSpeed || itemClass == ClassPowerDrain) &&
                              type == KindValue;
    pugi::xml_node firstImage;
    ForChildren(item, [&](pugi::xml_node child) {
      const bool isImage = std::string_view(child.name()) == "image";
      Attributes(child);
      if (isImage) {
        ++images;
        if (images == 1) firstImage = child;
        if (images > (itemClass == ClassBatteryAcIcons ? 2 : 1))
          out_.Warn(child, "only the first <image> of an item is read" +
                               std::string(itemClass == ClassBatteryAcIcons ? " (two for battery_ac_icons)" : "") +
                               ": this one is ignored");
        else if (imageSkipped && images == 1)
          out_.Warn(child, "the " + ClassName(itemClass) + " item of type 'value' loads no image: this <image> is ignored");
        else if (images == 2)
          SecondImage(child);
      } else {
        if (++labels > 1) out_.Warn(child, "only the first <label> of an item is read: this one is ignored");
        else if (type == KindLeftIcon) out_.Warn(child, "a 'lefticon' item has no text: this <label> is ignored");
        else Label(child, itemClass);
      }
    });
    if (!imageSkipped) iconLoads = Image(item, firstImage, itemClass, viewHeight);
    if (itemClass == ClassBatteryAcIcons && images < 2) CheckDefaultBattery(item);
    if (type == KindLeftIcon && !iconLoads && !imageSkipped)
      out_.Warn(item, "the 'lefticon' item is dropped: its icon does not load");
  }

  // The icon of the item (its first <image>, or the class's default file);
  // true when it loads.
  bool Image(pugi::xml_node item, pugi::xml_node image, int32_t itemClass, int viewHeight) {
    const ClassDefaults& defaults = kClassDefaults[itemClass];
    std::string file;
    bool given = false;
    int64_t top = 0;
    bool isVga = false;
    if (image) {
      Int(image, "vga", "");
      Int(image, "left", "");
      Int(image, "top", "");
      pugi::xml_attribute transparent = image.attribute("transparent");
      if (transparent && ClassifyHex(transparent.value()) != NumberText::Number)
        out_.Warn(image, "transparent=" + Quoted(transparent.value()) +
                             " is not a colour the loader takes (hexadecimal 0x00BBGGRR, not 0): the class's colour is used");
      pugi::xml_attribute src = image.attribute("src");
      if (src && *src.value()) {
        file = src.value();
        given = true;
      }
      int64_t vga = 0;
      pugi::xml_attribute vgaAttribute = image.attribute("vga");
      isVga = vgaAttribute && ClassifyInt(vgaAttribute.value(), vga) == NumberText::Number;
      pugi::xml_attribute topAttribute = image.attribute("top");
      if (topAttribute) ClassifyInt(topAttribute.value(), top);
    }
    if (!given) file = vt::ToUtf8(defaults.imageFile);
    if (!given && file == "ERROR") return false;  // the class has no icon of its own
    pugi::xml_node at = image ? image : item;
    BitmapSize size;
    if (!LoadBitmap(at, file, given, size)) return false;
    // Sizes in theme units: a VGA bitmap is half its pixels in a low-resolution
    // theme, a low-resolution one twice its pixels in a VGA theme.
    int height = size.height;
    if (isVga && !context_.vga) height /= 2;
    if (!isVga && context_.vga) height *= 2;
    if (height > viewHeight)
      out_.Warn(at, "icon " + Quoted(file) + " is " + std::to_string(height) + " high, taller than its " +
                        std::to_string(viewHeight) + "-pixel row: it overlaps the rows around it");
    else if (top > 0 && top + height > viewHeight)
      out_.Warn(at, "icon " + Quoted(file) + " at top " + std::to_string(top) + " reaches below its " +
                        std::to_string(viewHeight) + "-pixel row");
    return true;
  }

  void SecondImage(pugi::xml_node image) {
    Int(image, "vga", "");
    pugi::xml_attribute src = image.attribute("src");
    BitmapSize size;
    if (src && *src.value()) LoadBitmap(image, src.value(), true, size);
    else LoadBitmap(image, "Icon_Battery.bmp", false, size);
  }

  void CheckDefaultBattery(pugi::xml_node item) {
    BitmapSize size;
    LoadBitmap(item, "Icon_Battery.bmp", false, size);
  }

  bool LoadBitmap(pugi::xml_node at, const std::string& file, bool given, BitmapSize& size) {
    const std::string what = "icon " + Quoted(file) + (given ? "" : " (the class's default)");
    if (!context_.imageFolder) return false;  // reported once at <Window>
    const std::u16string devicePath =
        u"\\" + vt::FromUtf8(context_.imageFolderName) + u"\\" + vt::FromUtf8(file);
    if (context_.themeFolder.u16string().size() + devicePath.size() >= kBitmapPathChars) {
      out_.Warn(at, what + ": its path is longer than the " + std::to_string(kBitmapPathChars - 1) +
                        " characters a bitmap path may have: it does not load");
      return false;
    }
    std::optional<fs::path> path = FindPath(*context_.imageFolder, file);
    if (!path) {
      out_.Warn(at, what + " does not exist in the image folder " + Quoted(context_.imageFolderName) +
                        ": the item shows no icon");
      return false;
    }
    std::vector<uint8_t> bytes;
    HBITMAP bitmap = nullptr;
    // A bitmap that fills a theme's row is a few kilobytes; the device refuses
    // anything its loader cannot hold.
    constexpr uint64_t kLargestBitmapFile = uint64_t{256} << 20;
    if (ReadWhole(*path, bytes, kLargestBitmapFile)) bitmap = vt::DecodeBitmapBytes(bytes);
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) {
      if (bitmap) DeleteObject(bitmap);
      out_.Warn(at, what + " does not load: it is not a BMP file the device reads (a folder, another format, or damaged)");
      return false;
    }
    size.width = info.bmWidth;
    size.height = info.bmHeight;
    DeleteObject(bitmap);
    return true;
  }

  void Label(pugi::xml_node label, int32_t itemClass) {
    const ClassDefaults& defaults = kClassDefaults[itemClass];
    struct Choice {
      const char* attribute;
      std::vector<const char*> words;
      const char* fallback;
    };
    const Choice choices[] = {
        {"align", {"left", "right", "center"}, defaults.align == kDtRight ? "right" : "left"},
        {"valign", {"top", "bottom", "middle"}, "middle"},
        {"format", {"wordbreak"}, "a single line"},
    };
    for (const Choice& choice : choices) {
      pugi::xml_attribute a = label.attribute(choice.attribute);
      if (!a || !*a.value() || CaseMatch(a.value(), choice.words)) continue;
      out_.Warn(label, std::string(choice.attribute) + "=" + Quoted(a.value()) + " matches no keyword (" +
                           KnownWords(a.value(), choice.words) + "): " + choice.fallback + " is used");
    }
    Int(label, "left", std::to_string(defaults.labelLeft) + " (the class's)");
    Int(label, "top", "");
    Int(label, "width", std::to_string(defaults.labelWidth) + " (the class's)");
    Int(label, "toggleSmallFont", defaults.smallFont ? "on (the class's)" : "");
    Int(label, "toggleBoldFont", defaults.boldFont ? "on (the class's)" : "");
  }
};

// ---- the file as a whole -------------------------------------------------------------

// ---- the file's XML, in an author's words --------------------------------------------

bool FoldedEquals(std::span<const uint8_t> bytes, size_t at, std::string_view lower) {
  if (bytes.size() - std::min(at, bytes.size()) < lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i)
    if (std::tolower(bytes[at + i]) != lower[i]) return false;
  return true;
}

bool EndsBefore(std::span<const uint8_t> bytes, size_t at, std::string_view text) {
  return at >= text.size() && at <= bytes.size() &&
         std::equal(text.begin(), text.end(), bytes.begin() + static_cast<ptrdiff_t>(at - text.size()));
}

std::string Text(std::span<const uint8_t> bytes, size_t from, size_t to) {
  to = std::min(to, bytes.size());
  from = std::min(from, to);
  return std::string(reinterpret_cast<const char*>(bytes.data()) + from, to - from);
}

// The bytes from `at` up to the first that stops a name or a reference.
std::string WordAt(std::span<const uint8_t> bytes, size_t at) {
  size_t end = at;
  while (end < bytes.size() && end - at < 64 && !std::strchr(" \t\r\n=;<>\"'/", bytes[end])) ++end;
  return Text(bytes, at, end);
}

std::string CodePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

// The value of a pseudo-attribute of the XML declaration at the file's start.
std::string DeclarationValue(std::span<const uint8_t> bytes, std::string_view name) {
  const std::string head = Text(bytes, 0, 256);
  const size_t at = head.find(name);
  if (at == std::string::npos) return "";
  const size_t open = head.find_first_of("\"'", at);
  if (open == std::string::npos) return "";
  const size_t close = head.find(head[open], open + 1);
  return close == std::string::npos ? "" : head.substr(open + 1, close - open - 1);
}

constexpr const char* kBeforeRoot =
    "only the XML declaration, comments, processing instructions and blanks may come before the root element "
    "<Window>: remove this";
constexpr const char* kAfterRoot =
    "only comments, processing instructions and blanks may follow the end of the root element: remove this "
    "(a second root element, text, a reference or a CDATA section)";

// A fault as the author reads it, and the byte it begins at.
struct XmlFinding {
  size_t at;
  std::string text;
};

// What stands at `at` where Expat found no token it can take.
XmlFinding InvalidToken(std::span<const uint8_t> bytes, size_t at, ThemeXmlPlace place) {
  const Utf8Sequence here = Utf8SequenceAt(bytes, at);
  const char32_t c = here.length ? here.codePoint : 0;
  if (here.length && c < 0x20 && c != '\t' && c != '\n' && c != '\r')
    return {at, "the control character " + CodePointName(c) +
           " is not allowed in XML, not even as a character reference: remove it"};
  if (c == 0xFFFE || c == 0xFFFF) return {at, CodePointName(c) + " is not a character XML allows: remove it"};
  if (c == '>' && EndsBefore(bytes, at, "]]")) return {at - 2, "']]>' may not appear in text: write ']]&gt;'"};
  if (EndsBefore(bytes, at, "--"))
    return {at - 2, "'--' may not appear inside a comment, and a comment ends with '-->', not '--->': change its text"};
  // A reference that does not parse, from its '&'.
  for (size_t from = at; from > 0 && at - from < 64;) {
    const uint8_t b = bytes[--from];
    if (b == '&')
      return {from, Quoted(WordAt(bytes, from)) +
                        " is no reference: '&' starts one such as &amp; &lt; &gt; &quot; &apos; or &#233; and "
                        "&#xE9; (with a small x); write &amp; for a '&' of its own"};
    if (std::strchr(" \t\r\n;<>\"'", b)) break;
  }
  if (at >= 5 && EndsBefore(bytes, at - 3, "<?") && FoldedEquals(bytes, at - 3, "xml"))
    return {at - 5, "a processing instruction may not be named " + Quoted(Text(bytes, at - 3, at)) +
                        ": the XML declaration is written '<?xml' in lower case, at the very start of the file"};
  if (c == '<') {
    // In a value when a quote and then a tag's '<' come before any '>' back.
    bool quoted = false;
    for (size_t from = at; from-- > 0 && bytes[from] != '>';) {
      quoted = quoted || bytes[from] == '"' || bytes[from] == '\'';
      if (bytes[from] == '<') {
        if (quoted) return {at, "'<' is not allowed in an attribute value: write &lt;"};
        break;
      }
    }
  }
  if (place == ThemeXmlPlace::BeforeRoot) return {at, kBeforeRoot};
  if (place == ThemeXmlPlace::AfterRoot) return {at, kAfterRoot};
  if (c == '<') return {at, "'<' is not allowed here: write &lt; for a '<' of the text"};
  return {at, "XML does not allow this here (a name, '=', a quote or a '>' of a tag may be missing or wrong)"};
}

// Expat's own finding in an author's words.
std::string ExpatMessage(const ThemeXmlCheck& check, std::span<const uint8_t> bytes) {
  const size_t at = check.offset;
  switch (check.xmlError) {
    case XML_ERROR_NO_MEMORY: return "there is not enough memory to read the file";
    case XML_ERROR_SYNTAX:
      if (check.place == ThemeXmlPlace::BeforeRoot) return kBeforeRoot;
      if (check.place == ThemeXmlPlace::AfterRoot) return kAfterRoot;
      return "XML does not allow this markup here";
    case XML_ERROR_NO_ELEMENTS:
      if (check.openElements == 0) return "the file has no root element: a theme is one <Window> element";
      return "the file ends with " + std::to_string(check.openElements) +
             (check.openElements == 1 ? " element" : " elements") +
             " still open: an end tag such as </Window> is missing";
    case XML_ERROR_UNCLOSED_TOKEN:
      return "the tag, comment or other markup that starts here never ends: a '>' or a closing quote is missing";
    case XML_ERROR_PARTIAL_CHAR: return "the file ends inside a UTF-8 character";
    case XML_ERROR_TAG_MISMATCH:
      return "the end tag </" + WordAt(bytes, at) +
             "> does not match the element it closes: every element ends with its own name, innermost first";
    case XML_ERROR_DUPLICATE_ATTRIBUTE:
      return "the attribute " + Quoted(WordAt(bytes, at)) + " is given twice on this element: an attribute may appear "
             "only once";
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT: return kAfterRoot;
    case XML_ERROR_UNDEFINED_ENTITY:
      return "&" + WordAt(bytes, at + 1) + "; is not defined: XML knows only &amp; &lt; &gt; &quot; &apos; "
             "(write a character by its number, e.g. &#160; for &nbsp;)";
    case XML_ERROR_BAD_CHAR_REF:
      return Quoted(WordAt(bytes, at) + ";") + " names a character XML does not allow (such as &#0;, a control "
             "character, a surrogate, &#xFFFE; or a number past &#x10FFFF;)";
    case XML_ERROR_MISPLACED_XML_PI:
      return "the XML declaration must be the very first thing in the file, before any blank or comment, and no "
             "other processing instruction may be named 'xml'";
    case XML_ERROR_UNCLOSED_CDATA_SECTION: return "the CDATA section that starts here never ends: ']]>' is missing";
    case XML_ERROR_XML_DECL:
      return "the XML declaration is malformed: write <?xml version=\"1.0\" encoding=\"UTF-8\"?> (version first, then "
             "encoding, then standalone=\"yes\" or \"no\", in lower case, each after a blank and quoted alike)";
    default: break;
  }
  return std::string("the file is not well-formed XML here (") +
         XML_ErrorString(static_cast<XML_Error>(check.xmlError)) + ")";
}

std::string XmlCheckMessage(const ThemeXmlCheck& check, std::span<const uint8_t> bytes) {
  switch (check.status) {
    case ThemeXmlStatus::TooLarge:
      return "the file is more than the " + std::to_string(kMaxThemeFileBytes) + " bytes a theme may have";
    case ThemeXmlStatus::NotUtf8:
      return "the file is not UTF-8 text here (a NUL byte, an invalid byte sequence, or another encoding such as "
             "UTF-16): save it as UTF-8";
    case ThemeXmlStatus::Encoding:
      return "the XML declaration names the encoding " + Quoted(DeclarationValue(bytes, "encoding")) +
             ", but a theme is read as UTF-8 (only a file of plain ASCII may name another 8-bit encoding): save it "
             "as UTF-8 and declare encoding=\"UTF-8\" or no encoding";
    case ThemeXmlStatus::Version:
      return "the XML declaration names version " + Quoted(DeclarationValue(bytes, "version")) +
             ": a theme is XML 1.0, write version=\"1.0\"";
    case ThemeXmlStatus::TooDeep:
      return "elements are nested more than " + std::to_string(kMaxThemeDepth) +
             " levels deep here; a theme needs five (Window, Row, View, Item, image)";
    case ThemeXmlStatus::TooManyAttributes:
      return "this element has more than " + std::to_string(kMaxThemeAttributes) + " attributes";
    case ThemeXmlStatus::ValueTooLong:
      return "an attribute value of this element is longer than " + std::to_string(kMaxThemeAttributeBytes) +
             " bytes; no theme value needs more than a file name";
    case ThemeXmlStatus::Doctype:
      return "a DOCTYPE declaration: a theme may not have one (nothing of it would be read); remove it";
    case ThemeXmlStatus::NotWellFormed: return ExpatMessage(check, bytes);
    case ThemeXmlStatus::Ok: break;
  }
  return "the file cannot be read as a theme";
}

XmlFinding XmlCheckFinding(const ThemeXmlCheck& check, std::span<const uint8_t> bytes) {
  if (check.status == ThemeXmlStatus::NotWellFormed && check.xmlError == XML_ERROR_INVALID_TOKEN)
    return InvalidToken(bytes, check.offset, check.place);
  // An end tag that does not match is found at its name: the author's line points at its '<'.
  if (check.status == ThemeXmlStatus::NotWellFormed && check.xmlError == XML_ERROR_TAG_MISMATCH &&
      EndsBefore(bytes, check.offset, "</"))
    return {check.offset - 2, ExpatMessage(check, bytes)};
  return {check.offset, XmlCheckMessage(check, bytes)};
}

constexpr const char* kFallback = ": the device uses the built-in theme";

}  // namespace

bool ReadThemeBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes, uint64_t limit) {
  return ReadWhole(path, bytes, limit);
}

bool CheckThemeBytes(const std::string& label, std::span<const uint8_t> bytes, const std::filesystem::path& themeFolder,
                     std::ostream& out) {
  std::error_code ec;
  Checker checker(label, bytes, out);
  if (const ThemeXmlCheck check = CheckThemeXml(bytes); !check) {
    const XmlFinding finding = XmlCheckFinding(check, bytes);
    checker.Report(static_cast<ptrdiff_t>(finding.at), true, finding.text + kFallback);
    return false;
  }
  pugi::xml_document document;
  pugi::xml_parse_result parsed =
      document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    checker.Report(parsed.offset, true, std::string("XML error: ") + parsed.description() + kFallback);
    return false;
  }
  // The check has let one root element through.
  pugi::xml_node window = document.document_element();
  if (std::string_view(window.name()) != "Window") {
    checker.Report(window.offset_debug() - 1, true,
                   "the root element is <" + std::string(window.name()) + ">, not <Window>" + kFallback);
    return false;
  }

  ThemeContext context;
  context.themeFolder = themeFolder;
  int64_t vga = 0;
  pugi::xml_attribute vgaAttribute = window.attribute("vga");
  context.vga = vgaAttribute && ClassifyInt(vgaAttribute.value(), vga) == NumberText::Number;
  context.imageFolderName = "default";
  if (pugi::xml_attribute source = window.attribute("imagesrc"); source && *source.value()) {
    const std::u16string wide = vt::FromUtf8(source.value());
    if (wide.size() >= kThemeImageSourceChars)
      checker.Report(window.offset_debug() - 1, false,
                     "imagesrc is " + std::to_string(wide.size()) + " characters, more than the " +
                         std::to_string(kThemeImageSourceChars - 1) + " an image folder name may have: 'default' is used");
    else
      context.imageFolderName = source.value();
  }
  context.imageFolder = FindPath(context.themeFolder, context.imageFolderName);
  if (context.imageFolder && !fs::is_directory(*context.imageFolder, ec)) context.imageFolder.reset();
  if (!context.imageFolder)
    checker.Report(window.offset_debug() - 1, false,
                   "the image folder " + Quoted(context.imageFolderName) + " does not exist next to the theme file (in " +
                       context.themeFolder.string() + "): no icon loads");
  ThemeWalk walk(checker, context);
  walk.Window(window);
  return !checker.failed();
}

}  // namespace host
