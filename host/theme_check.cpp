// The checks of `vantalo theme check` (see cmd_theme_check.cpp): a theme
// file's bytes, its folder for the bitmaps, and one line per finding.
#include "theme_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "theme/theme_file_scan.h"
#include "theme/theme_keywords.h"
#include "theme/theme_state.h"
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
// Names here are compared with their exact letter case. Each element that the walk visits needs an
// entry, because Attributes and ForChildren use the rule they look up without a null test; a new
// child name therefore needs a rule of its own as well as a place in its parent's list.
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

// Returns the table's own spelling, so a message can show the right form. Attributes and
// ForChildren call it only after the exact comparison has failed, so a match there means that just
// the letter case differs.
const char* CaseMatch(std::string_view name, const std::vector<const char*>& known) {
  for (const char* candidate : known)
    if (KeywordEquals(name, candidate)) return candidate;
  return nullptr;
}

// Letters to change, insert or remove to turn a into b (case-blind), for "did you mean".
size_t Distance(std::string_view a, std::string_view b) {
  // One row of the edit-distance table is enough: before step i, row[j] is the cost of turning the
  // first i - 1 letters of a into the first j letters of b. With a empty, that cost is j
  // insertions.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    // The old row[j] is saved as the diagonal for the next column before it is lost. The three
    // candidates are a removal, an insertion, and a change that is free for equal letters; "rigt"
    // against "right" ends at 1, for the inserted h.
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
  // Starting at 4 lets only distances up to 3 win, and a tie keeps the earlier word. Short texts
  // reach that easily: "xyz" is 3 changes from "top", so it gets that hint. Text over 64 bytes
  // skips the comparison, whose cost grows with both lengths, and gets the full list.
  size_t best = kNearMiss + 1;
  if (text.size() <= kLongestCompared)
    for (const char* w : words)
      if (size_t d = Distance(text, w); d < best) best = d, nearest = w;
  if (nearest) return "did you mean '" + std::string(nearest) + "'?";
  std::string list = "one of ";
  for (size_t i = 0; i < words.size(); ++i) list += std::string(i ? ", " : "") + words[i];
  return list;
}

// Shows at most 60 bytes of text taken from the theme, so that a very long value cannot swamp its
// finding.
std::string Quoted(std::string_view text) {
  constexpr size_t kShown = 60;
  std::string shown(text.substr(0, kShown));
  if (text.size() > kShown) shown += "...";
  return "'" + shown + "'";
}

// Turns byte offsets into path:line:column findings and remembers whether one of them was an
// error. The bytes are needed only while the constructor runs, but the stream is held by reference
// and must outlive the checker.
class Checker {
 public:
  Checker(std::string path, std::span<const uint8_t> bytes, std::ostream& out) : path_(std::move(path)), out_(out) {
    // Offset 0 always starts a line, even in an empty file, so the search in Report has an entry
    // to step back to. For "ab\ncd" the starts are 0 and 3.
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
  // Text after the digits is ignored, so "12px" is 12, while "px12" is no number. When the result
  // is NotANumber the value is left as the caller set it, which is why callers start it at 0.
  size_t p = text.find_first_not_of(" \t\r\n");
  if (p == std::string_view::npos) return NumberText::NotANumber;
  bool negative = false;
  if (text[p] == '-' || text[p] == '+') negative = text[p++] == '-';
  if (p >= text.size() || text[p] < '0' || text[p] > '9') return NumberText::NotANumber;
  value = 0;
  // Holding the value at INT32_MAX after each digit keeps the 64-bit product from overflowing
  // however many digits follow: "99999999999" ends as 2147483647.
  for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p) value = std::min<int64_t>(value * 10 + (text[p] - '0'), INT32_MAX);
  if (negative) value = -value;
  return value == 0 ? NumberText::Zero : NumberText::Number;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

NumberText ClassifyHex(std::string_view text) {
  size_t p = text.find_first_not_of(" \t\r\n");
  if (p == std::string_view::npos) return NumberText::NotANumber;
  // The 0x prefix is optional, but a digit must follow it: "0x" alone is not a number, and neither
  // is "#ff". As in ClassifyInt, later characters are ignored, so "ffzz" counts as a number.
  if (text.size() - p >= 2 && text[p] == '0' && (text[p + 1] == 'x' || text[p + 1] == 'X')) p += 2;
  if (p >= text.size() || !IsHexDigit(text[p])) return NumberText::NotANumber;
  bool zero = true;
  for (; p < text.size() && IsHexDigit(text[p]); ++p) zero = zero && text[p] == '0';
  return zero ? NumberText::Zero : NumberText::Number;
}

// ---- files, matched per name without regard to letter case ---------------------

std::optional<fs::path> FindEntry(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  // An empty name stands for the folder itself, so doubled, leading and trailing separators in a
  // path change nothing.
  if (name.empty() || name == ".") return folder;
  if (name == "..") return folder.parent_path();
  // The exact spelling wins over one that differs in case. The folder is listed only when that
  // fails, as on a case-sensitive file system; with several case variants, the first one listed is
  // taken. A folder that cannot be listed counts as having no match.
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
  // The loop runs while start is at most the length, so the last part is handled too. For
  // "icons\a.bmp", start goes from 0 to 6 and then to 12, past the length of 11. Both slash
  // directions separate parts.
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

// The size is tested before the content is read, so a file over the limit is never loaded. A
// folder, or a file that cannot be opened, gives false; an empty regular file gives true with no
// bytes.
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
  // Without a value no icon can load. LoadBitmap then stays silent, as the missing folder has its
  // own finding.
  std::optional<fs::path> imageFolder;
  std::string imageFolderName;
  bool vga = false;
};

struct BitmapSize {
  int width = 0, height = 0;
};

// Follows the nesting from Window through Row, View and Item to image and label, checking the
// attributes of an element before its children. Findings here are warnings only, so the walk never
// makes the check fail. The checker is held by reference and the context is the walk's own.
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
      // Text and comments between elements are passed over without a finding. A child that is not
      // read gets one warning and is not entered, so whatever it contains adds no further ones.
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
        // An empty or "0" fallback means that the default is 0 as well, so writing 0 does what it
        // says and needs no warning. For a first view in a low-resolution theme, height="0" is
        // reported because 16 is used.
        if (!fallback.empty() && fallback != "0")
          out_.Warn(element, std::string(name) + "=\"" + a.value() + "\" cannot set 0: " + fallback + " is used");
        return;
      case NumberText::NotANumber:
        out_.Warn(element, std::string(name) + "=" + Quoted(a.value()) + " is not a number: " +
                               (fallback.empty() ? std::string("0") : fallback) + " is used");
        return;
    }
  }

  // Only a non-zero number counts, and a negative one is returned as it is after the warning. Int
  // has already reported zero and non-numbers, so this method quietly takes the default for them.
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
      // This must run before rowHeight is updated, since the message names the default that
      // applies to this view. If the first view says height="20", a second view without a height
      // is 20 high as well, and a 24 on that second view does not carry over to a third.
      Int(view, "height", std::to_string(first ? unit : rowHeight) + (first ? " (the default)" : " (the first view's)"));
      const int height = ViewHeight(view, rowHeight);
      if (first) rowHeight = height;
      first = false;
      ForChildren(view, [&](pugi::xml_node item) { Item(item, height); });
    });
    // The warning gives the unit rather than a view's height, because only a view could have
    // changed it.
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
    // Code 0 is the lookup's answer for an unknown word. Entry 0 of the table therefore has no
    // keyword to offer, and the list of known words starts at entry 1. An absent or empty
    // attribute is not a mistake.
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
      // The empty visitor does nothing with an image or label, but ForChildren still warns about
      // other children of the dropped item.
      ForChildren(item, [](pugi::xml_node) {});
      return;
    }
    const int32_t itemClass = ClassCode(classAttribute.value());
    // An unknown class is only reported. Its code still indexes kClassDefaults below, so the
    // item's type, actions and children are checked with the defaults of that entry.
    if (itemClass == ClassUnknown) {
      std::vector<const char*> known;
      for (int32_t c = 0; c < kItemClassCount; ++c)
        if (kClassDefaults[c].keyword) known.push_back(kClassDefaults[c].keyword);
      out_.Warn(item, "class=" + Quoted(classAttribute.value()) + " matches no class (" +
                          KnownWords(classAttribute.value(), known) + "): the item shows an unrecognised value");
    }
    const ClassDefaults& defaults = kClassDefaults[itemClass];
    pugi::xml_attribute typeAttribute = item.attribute("type");
    // The class supplies the type unless the attribute has text. A misspelt type does not fall
    // back to the class's: it stays at the code TypeCode returned, which Keyword then reports.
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
    // For these four classes the type decides: as a value they load no icon, so the first image is
    // reported as ignored and Image is not called. With another type they are handled like the
    // rest.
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
        // The order of these branches matters. Surplus images are sorted out first, so the last
        // branch sees a second image only for ClassBatteryAcIcons. An ordinary first image matches
        // no branch and is just kept in firstImage.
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
    // The icon is checked after the children because an item without an image still loads its
    // class's default file. firstImage is then a null node, which Image accepts.
    if (!imageSkipped) iconLoads = Image(item, firstImage, itemClass, viewHeight);
    // The second icon of this class has a default file too, which must load when the theme names
    // fewer than two images.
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
      // Zero is refused along with text that is not hexadecimal, so transparent="0x000000" cannot
      // ask for black and gets the warning.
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
      // Any non-zero number turns this on, including 2 or -1; "0" and "true" leave it off.
      isVga = vgaAttribute && ClassifyInt(vgaAttribute.value(), vga) == NumberText::Number;
      pugi::xml_attribute topAttribute = image.attribute("top");
      if (topAttribute) ClassifyInt(topAttribute.value(), top);
    }
    if (!given) file = vt::ToUtf8(defaults.imageFile);
    // This applies to the default name alone: a theme that names a file ERROR in src still has it
    // looked up. No warning is given here; Item reports the result if the type is 'lefticon'.
    if (!given && file == "ERROR") return false;  // the class has no icon of its own
    // Findings about a default file have no image element to point at, so they point at the item.
    pugi::xml_node at = image ? image : item;
    BitmapSize size;
    if (!LoadBitmap(at, file, given, size)) return false;
    // Sizes in theme units: a VGA bitmap is half its pixels in a low-resolution
    // theme, a low-resolution one twice its pixels in a VGA theme.
    int height = size.height;
    if (isVga && !context_.vga) height /= 2;
    if (!isVga && context_.vga) height *= 2;
    // A height equal to the row's fits. A 16-high icon in a 16-pixel row with top="4" passes the
    // first test and fails the second, as 4 + 16 is 20. One that is too tall gets the first
    // warning only, whatever its top is.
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
    // The size is required by LoadBitmap but not used: the second icon is checked for loading, not
    // for fitting its row.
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
    // The length is counted in UTF-16 units over the theme folder, both backslashes, the image
    // folder and the file name. The terminator takes one of the 1024 places, so 1023 still fits.
    // This comes before the lookup, so a path that is too long is reported as such even if the
    // file is missing.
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
    // Reading or decoding can fail, and both leave the handle null for the single message below.
    // The limit is 268435456 bytes.
    if (ReadWhole(*path, bytes, kLargestBitmapFile)) bitmap = vt::DecodeBitmapBytes(bytes);
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) {
      // The handle belongs to this method and must be deleted on each way out. Here the decoding
      // worked but the dimensions could not be read.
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
      // Keyword values match without regard to letter case, unlike attribute names, so
      // align="RIGHT" is accepted.
      if (!a || !*a.value() || CaseMatch(a.value(), choice.words)) continue;
      out_.Warn(label, std::string(choice.attribute) + "=" + Quoted(a.value()) + " matches no keyword (" +
                           KnownWords(a.value(), choice.words) + "): " + choice.fallback + " is used");
    }
    Int(label, "left", std::to_string(defaults.labelLeft) + " (the class's)");
    Int(label, "top", "");
    Int(label, "width", std::to_string(defaults.labelWidth) + " (the class's)");
    // When the class has the font on, 0 cannot turn it off, and the text passed here makes Int say
    // so. When the class has it off, the empty text keeps Int quiet about 0.
    Int(label, "toggleSmallFont", defaults.smallFont ? "on (the class's)" : "");
    Int(label, "toggleBoldFont", defaults.boldFont ? "on (the class's)" : "");
  }
};

// ---- the file as a whole -------------------------------------------------------------

std::string ScanMessage(ThemeScanStatus status) {
  // There is no default branch, so a compiler can point out a status added later without a
  // message. Ok has no text of its own and ends at the general sentence.
  switch (status) {
    case ThemeScanStatus::NotUtf8:
      return "the file is not UTF-8 text here (a NUL byte, an invalid byte sequence, or another encoding such as "
             "UTF-16): save it as UTF-8";
    case ThemeScanStatus::TooDeep:
      return "elements are nested more than " + std::to_string(kMaxThemeDepth) +
             " levels deep here; a theme needs five (Window, Row, View, Item, image)";
    case ThemeScanStatus::TooManyAttributes:
      return "this element has more than " + std::to_string(kMaxThemeAttributes) + " attributes";
    case ThemeScanStatus::ValueTooLong:
      return "this attribute value is longer than " + std::to_string(kMaxThemeAttributeBytes) +
             " bytes; no theme value needs more than a file name";
    case ThemeScanStatus::Doctype:
      return "a DOCTYPE or other <! declaration: a theme may not have one (nothing of it would be read); remove it";
    case ThemeScanStatus::Unterminated:
      return "a comment, CDATA section, tag or quoted value that starts here never ends";
    case ThemeScanStatus::Ok: break;
  }
  return "the file cannot be read as a theme";
}

// Appended to the errors but not to the warnings: an error means that the theme as a whole is not
// used.
constexpr const char* kFallback = ": the device uses the built-in theme";

}  // namespace

bool ReadThemeBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes, uint64_t limit) {
  return ReadWhole(path, bytes, limit);
}

// Works in stages and returns false at the first error, since each later stage needs the result of
// the one before: scan, XML parse, root element, image folder, walk. The label is used only in the
// printed findings; files are looked up below themeFolder.
bool CheckThemeBytes(const std::string& label, std::span<const uint8_t> bytes, const std::filesystem::path& themeFolder,
                     std::ostream& out) {
  std::error_code ec;
  Checker checker(label, bytes, out);
  // The scan comes before the XML parser, so input that breaks the limits on depth, attributes or
  // value length, or has a DOCTYPE, never reaches the parser.
  if (ThemeScanResult scan = ScanThemeDocument(bytes); !scan) {
    checker.Report(static_cast<ptrdiff_t>(scan.offset), true, ScanMessage(scan.status) + kFallback);
    return false;
  }
  pugi::xml_document document;
  // load_buffer parses its own copy and leaves the caller's bytes unchanged. Naming UTF-8 turns
  // off encoding detection, in line with the scan, which refuses other encodings.
  pugi::xml_parse_result parsed =
      document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    checker.Report(parsed.offset, true, std::string("XML error: ") + parsed.description() + kFallback);
    return false;
  }
  // The name must match in letter case, so a root called <window> is reported as the wrong root
  // element.
  pugi::xml_node window = document.child("Window");
  if (!window) {
    pugi::xml_node root = document.first_child();
    while (root && root.type() != pugi::node_element) root = root.next_sibling();
    if (root)
      checker.Report(root.offset_debug() - 1, true,
                     "the root element is <" + std::string(root.name()) + ">, not <Window>" + kFallback);
    else
      checker.Report(0, true, std::string("the file has no <Window> element") + kFallback);
    return false;
  }
  for (pugi::xml_node other = window.next_sibling(); other; other = other.next_sibling())
    if (other.type() == pugi::node_element)
      checker.Report(other.offset_debug() - 1, false, "<" + std::string(other.name()) + "> after the root <Window> is not read");

  ThemeContext context;
  context.themeFolder = themeFolder;
  int64_t vga = 0;
  pugi::xml_attribute vgaAttribute = window.attribute("vga");
  // As with an image's vga, any non-zero number selects VGA units; a missing attribute, 0 or text
  // gives the low-resolution ones.
  context.vga = vgaAttribute && ClassifyInt(vgaAttribute.value(), vga) == NumberText::Number;
  context.imageFolderName = "default";
  if (pugi::xml_attribute source = window.attribute("imagesrc"); source && *source.value()) {
    const std::u16string wide = vt::FromUtf8(source.value());
    // The limit includes the terminator and is compared with UTF-16 units rather than the bytes in
    // the file. A name that is too long is not cut: the folder stays "default".
    if (wide.size() >= kThemeImageSourceChars)
      checker.Report(window.offset_debug() - 1, false,
                     "imagesrc is " + std::to_string(wide.size()) + " characters, more than the " +
                         std::to_string(kThemeImageSourceChars - 1) + " an image folder name may have: 'default' is used");
    else
      context.imageFolderName = source.value();
  }
  context.imageFolder = FindPath(context.themeFolder, context.imageFolderName);
  // FindPath accepts files as well as folders, so a file with the image folder's name is treated
  // here as a missing folder.
  if (context.imageFolder && !fs::is_directory(*context.imageFolder, ec)) context.imageFolder.reset();
  if (!context.imageFolder)
    checker.Report(window.offset_debug() - 1, false,
                   "the image folder " + Quoted(context.imageFolderName) + " does not exist next to the theme file (in " +
                       context.themeFolder.string() + "): no icon loads");
  ThemeWalk walk(checker, context);
  walk.Window(window);
  // Errors above have already returned and the walk only warns, so a readable <Window> gives true
  // however many warnings were printed.
  return !checker.failed();
}

}  // namespace host
