// The gate every theme file passes before it is read: it must be well-formed
// XML 1.0 in UTF-8, as the device's own XML parser demands, and within the
// limits of what a theme may be. Expat decides well-formedness; its handlers
// hold the limits, so that a hostile file is refused before any tree is built.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// A theme of thousands of items is a few hundred kilobytes.
inline constexpr uint32_t kMaxThemeFileBytes = 8u * 1024 * 1024;
// A theme nests five levels (Window, Row, View, Item, image); room is left for
// elements the loader ignores.
inline constexpr uint32_t kMaxThemeDepth = 256;
// No theme element has more than a dozen attributes.
inline constexpr uint32_t kMaxThemeAttributes = 256;
// The longest value a theme needs is a file or folder name.
inline constexpr uint32_t kMaxThemeAttributeBytes = 16 * 1024;

enum class ThemeXmlStatus {
  Ok,
  TooLarge,           // more than kMaxThemeFileBytes
  NotUtf8,            // invalid UTF-8, a NUL byte, or another encoding such as UTF-16
  Encoding,           // the XML declaration names an encoding that reads the file otherwise than UTF-8
  Version,            // the XML declaration names no XML 1.x version
  TooDeep,            // elements nested deeper than kMaxThemeDepth
  TooManyAttributes,  // an element with more than kMaxThemeAttributes
  ValueTooLong,       // an attribute value longer than kMaxThemeAttributeBytes
  Doctype,            // a document type declaration: nothing of a DTD is used or fetched
  NotWellFormed,      // any other fault of XML 1.0; xmlError says which
};

// Where the check stopped, against the root element.
enum class ThemeXmlPlace { BeforeRoot, InRoot, AfterRoot };

struct ThemeXmlCheck {
  ThemeXmlStatus status = ThemeXmlStatus::Ok;
  size_t offset = 0;     // byte where the fault is (an element's limit: its start tag)
  int xmlError = 0;      // Expat's XML_Error code for NotWellFormed and NotUtf8, else 0
  ThemeXmlPlace place = ThemeXmlPlace::BeforeRoot;
  uint32_t openElements = 0;  // elements open where the check stopped
  explicit operator bool() const { return status == ThemeXmlStatus::Ok; }
};

ThemeXmlCheck CheckThemeXml(std::span<const uint8_t> bytes);

// The code point of the well-formed UTF-8 sequence that starts at `at`, and
// its length in bytes; length 0 when none starts there (a stray, overlong or
// cut sequence, a surrogate, a code point past U+10FFFF, or the end).
struct Utf8Sequence {
  char32_t codePoint = 0;
  size_t length = 0;
};
Utf8Sequence Utf8SequenceAt(std::span<const uint8_t> bytes, size_t at);
