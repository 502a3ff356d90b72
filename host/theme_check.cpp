// The checks of `vantalo theme check` (see cmd_theme_check.cpp): a theme
// file's bytes, its folder for the bitmaps, the screen it is laid out for,
// and one line per finding.
#include "theme_check.h"

#include <algorithm>
#include <cctype>
#include <charconv>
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

#include "theme/theme_format.h"
#include "theme/theme_keywords.h"
#include "theme/theme_state.h"
#include "theme/theme_xml_check.h"
#include "theme_numbers.h"
#include "theme_placement.h"
#include "vt/device.h"
#include "vt/draw_log.h"
#include "vt/windows.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Bitmap paths are built in a buffer of this many characters with the terminator.
constexpr size_t kBitmapPathChars = 1024;

// Compares letter case too, as the names of a theme are case-sensitive. Attributes and ForChildren
// use the result without a null test, so they may be given only elements whose name is in
// kThemeElements; Refusal makes sure of that for the root.
const ThemeElement* ElementOf(std::string_view name) {
  for (const ThemeElement* element : kThemeElements)
    if (name == element->name) return element;
  return nullptr;
}

// The name of the list that name matches but for letter case.
template <typename Named>
const char* CaseMatch(std::string_view name, std::span<const Named* const> known) {
  // The callers have already failed to find an exact match, so a hit here means that only the
  // letter case is wrong.
  for (const Named* candidate : known)
    if (KeywordEquals(name, candidate->name)) return candidate->name;
  return nullptr;
}

// An exact comparison, unlike CaseMatch: a name that differs in case is not in the list and leads
// to a warning.
template <typename Named>
bool Lists(std::span<const Named* const> known, std::string_view name) {
  return std::any_of(known.begin(), known.end(), [&](const Named* n) { return name == n->name; });
}

std::vector<const char*> KeywordsOf(std::span<const FormatKeyword> keywords) {
  std::vector<const char*> words;
  for (const FormatKeyword& k : keywords) words.push_back(k.keyword);
  return words;
}

// The reverse of reading a keyword: it turns a class's default format back into the word an author
// would write, or gives empty text when no keyword stands for it.
const char* KeywordFor(std::span<const FormatKeyword> keywords, uint32_t format) {
  for (const FormatKeyword& k : keywords)
    if (k.format == format) return k.keyword;
  return "";
}

// Letters to change, insert or remove to turn a into b (case-blind), for "did you mean".
size_t Distance(std::string_view a, std::string_view b) {
  // One row of the edit distance table is kept. Before pass i, row[j] is the distance from the
  // first i - 1 letters of a to the first j letters of b; at the start that is j insertions.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // The value from the row above is saved before it is overwritten, since the next column
      // needs it as its diagonal. The minimum is taken over a removal, an insertion and a change,
      // the last one free when the letters match.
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
  // Starting at 4 lets only distances from 0 to 3 count as a near miss: 'rigth' is 2 away from
  // 'right' and would bring it up. The strict comparison below keeps the first word on a tie.
  size_t best = kNearMiss + 1;
  // The work grows with the length of the text, so a very long one is not compared and gets the
  // full list.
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
  // The limit counts bytes, and the loop below steps back while the cut would fall on a UTF-8
  // continuation byte: with a two-byte character at bytes 59 and 60, the cut moves from 60 to 59.
  size_t cut = std::min(text.size(), kShown);
  while (cut > 0 && cut < text.size() && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
  std::string shown;
  for (const char c : text.substr(0, cut)) {
    // Bytes from 0x80 up pass unchanged, as they are parts of UTF-8 characters. A line feed
    // becomes \x0A, which keeps the finding on one line for those who read the output line by
    // line, as ParseFindings does.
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

// Writes findings as LABEL:LINE:COLUMN: KIND: TEXT and remembers whether one was an error. It
// keeps only the offsets at which lines start, not the bytes, so Report can place an offset by a
// binary search.
class Checker {
 public:
  Checker(std::string path, std::span<const uint8_t> bytes, std::ostream& out) : path_(std::move(path)), out_(out) {
    // Offset 0 is entered even for an empty file, so the search in Report has an entry at or
    // before every offset.
    lineStarts_.push_back(0);
    for (size_t i = 0; i < bytes.size(); ++i)
      if (bytes[i] == '\n') lineStarts_.push_back(i + 1);
  }

  // With the bytes 'ab', a line feed and 'cd', lineStarts_ is 0 and 3. Offset 4 makes upper_bound
  // return the end, at index 2, so the line is 2 and the column is 4 - 3 + 1 = 2. Columns count
  // bytes, not characters, and a negative offset is reported as the start of the file.
  void Report(ptrdiff_t offset, bool error, const std::string& text) {
    const size_t at = offset < 0 ? 0 : static_cast<size_t>(offset);
    const auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), at);
    const size_t line = static_cast<size_t>(next - lineStarts_.begin());
    const size_t column = at - *(next - 1) + 1;
    out_ << path_ << ':' << line << ':' << column << ": " << (error ? "error" : "warning") << ": " << text
              << '\n';
    // Warnings leave failed_ alone, so a theme with nothing but warnings is still usable.
    if (error) failed_ = true;
    ++findings_;
  }
  // An element's offset is that of its name: the line points at its '<'.
  void Warn(pugi::xml_node node, const std::string& text) { Report(node.offset_debug() - 1, false, text); }
  bool failed() const { return failed_; }
  size_t findings() const { return findings_; }

 private:
  // The label that starts each finding; it need not be a path that can be opened.
  std::string path_;
  std::ostream& out_;
  std::vector<size_t> lineStarts_;
  bool failed_ = false;
  // Errors and warnings together.
  size_t findings_ = 0;
};

// ---- files, matched per name without regard to letter case ---------------------

std::optional<fs::path> FindEntry(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  // An empty part, as two separators in a row or a trailing one leave, stays in the folder like
  // '.' does.
  if (name.empty() || name == ".") return folder;
  if (name == "..") return folder.parent_path();
  fs::path exact = folder / std::string(name);
  // An exact match wins over the scan below; otherwise two files that differ only in case would be
  // chosen by directory order.
  if (fs::exists(exact, ec)) return exact;
  // The error code overloads keep a missing or unreadable folder from throwing: the loop ends and
  // the name counts as not found.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (KeywordEquals(it->path().filename().string(), name)) return it->path();
  return std::nullopt;
}

// A device-style relative path (backslashes) below folder, or none.
std::optional<fs::path> FindPath(const fs::path& folder, std::string_view relative) {
  fs::path at = folder;
  size_t start = 0;
  // Each part is looked up in the folder found for the one before, so every level may differ in
  // letter case: 'Img\a.bmp' finds img/A.BMP. Both separators are taken. An empty path makes one
  // pass with an empty name and gives the folder itself.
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
  // Folders, pipes and devices are refused here, before anything is opened; a pipe could block the
  // read.
  if (!fs::is_regular_file(path, ec)) return false;
  const uint64_t size = fs::file_size(path, ec);
  // The size is compared before reading, so an oversized file is not taken into memory.
  if (ec || size > limit) return false;
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return static_cast<bool>(in) || in.eof();
}

// ---- the walk ---------------------------------------------------------------------

struct ThemeContext {
  // Its length also counts towards the limit on bitmap paths in LoadBitmap.
  fs::path themeFolder;
  // None when the folder is missing or is not a folder; icons are then not looked up at all.
  std::optional<fs::path> imageFolder;
  // The name as the theme gives it, or the default one. It is used in messages and for the length
  // of the path, while imageFolder is the folder actually found.
  std::string imageFolderName;
  bool vga = false;
  ThemeScreen screen;  // the screen checked for
  ScreenLayout layout;
  // A vga theme keeps its pixels on a 240-wide screen: what one would lose,
  // when the screen checked for is wider.
  std::optional<ScreenLayout> narrow;
};

constexpr ThemeScreen kNarrowScreen{240, 320};

struct BitmapSize {
  int width = 0, height = 0;
};

// Goes through the parsed document once, from Window down to images and labels, in document order.
// Everything it reports is a warning, so the walk cannot make a theme unusable. Sizes and
// positions are worked out on the way: a row's height is passed to its items, and the x position
// runs from item to item within a view.
class ThemeWalk {
 public:
  ThemeWalk(Checker& checker, ThemeContext context) : out_(checker), context_(std::move(context)) {}

  void Window(pugi::xml_node window) {
    Attributes(window);
    // Set only for a <Row> that ForChildren accepts, so a misspelt <row> gets both its own warning
    // and the one below.
    bool rows = false;
    ForChildren(window, [&](pugi::xml_node row) {
      rows = true;
      Row(row);
    });
    if (!rows)
      out_.Warn(window, "<Window> has no <Row>: the Today item shows nothing (it is empty, not the built-in theme)");
  }

 private:
  Checker& out_;
  ThemeContext context_;

  // The running x of a view, on the screen checked for and on the narrow one.
  struct ViewCursor {
    // The item's number within its view. It goes up for dropped items too.
    int32_t index = 0;
    int32_t x = 0;
    int32_t narrowX = 0;
  };

  // Unknown attributes and children, with a hint when only the letter case is wrong.
  void Attributes(pugi::xml_node element) {
    const ThemeElement* rule = ElementOf(element.name());
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
      // A known name is passed over here; its value is judged later by the method for that
      // element.
      if (Lists(rule->attributes, a.name())) continue;
      std::string text = "<" + std::string(element.name()) + "> has no attribute " + Quoted(a.name()) + "; it is ignored";
      if (const char* match = CaseMatch(a.name(), rule->attributes))
        text += " (names are case-sensitive: did you mean " + Quoted(match) + "?)";
      out_.Warn(element, text);
    }
  }

  template <typename Visit>
  void ForChildren(pugi::xml_node element, Visit&& visit) {
    // Decides which children are read: one that the element's rule lists goes to visit, and any
    // other is reported and not entered, so nothing inside it is checked. That also guarantees
    // that Attributes is given only elements with a rule.
    const ThemeElement* rule = ElementOf(element.name());
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
      // Text, comments and the like are no elements and are passed over without a finding.
      if (child.type() != pugi::node_element) continue;
      const std::string_view name = child.name();
      if (Lists(rule->children, name)) {
        visit(child);
        continue;
      }
      std::string text = "<" + std::string(name) + "> inside <" + element.name() + "> is not read";
      // The case hint comes first because it is the more precise one. Otherwise a name known
      // elsewhere is told apart from a name that no element has.
      if (const char* match = CaseMatch(name, rule->children))
        text += " (names are case-sensitive: did you mean <" + std::string(match) + ">?)";
      else if (ElementOf(name))
        text += "; it belongs elsewhere";
      else
        text += ": no theme element has this name";
      out_.Warn(child, text);
    }
  }

  // An integer attribute; the default is named when 0 or a non-number gives it.
  void Int(pugi::xml_node element, const char* name, const std::string& fallback) {
    // Reports a value that does not take effect. The fallback is the text of what applies instead,
    // such as '60 (the class's)'; empty stands for 0. An absent attribute is normal and stays
    // silent.
    pugi::xml_attribute a = element.attribute(name);
    if (!a) return;
    int64_t value = 0;
    switch (ClassifyInt(a.value(), value)) {
      case NumberText::Number: return;
      case NumberText::Zero:
        // Writing 0 for a number whose default is 0 changes nothing, so there is nothing to tell.
        if (!fallback.empty() && fallback != "0")
          out_.Warn(element, std::string(name) + "=\"" + Shown(a.value()) + "\" cannot set 0: " + fallback + " is used");
        return;
      case NumberText::NotANumber:
        out_.Warn(element, std::string(name) + "=" + Quoted(a.value()) + " is not a number: " +
                               (fallback.empty() ? std::string("0") : fallback) + " is used");
        return;
    }
  }

  int32_t ViewHeight(pugi::xml_node view, int32_t rowDefault) {
    // An absent height falls back to the row's, which is why Row passes its running default.
    const int32_t height = LoaderInt(view.attribute(kViewHeight.name), rowDefault);
    if (height < 0)
      out_.Warn(view, "height " + std::to_string(height) + " is negative: the rows below overlap this one");
    return height;
  }

  // Numbers of the screen checked for, in theme units with their pixels when they differ.
  std::string Units(int64_t units) const {
    // With 2 pixels to the unit, 160 is shown as '160 (320 pixels)'; with 1 it is shown as '160'.
    const int32_t unit = context_.layout.PixelsPerUnit();
    return std::to_string(units) + (unit == 1 ? "" : " (" + std::to_string(units * unit) + " pixels)");
  }

  void TallerThanScreen(pugi::xml_node view, int32_t height) {
    // Widened to 64 bits first, as a height from the file times the unit could overflow 32 bits.
    if (int64_t{height} * context_.layout.PixelsPerUnit() <= context_.screen.height) return;
    out_.Warn(view, "the view is " + Units(height) + " high, taller than a " + context_.screen.Text() +
                        " screen: the device cuts it off at the screen's bottom");
  }

  void Row(pugi::xml_node row) {
    Attributes(row);
    // The default view height depends on whether the theme is a vga one; it holds until the first
    // view gives its own.
    const int32_t unit = context_.vga ? kVgaDefaultViewHeight : kDefaultViewHeight;
    int32_t rowHeight = unit;
    bool first = true, any = false;
    ForChildren(row, [&](pugi::xml_node view) {
      any = true;
      Attributes(view);
      Int(view, kViewHeight.name,
          std::to_string(first ? unit : rowHeight) + (first ? " (the default)" : " (the first view's)"));
      const int32_t height = ViewHeight(view, rowHeight);
      // Later views inherit the first view's height: with 30 on the first and none on the second,
      // the second is 30 too. The Int call above names the matching default and therefore has to
      // come before first is cleared.
      if (first) rowHeight = height;
      first = false;
      TallerThanScreen(view, height);
      // A fresh cursor for each view, so every view starts again at x 0 with item number 0.
      ViewCursor cursor;
      ForChildren(view, [&](pugi::xml_node item) {
        Item(item, height, cursor);
        ++cursor.index;
      });
    });
    if (!any)
      out_.Warn(row, "<Row> has no <View>: it shows nothing and still takes " + std::to_string(unit) + " pixels");
  }

  std::string ClassName(int32_t code) {
    // The code is used as an index, so it must be one that kClassDefaults has an entry for. A
    // class without a keyword is shown by a general word.
    const char* keyword = kClassDefaults[code].keyword;
    return keyword ? Quoted(keyword) : std::string("unrecognised");
  }

  void Keyword(pugi::xml_node element, const char* name, int32_t code, const char* const* table, int32_t count,
               const std::string& fallback) {
    pugi::xml_attribute a = element.attribute(name);
    // Code 0 is what a text without a match gives. An absent or empty attribute gets no warning,
    // as the author asked for nothing.
    if (!a || !*a.value() || code != 0) return;
    // Entry 0 of the table stands for the unmatched case and is left out of the suggestions.
    const std::vector<const char*> known(table + 1, table + count);
    out_.Warn(element, std::string(name) + "=" + Quoted(a.value()) + " matches no keyword (" +
                           KnownWords(a.value(), known) + "): " + fallback);
  }

  // Checks one item in the order its parts depend on each other: the class and type first, then
  // the children, then the icon's size, and last the place on the screen, which needs that size.
  void Item(pugi::xml_node item, int32_t viewHeight, ViewCursor& cursor) {
    Attributes(item);
    pugi::xml_attribute classAttribute = item.attribute(kItemClass.name);
    if (!item.first_attribute() || !classAttribute || !*classAttribute.value()) {
      out_.Warn(item, "<Item> has no class: the item is dropped");
      // The empty visitor still lets ForChildren report children that an item does not read. The
      // early return leaves the cursor's x alone, since a dropped item takes no room.
      ForChildren(item, [](pugi::xml_node) {});
      return;
    }
    ItemShape shape = ShapeOf(item, cursor.index);
    const int32_t itemClass = shape.itemClass;
    const int32_t type = shape.type;
    if (itemClass == ClassUnknown) {
      std::vector<const char*> known;
      // Classes without a keyword cannot be written in a theme, so they are not suggested.
      for (int32_t c = 0; c < kItemClassCount; ++c)
        if (kClassDefaults[c].keyword) known.push_back(kClassDefaults[c].keyword);
      out_.Warn(item, "class=" + Quoted(classAttribute.value()) + " matches no class (" +
                          KnownWords(classAttribute.value(), known) + "): the item shows an unrecognised value");
    }
    Keyword(item, kItemType.name, type, kTypeKeywords, static_cast<int32_t>(std::size(kTypeKeywords)),
            "the item is drawn as an icon with a value when its icon loads");
    const int32_t actionCount = static_cast<int32_t>(std::size(kActionKeywords));
    // Both actions share one keyword table; an attribute left empty is not looked up.
    for (const ThemeAttribute* action : {&kItemOnTap, &kItemOnHold}) {
      pugi::xml_attribute a = item.attribute(action->name);
      if (a && *a.value())
        Keyword(item, action->name, ActionCode(a.value()), kActionKeywords, actionCount, "no action");
    }

    int images = 0, labels = 0;
    // Some shapes read no image at all; an <image> given to them is reported as ignored instead of
    // being loaded.
    const bool imageSkipped = !shape.readsImage;
    pugi::xml_node firstImage;
    ForChildren(item, [&](pugi::xml_node child) {
      const bool isImage = std::string_view(child.name()) == kImageElement.name;
      Attributes(child);
      if (isImage) {
        ++images;
        // Only the first one decides the icon. Without any, firstImage stays a null node, and
        // Image falls back to the class's default file.
        if (images == 1) firstImage = child;
        // battery_ac_icons reads two images, so its third is the first to be ignored; for other
        // classes it is the second. The order of these branches matters, as the last one is
        // reached only by a second image that is read.
        if (images > (itemClass == ClassBatteryAcIcons ? 2 : 1))
          out_.Warn(child, "only the first <image> of an item is read" +
                               std::string(itemClass == ClassBatteryAcIcons ? " (two for battery_ac_icons)" : "") +
                               ": this one is ignored");
        else if (imageSkipped && images == 1)
          out_.Warn(child, "the " + ClassName(itemClass) + " item of type 'value' loads no image: this <image> is ignored");
        else if (images == 2)
          SecondImage(child);
      } else {
        // The count goes up before the test, so the first label passes and the second is reported.
        // For a 'lefticon' item even the first has no use.
        if (++labels > 1) out_.Warn(child, "only the first <label> of an item is read: this one is ignored");
        else if (type == KindLeftIcon) out_.Warn(child, "a 'lefticon' item has no text: this <label> is ignored");
        else Label(child, itemClass);
      }
    });

    // Has to come before PlaceItem, which needs the icon's size; none means that there is no icon
    // to place.
    if (shape.readsImage) shape.iconFile = Image(item, firstImage, shape, viewHeight);
    // With fewer than two images the second icon comes from a default file, which can be missing
    // as well.
    if (itemClass == ClassBatteryAcIcons && images < 2) CheckDefaultBattery(item);

    const ItemPlace place = PlaceItem(shape, context_.layout, cursor.x);
    if (type == KindLeftIcon && !place.kept) out_.Warn(item, "the 'lefticon' item is dropped: its icon does not load");
    // The result keeps the same loss from being told twice, once for each screen.
    const bool cutOnTheRight = Edges(item, itemClass, place, context_.layout, false);
    if (context_.narrow) {
      // What a narrow screen loses beyond what this one does.
      const ItemPlace narrow = PlaceItem(shape, *context_.narrow, cursor.narrowX);
      if (!cutOnTheRight) Edges(item, itemClass, narrow, *context_.narrow, true);
    }
  }

  // The parts of a placed item that lie past an edge of the screen (only the
  // right one for the narrow screen); true when one lies past the right edge.
  // Positions are shown in theme units, as the theme writes them.
  bool Edges(pugi::xml_node item, int32_t itemClass, const ItemPlace& place, const ScreenLayout& screen, bool narrow) {
    struct Part {
      const char* name;
      PixelSpan span;
    };
    std::vector<Part> parts;
    if (place.kept && place.icon) parts.push_back({"icon", *place.icon});
    if (place.kept && place.label) parts.push_back({"label", *place.label});
    // A dropped item, or one with neither icon nor label, covers no pixels and cannot pass an
    // edge.
    if (parts.empty()) return false;
    // The leftmost and the rightmost part are looked for separately: an item is out of sight only
    // if its leftmost part starts past the edge, but it is cut as soon as its rightmost part ends
    // past it.
    const Part* first = &parts.front();
    const Part* last = &parts.front();
    for (const Part& part : parts) {
      if (part.span.left < first->span.left) first = &part;
      if (part.span.right > last->span.right) last = &part;
    }
    const int64_t unit = screen.PixelsPerUnit();
    // Rounds positive positions up, so that a part one pixel too far does not seem to fit: with 2
    // pixels to the unit, 481 gives (481 + 1) / 2 = 241 against an edge at 240, where rounding
    // down would print 240 for both.
    const auto units = [&](int64_t pixels) {
      return std::to_string(pixels >= 0 ? (pixels + unit - 1) / unit : pixels / unit);
    };
    const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    const std::string lead = narrow ? "on a " + size + " screen, where a vga theme's numbers stay pixels, " : "";
    const std::string edge =
        narrow ? "at " + units(screen.width) : "at " + Units(screen.width / unit) + " of a " + size + " screen";
    const std::string name = "the " + ClassName(itemClass) + " item";
    // Pixels run from 0 to width - 1, so a part that starts at width itself is already out of
    // sight. This returns before the cut-off test, which would otherwise report the same item
    // again.
    if (first->span.left >= screen.width) {
      out_.Warn(item, lead + name + " starts at " + units(first->span.left) + ", beyond the right edge " + edge +
                          ": the device does not show it");
      return true;
    }
    // The right end is the first pixel after the part, so one that ends exactly at the width still
    // fits.
    const bool right = last->span.right > screen.width;
    if (right)
      out_.Warn(item, lead + name + "'s " + last->name + " ends at " + units(last->span.right) +
                          ", past the right edge " + edge + ": the device cuts it off there");
    // Told for the screen checked for only; the pass for the narrow screen looks at the right edge
    // alone.
    if (!narrow && first->span.left < 0)
      out_.Warn(item, name + "'s " + first->name + " starts at " + units(first->span.left) +
                          ", left of the screen's edge at 0: the device cuts off what lies left of it");
    return right;
  }

  // The icon of the item (its first <image>, or the class's default file):
  // its file's size when it decodes.
  std::optional<ItemShape::Size> Image(pugi::xml_node item, pugi::xml_node image, const ItemShape& shape,
                                       int32_t viewHeight) {
    // The result is the size stored in the file, before any fitting to the screen, because
    // PlaceItem is given the shape together with the layout. None means that the item has no icon
    // that loads.
    const ClassDefaults& defaults = kClassDefaults[shape.itemClass];
    std::string file;
    bool given = false;
    int64_t top = 0;
    if (image) {
      Int(image, kImageVga.name, "");
      Int(image, kImageLeft.name, "");
      Int(image, kImageTop.name, "");
      pugi::xml_attribute transparent = image.attribute(kImageTransparent.name);
      if (transparent && ClassifyHex(transparent.value()) != NumberText::Number)
        out_.Warn(image, "transparent=" + Quoted(transparent.value()) +
                             " is not a colour the loader takes (hexadecimal 0x00BBGGRR, not 0): the class's colour is used");
      pugi::xml_attribute src = image.attribute(kImageSource.name);
      // An empty src counts as not given, so the class's default file is used.
      if (src && *src.value()) {
        file = src.value();
        given = true;
      }
      top = LoaderInt(image.attribute(kImageTop.name), 0);
    }
    if (!given) file = vt::ToUtf8(defaults.imageFile);
    if (!given && file == "ERROR") return std::nullopt;  // the class has no icon of its own
    // A default file has no element of its own, so its warnings point at the item.
    pugi::xml_node at = image ? image : item;
    BitmapSize size;
    if (!LoadBitmap(at, file, given, size)) return std::nullopt;
    const ItemShape::Size icon{size.width, size.height};
    const ScreenLayout& screen = context_.layout;
    const int32_t fittedHeight = FittedSide(size.height, shape.imageVga, screen);
    // Halving leaves nothing of a side of one pixel: 1 / 2 = 0. The file's size is still returned,
    // as the file itself decodes.
    if (fittedHeight == 0 || FittedSide(size.width, shape.imageVga, screen) == 0) {
      out_.Warn(at, "icon " + Quoted(file) + " is " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                        " pixels: halved as a vga bitmap on a " + context_.screen.Text() +
                        " screen it has no pixels left, so it does not load");
      return icon;
    }
    // The height in the view's units.
    const int32_t height = LayoutSide(fittedHeight, screen);
    // Only one of the two warnings is given. An icon of height 40 in a row of 36 is too tall
    // wherever it stands; one of height 30 fits, but at top 10 it reaches 40 and passes the row's
    // end.
    if (height > viewHeight)
      out_.Warn(at, "icon " + Quoted(file) + " is " + std::to_string(height) + " high, taller than its " +
                        std::to_string(viewHeight) + "-pixel row: it overlaps the rows around it");
    else if (top > 0 && top + height > viewHeight)
      out_.Warn(at, "icon " + Quoted(file) + " at top " + std::to_string(top) + " reaches below its " +
                        std::to_string(viewHeight) + "-pixel row");
    return icon;
  }

  // Only tests that the second file loads; its size is thrown away, as the first image alone gives
  // the size used for placing.
  void SecondImage(pugi::xml_node image) {
    Int(image, kImageVga.name, "");
    pugi::xml_attribute src = image.attribute(kImageSource.name);
    BitmapSize size;
    if (src && *src.value()) LoadBitmap(image, src.value(), true, size);
    else LoadBitmap(image, vt::ToUtf8(kClassDefaults[ClassBatteryIcon].imageFile), false, size);
  }

  // Covers the item that has no second <image>, where SecondImage is never called. The file is the
  // same one that SecondImage falls back to.
  void CheckDefaultBattery(pugi::xml_node item) {
    BitmapSize size;
    LoadBitmap(item, vt::ToUtf8(kClassDefaults[ClassBatteryIcon].imageFile), false, size);
  }

  // Finds and decodes one bitmap and reports the first reason that keeps it from loading. size is
  // written only on success.
  bool LoadBitmap(pugi::xml_node at, const std::string& file, bool given, BitmapSize& size) {
    const std::string what = "icon " + Quoted(file) + (given ? "" : " (the class's default)");
    if (!context_.imageFolder) return false;  // reported once at <Window>
    // The path as the device joins it, used for its length alone; the file itself is looked up by
    // FindPath.
    const std::u16string devicePath =
        u"\\" + vt::FromUtf8(context_.imageFolderName) + u"\\" + vt::FromUtf8(file);
    // The buffer has to hold the terminator too, so 1023 characters is the longest path:
    // '\img\a.bmp' has 10, which fits after a folder path of 1013 and fails after one of 1014.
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
    // A file that cannot be read leaves bitmap null and so gets the same warning as one that does
    // not decode.
    if (ReadWhole(*path, bytes, kLargestBitmapFile)) bitmap = vt::DecodeBitmapBytes(bytes);
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) {
      // The handle exists even though its size could not be read, and it is owned here.
      if (bitmap) DeleteObject(bitmap);
      out_.Warn(at, what + " does not load: it is not a BMP file the device reads (a folder, another format, or damaged)");
      return false;
    }
    size.width = info.bmWidth;
    size.height = info.bmHeight;
    // Only the size is needed, so the bitmap is released at once.
    DeleteObject(bitmap);
    return true;
  }

  void Label(pugi::xml_node label, int32_t itemClass) {
    const ClassDefaults& defaults = kClassDefaults[itemClass];
    // One row for each keyword attribute: its name, the words it takes and what applies when none
    // matches.
    struct Choice {
      const ThemeAttribute& attribute;
      std::span<const FormatKeyword> words;
      const char* fallback;
    };
    const Choice choices[] = {
        {kLabelAlign, kAlignKeywords, KeywordFor(kAlignKeywords, defaults.align)},
        {kLabelVAlign, kVAlignKeywords, KeywordFor(kVAlignKeywords, kDtVCenter)},
        {kLabelFormat, kFormatKeywords, "a single line"},
    };
    for (const Choice& choice : choices) {
      pugi::xml_attribute a = label.attribute(choice.attribute.name);
      // FormatCode gives back its last argument when no word matches; ~0u serves as that mark,
      // since 0 may be a real format.
      if (!a || !*a.value() || FormatCode(a.value(), choice.words, ~0u) != ~0u) continue;
      out_.Warn(label, std::string(choice.attribute.name) + "=" + Quoted(a.value()) + " matches no keyword (" +
                           KnownWords(a.value(), KeywordsOf(choice.words)) + "): " + choice.fallback + " is used");
    }
    Int(label, kLabelLeft.name, std::to_string(defaults.labelLeft) + " (the class's)");
    Int(label, kLabelTop.name, "");
    Int(label, kLabelWidth.name, std::to_string(defaults.labelWidth) + " (the class's)");
    // The item after this one starts where the label ends, so a width of -10 moves it 10 to the
    // left. The sign is turned in 64 bits, because the smallest 32-bit number has no positive
    // counterpart.
    if (const int32_t width = LoaderInt(label.attribute(kLabelWidth.name), defaults.labelWidth); width < 0)
      out_.Warn(label, "width " + std::to_string(width) + " is negative: the label shows nothing, and the items " +
                           "after it start " + std::to_string(-int64_t{width}) + " further left");
    // These two are on or off, so where the class has the font on, writing 0 cannot turn it off,
    // and Int says so.
    Int(label, kLabelSmallFont.name, defaults.smallFont ? "on (the class's)" : "");
    Int(label, kLabelBoldFont.name, defaults.boldFont ? "on (the class's)" : "");
  }
};

// ---- the file's XML, in an author's words --------------------------------------------

bool FoldedEquals(std::span<const uint8_t> bytes, size_t at, std::string_view lower) {
  // The min keeps the subtraction from wrapping round when at lies past the end. lower has to be
  // in lower case already, as only the bytes of the file are folded.
  if (bytes.size() - std::min(at, bytes.size()) < lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i)
    if (std::tolower(bytes[at + i]) != lower[i]) return false;
  return true;
}

// Tests the bytes just before at, not those at it; an offset too near the start to hold the text
// gives false.
bool EndsBefore(std::span<const uint8_t> bytes, size_t at, std::string_view text) {
  return at >= text.size() && at <= bytes.size() &&
         std::equal(text.begin(), text.end(), bytes.begin() + static_cast<ptrdiff_t>(at - text.size()));
}

std::string Text(std::span<const uint8_t> bytes, size_t from, size_t to) {
  // Both ends are clamped, so an offset past the end of the file gives a shorter or empty text.
  to = std::min(to, bytes.size());
  from = std::min(from, to);
  return std::string(reinterpret_cast<const char*>(bytes.data()) + from, to - from);
}

// The bytes from `at` up to the first that stops a name or a reference.
std::string WordAt(std::span<const uint8_t> bytes, size_t at) {
  // Takes at most 64 bytes, so that a broken file does not put a long run into the message. strchr
  // also finds the terminator of its list, which makes a NUL byte stop the word as well.
  size_t end = at;
  while (end < bytes.size() && end - at < 64 && !std::strchr(" \t\r\n=;<>\"'/", bytes[end])) ++end;
  return Text(bytes, at, end);
}

std::string CodePointName(char32_t c) {
  char name[16];
  // At least four digits, as code points are usually written: 1 gives U+0001.
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

// The value of a pseudo-attribute of the XML declaration at the file's start.
std::string DeclarationValue(std::span<const uint8_t> bytes, std::string_view name) {
  // Only the first 256 bytes are searched. With encoding='latin1' in them, the search finds the
  // name, then the opening quote, then the next quote of the same kind, and returns latin1. Any of
  // these missing gives empty text.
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
  // Counted in bytes from the start of the file; Report and RefusalOf turn it into a line and a
  // column.
  size_t at;
  std::string text;
};

// What stands at `at` where Expat found no token it can take.
XmlFinding InvalidToken(std::span<const uint8_t> bytes, size_t at, ThemeXmlPlace place) {
  // Works out a likely cause from the bytes around the offset, as Expat tells only where it
  // stopped. The tests go from the most specific to the most general and the first that fits wins,
  // so their order is part of the result.
  const Utf8Sequence here = Utf8SequenceAt(bytes, at);
  // A sequence that does not decode gives 0, and the test on length below keeps it from being
  // taken for a NUL character.
  const char32_t c = here.length ? here.codePoint : 0;
  if (here.length && c < 0x20 && c != '\t' && c != '\n' && c != '\r')
    return {at, "the control character " + CodePointName(c) +
           " is not allowed in XML, not even as a character reference: remove it"};
  if (c == 0xFFFE || c == 0xFFFF) return {at, CodePointName(c) + " is not a character XML allows: remove it"};
  // Expat stops at the '>', two bytes after the first ']'; the finding is moved back to where the
  // author's text goes wrong.
  if (c == '>' && EndsBefore(bytes, at, "]]")) return {at - 2, "']]>' may not appear in text: write ']]&gt;'"};
  if (EndsBefore(bytes, at, "--"))
    return {at - 2, "'--' may not appear inside a comment, and a comment ends with '-->', not '--->': change its text"};
  // A reference that does not parse, from its '&'.
  for (size_t from = at; from > 0 && at - from < 64;) {
    // Steps back over at most 64 bytes to find the '&'. In 'AT&T corp' the fault lies at the
    // blank; the T is passed, the '&' is found, and the message quotes '&T'.
    const uint8_t b = bytes[--from];
    if (b == '&')
      return {from, Quoted(WordAt(bytes, from)) +
                        " is no reference: '&' starts one such as &amp; &lt; &gt; &quot; &apos; or &#233; and "
                        "&#xE9; (with a small x); write &amp; for a '&' of its own"};
    // A reference cannot reach across these, so an '&' further back has nothing to do with the
    // fault.
    if (std::strchr(" \t\r\n;<>\"'", b)) break;
  }
  // The offset is just past the three letters of the name, so '<?' begins five bytes before it.
  // Any mix of upper and lower case in the name leads here.
  if (at >= 5 && EndsBefore(bytes, at - 3, "<?") && FoldedEquals(bytes, at - 3, "xml"))
    return {at - 5, "a processing instruction may not be named " + Quoted(Text(bytes, at - 3, at)) +
                        ": the XML declaration is written '<?xml' in lower case, at the very start of the file"};
  if (c == '<') {
    // In a value when a quote and then a tag's '<' come before any '>' back.
    bool quoted = false;
    // Goes back to the tag this '<' may stand in. After <View height="3 the quote is met first and
    // then the tag's '<', so the fault is inside a value. A '>' on the way means that the last tag
    // was already closed.
    for (size_t from = at; from-- > 0 && bytes[from] != '>';) {
      quoted = quoted || bytes[from] == '"' || bytes[from] == '\'';
      if (bytes[from] == '<') {
        if (quoted) return {at, "'<' is not allowed in an attribute value: write &lt;"};
        break;
      }
    }
  }
  // The place is asked only now, so that a fault with a known cause is named by that cause even
  // outside the root element.
  if (place == ThemeXmlPlace::BeforeRoot) return {at, kBeforeRoot};
  if (place == ThemeXmlPlace::AfterRoot) return {at, kAfterRoot};
  if (c == '<') return {at, "'<' is not allowed here: write &lt; for a '<' of the text"};
  return {at, "XML does not allow this here (a name, '=', a quote or a '>' of a tag may be missing or wrong)"};
}

// Expat's own finding in an author's words.
std::string ExpatMessage(const ThemeXmlCheck& check, std::span<const uint8_t> bytes) {
  // Its meaning depends on the error: for a wrong end tag or a repeated attribute it is where the
  // name begins, for a reference it is the '&'.
  const size_t at = check.offset;
  switch (check.xmlError) {
    case XML_ERROR_NO_MEMORY: return "there is not enough memory to read the file";
    // Expat gives the same error for several faults; where it happened tells them apart.
    case XML_ERROR_SYNTAX:
      if (check.place == ThemeXmlPlace::BeforeRoot) return kBeforeRoot;
      if (check.place == ThemeXmlPlace::AfterRoot) return kAfterRoot;
      return "XML does not allow this markup here";
    case XML_ERROR_NO_ELEMENTS:
      // An empty file and one cut short end with the same error, so the count of open elements
      // decides the message.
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
      // Skips the '&', which is written back in front; WordAt stops at the ';', which is added
      // again.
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
    // The remaining errors are told in Expat's own words.
    default: break;
  }
  return std::string("the file is not well-formed XML here (") +
         XML_ErrorString(static_cast<XML_Error>(check.xmlError)) + ")";
}

std::string XmlCheckMessage(const ThemeXmlCheck& check, std::span<const uint8_t> bytes) {
  // Faults of well-formedness are passed on to ExpatMessage. The other cases are limits and
  // demands of the theme reader itself, with the numbers taken from the constants so that text and
  // rule stay in step.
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
  // This error gets its own way because its cause, and often its offset, has to be searched for in
  // the bytes.
  if (check.status == ThemeXmlStatus::NotWellFormed && check.xmlError == XML_ERROR_INVALID_TOKEN)
    return InvalidToken(bytes, check.offset, check.place);
  // An end tag that does not match is found at its name: the author's line points at its '<'.
  if (check.status == ThemeXmlStatus::NotWellFormed && check.xmlError == XML_ERROR_TAG_MISMATCH &&
      EndsBefore(bytes, check.offset, "</"))
    return {check.offset - 2, ExpatMessage(check, bytes)};
  return {check.offset, XmlCheckMessage(check, bytes)};
}

// The fault that makes the device refuse the bytes, at its byte; none when
// the device reads them, with the document parsed.
std::optional<XmlFinding> Refusal(std::span<const uint8_t> bytes, pugi::xml_document& document) {
  // Three stages, each relying on the one before: CheckThemeXml, then the parse by pugixml, then
  // the name of the root. The caller may use document only when no finding is returned.
  if (const ThemeXmlCheck check = CheckThemeXml(bytes); !check) return XmlCheckFinding(check, bytes);
  // load_buffer works on its own copy, so the bytes stay as they are for the messages. The
  // encoding is stated, so pugixml does not guess it.
  const pugi::xml_parse_result parsed =
      document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed)
    return XmlFinding{static_cast<size_t>(std::max<ptrdiff_t>(parsed.offset, 0)),
                      std::string("XML error: ") + parsed.description()};
  // The check has let one root element through.
  const pugi::xml_node window = document.document_element();
  // The comparison is exact, so a root written <window> is refused too.
  if (std::string_view(window.name()) != kWindowElement.name)
    return XmlFinding{static_cast<size_t>(std::max<ptrdiff_t>(window.offset_debug() - 1, 0)),
                      "the root element is <" + std::string(window.name()) + ">, not <" + kWindowElement.name + ">"};
  return std::nullopt;
}

}  // namespace

std::string ThemeScreen::Text() const { return std::to_string(width) + "x" + std::to_string(height); }

// Takes forms such as 480x640 or 480X640. screen is written only when both numbers are good, so a
// failed parse leaves the caller's value as it was.
bool ParseThemeScreen(std::string_view text, ThemeScreen& screen) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  ThemeScreen parsed;
  const auto whole = [](std::string_view digits, int32_t& value) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // All the digits must be used up, which refuses '240x320x1', blanks and an empty side; the
    // range from 1 to 4096 refuses zero and negative numbers.
    return error == std::errc() && end == digits.data() + digits.size() && value >= 1 && value <= 4096;
  };
  if (!whole(text.substr(0, x), parsed.width) || !whole(text.substr(x + 1), parsed.height)) return false;
  screen = parsed;
  return true;
}

bool ReadThemeBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes, uint64_t limit) {
  return ReadWhole(path, bytes, limit);
}

bool ReadThemeForCheck(const std::filesystem::path& path, ThemeFileRead& read) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    // Asked again to tell a folder, another kind of file and a missing one apart.
    const fs::file_status status = fs::status(path, ec);
    read.problem = status.type() == fs::file_type::directory ? "it is a folder"
                   : fs::exists(status)                      ? "it is not a regular file"
                                                             : "no such file";
    return false;
  }
  const uint64_t size = fs::file_size(path, ec);
  if (!ec && size > kMaxThemeFileBytes) {
    read.tooLarge = ThemeRefusal{1, 1,
                                 "the file is " + std::to_string(size) + " bytes, more than the " +
                                     std::to_string(kMaxThemeFileBytes) + " bytes (" +
                                     std::to_string(kMaxThemeFileBytes / (1024 * 1024)) + " MiB) a theme may have"};
    return false;
  }
  // ReadWhole measures the file once more, so one that grew past the limit since the test above is
  // refused as a read error.
  if (ec || !ReadWhole(path, read.bytes, kMaxThemeFileBytes)) {
    read.problem = ec ? ec.message() : "read error";
    return false;
  }
  return true;
}

// Gives the same fault as CheckThemeBytes, but as data and without a walk over the elements.
std::optional<ThemeRefusal> RefusalOf(std::span<const uint8_t> bytes) {
  pugi::xml_document document;
  const std::optional<XmlFinding> finding = Refusal(bytes, document);
  if (!finding) return std::nullopt;
  // A fault at the end of the file may have an offset past the last byte; the loop must not read
  // beyond it.
  const size_t at = std::min(finding->at, bytes.size());
  ThemeRefusal refusal{1, 1, finding->text};
  // Counts as Checker does: lines and columns start at 1, a column is a byte, and a line feed
  // belongs to the line it ends.
  for (size_t i = 0; i < at; ++i) {
    if (bytes[i] == '\n') {
      ++refusal.line;
      refusal.column = 1;
    } else {
      ++refusal.column;
    }
  }
  return refusal;
}

ThemeVerdict CheckThemeBytes(const std::string& label, std::span<const uint8_t> bytes,
                             const std::filesystem::path& themeFolder, const ThemeScreen& screen, std::ostream& out) {
  std::error_code ec;
  Checker checker(label, bytes, out);
  pugi::xml_document document;
  // Bytes that are refused give exactly one finding; the walk needs a parsed document and is left
  // out.
  if (const std::optional<XmlFinding> refusal = Refusal(bytes, document)) {
    checker.Report(static_cast<ptrdiff_t>(refusal->at), true, refusal->text + ": " + kBuiltInThemeUsed);
    return {false, checker.findings()};
  }
  const pugi::xml_node window = document.document_element();

  ThemeContext context;
  context.themeFolder = themeFolder;
  // Any number but 0 turns it on; an absent attribute gives 0. It has to be known before the
  // layouts are made.
  context.vga = LoaderInt(window.attribute(kWindowVga.name), 0) != 0;
  context.screen = screen;
  context.layout = LayoutFor(screen.width, screen.height, context.vga);
  // On a screen of 240 or less the second pass would only repeat the first, so narrow stays empty
  // and Item leaves it out.
  if (context.vga && screen.width > kNarrowScreen.width)
    context.narrow = LayoutFor(kNarrowScreen.width, kNarrowScreen.height, true);
  context.imageFolderName = vt::ToUtf8(kDefaultImageSource);
  if (pugi::xml_attribute source = window.attribute(kWindowImageSource.name); source && *source.value()) {
    const std::u16string wide = vt::FromUtf8(source.value());
    // The limit counts the terminator, so a name of exactly that many characters is already too
    // long. The default name set above then stays in place.
    if (wide.size() >= kThemeImageSourceChars)
      checker.Report(window.offset_debug() - 1, false,
                     "imagesrc is " + std::to_string(wide.size()) + " characters, more than the " +
                         std::to_string(kThemeImageSourceChars - 1) + " an image folder name may have: '" +
                         context.imageFolderName + "' is used");
    else
      context.imageFolderName = source.value();
  }
  // Looked up without regard to letter case, as the bitmaps are.
  context.imageFolder = FindPath(context.themeFolder, context.imageFolderName);
  // A plain file of that name can hold no bitmaps, so it is treated like a missing folder.
  if (context.imageFolder && !fs::is_directory(*context.imageFolder, ec)) context.imageFolder.reset();
  // Told once here; LoadBitmap then fails without a message for each icon, and items are placed as
  // having none.
  if (!context.imageFolder)
    checker.Report(window.offset_debug() - 1, false,
                   "the image folder " + Quoted(context.imageFolderName) + " does not exist next to the theme file (in " +
                       context.themeFolder.string() + "): no icon loads");
  ThemeWalk walk(checker, context);
  walk.Window(window);
  // The walk only warns, so a theme that gets this far is usable; the count tells whether there
  // was anything to say.
  return {!checker.failed(), checker.findings()};
}

}  // namespace host
