/*
 * Writes the theme format's reference as Markdown tables from the keyword, element and class
 * tables, and puts it into an existing text. ThemeReferenceMarkdown strings the three tables
 * together with the prose between them. ReplaceReference swaps that result in between two marker
 * lines, which stay in place so that the text can be updated again.
 */
#include "theme_reference.h"

#include <cstdio>
#include <iterator>
#include <span>
#include <sstream>

#include "theme/theme_format.h"
#include "theme/theme_keywords.h"
#include "vt/device.h"

namespace host {
namespace {

std::string Code(std::string_view text) { return "`" + std::string(text) + "`"; }

// Null entries of a keyword table are passed over and leave no stray comma.
std::string Joined(std::span<const char* const> words) {
  std::string out;
  for (const char* word : words)
    if (word) out += (out.empty() ? "" : ", ") + Code(word);
  return out;
}

std::string FormatWords(std::span<const FormatKeyword> keywords) {
  std::string out;
  for (const FormatKeyword& k : keywords) out += (out.empty() ? "" : ", ") + Code(k.keyword);
  return out;
}

// What an attribute's value may be, in the reference's words.
std::string ValueText(const ThemeAttribute& attribute) {
  switch (attribute.keywords) {
    case ThemeKeywords::Class:
      return "a class (below)";
    case ThemeKeywords::Action:
      return "an action (below)";
    case ThemeKeywords::Type:
      return Joined(kTypeKeywords);
    case ThemeKeywords::Align:
      return FormatWords(kAlignKeywords);
    case ThemeKeywords::VAlign:
      return FormatWords(kVAlignKeywords);
    case ThemeKeywords::Format:
      return FormatWords(kFormatKeywords);
    case ThemeKeywords::None:
      break;
  }
  // Reached only for attributes without a keyword list, whose unit text describes the value.
  return attribute.unit;
}

// Pads to six digits. A COLORREF holds red in its lowest byte, so pure red prints as 0x0000FF.
std::string Colour(COLORREF colour) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(colour));
  return text;
}

// Code 0 means no action and is shown as a dash.
std::string Action(int32_t code) { return code ? Code(kActionKeywords[code]) : "—"; }

// Compares the whole format value; one that matches no keyword leaves the table cell empty.
std::string AlignWord(uint32_t align) {
  for (const FormatKeyword& k : kAlignKeywords)
    if (k.format == align) return k.keyword;
  return "";
}

void Elements(std::ostream& out) {
  out << "| element | attribute | value | default | what it does |\n|---|---|---|---|---|\n";
  for (const ThemeElement* element : kThemeElements) {
    // Becomes the end of the element's description, as in "; holds `<A>`, `<B>`"; it stays empty
    // for an element without children.
    std::string children;
    for (const ThemeElement* child : element->children)
      children += (children.empty() ? "; holds " : ", ") + Code("<" + std::string(child->name) + ">");
    out << "| " << Code("<" + std::string(element->name) + ">") << " | | | | " << element->meaning << children
        << " |\n";
    // Attribute rows leave the first cell empty, so they read as belonging to the element row
    // above them.
    for (const ThemeAttribute* attribute : element->attributes)
      out << "| | " << Code(attribute->name) << " | " << ValueText(*attribute) << " | " << attribute->fallback << " | "
          << attribute->meaning << " |\n";
  }
}

void Classes(std::ostream& out) {
  out << "| class | code | type | icon file | transparent | label left | label width | align | small font | bold font "
         "| ontap | onhold |\n|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  // Code 0 last: the defaults of a class that matches no keyword.
  for (int32_t code = 1; code <= kItemClassCount; ++code) {
    // The remainder turns the last step into code 0: with a count of 3 the order would be 1, 2, 0.
    const int32_t c = code % kItemClassCount;
    const ClassDefaults& d = kClassDefaults[c];
    // ClassUnknown has to be let through explicitly, since its row is wanted even without a
    // keyword.
    if (c != ClassUnknown && !d.keyword) continue;  // never from a theme
    const std::string image = vt::ToUtf8(d.imageFile);
    out << "| " << (d.keyword ? Code(d.keyword) : std::string("any other text")) << " | " << c << " | "
        << Code(kTypeKeywords[d.type]) << " | " << (image == "ERROR" ? "none" : Code(image)) << " | "
        << Colour(d.transparent) << " | " << d.labelLeft << " | " << d.labelWidth << " | " << AlignWord(d.align)
        << " | " << (d.smallFont ? "on" : "off") << " | " << (d.boldFont ? "on" : "off") << " | " << Action(d.tapAction)
        << " | " << Action(d.holdAction) << " |\n";
  }
}

void Actions(std::ostream& out) {
  out << "| action | code |\n|---|---|\n";
  // Starts at 1 because code 0 is no action, which the text before the table already covers.
  for (int32_t code = 1; code < static_cast<int32_t>(std::size(kActionKeywords)); ++code)
    out << "| " << Code(kActionKeywords[code]) << " | " << code << " |\n";
}

}  // namespace

std::string ThemeReferenceMarkdown() {
  std::ostringstream out;
  out << "Elements and attributes. Names of elements and attributes match exactly; keywords match in any letter "
         "case. The loader reads only what is listed here and ignores anything else.\n\n";
  Elements(out);
  out << "\nA number is decimal (leading blanks and a sign allowed, read up to the first character that is not a "
         "digit); a colour is hexadecimal, with or without `0x`. A value that is missing, empty, not a number or 0 "
         "takes the default, so 0 can never be set. "
      << "Theme units are pixels of a 240-wide screen, doubled on a larger one; in a `vga` theme they are screen "
         "pixels.\n\nClasses (`class`) and the defaults each gives its item:\n\n";
  Classes(out);
  out << "\nActions (`ontap`, `onhold`); any other text is no action:\n\n";
  Actions(out);
  return out.str();
}

bool ReplaceReference(std::string& text) {
  const auto lineAt = [&](std::string_view marker, size_t from) {
    // A marker counts only when it fills a whole line, so a mention within a sentence is passed
    // over. A line that ends in a carriage return before the newline does not match either.
    for (size_t at = text.find(marker, from); at != std::string::npos; at = text.find(marker, at + 1))
      if ((at == 0 || text[at - 1] == '\n') && (at + marker.size() == text.size() || text[at + marker.size()] == '\n'))
        return at;
    return std::string::npos;
  };
  const size_t begin = lineAt(kReferenceBegin, 0);
  // A begin marker that ends the text has no newline after it and so no place for a body; the text
  // is left unchanged, as in the other failure.
  if (begin == std::string::npos || begin + kReferenceBegin.size() == text.size()) return false;
  const size_t body = begin + kReferenceBegin.size() + 1;
  // Searched from the body on, so an end marker that stands before the begin marker is not taken.
  // When the two lines are adjacent the body is empty and the reference is simply inserted.
  const size_t end = lineAt(kReferenceEnd, body);
  if (end == std::string::npos) return false;
  // The generated text ends with a newline from its last table row, which keeps the end marker at
  // the start of a line, where the next call must find it.
  text.replace(body, end - body, ThemeReferenceMarkdown());
  return true;
}

}  // namespace host
