// A cheap pass over a theme file's bytes before it is parsed: the limits of
// what a theme may be. The parser frees its tree recursively, so a document
// nested too deep must be refused before it is ever built.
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

enum class ThemeScanStatus {
  Ok,
  NotUtf8,           // invalid UTF-8, a NUL byte, or another encoding such as UTF-16
  TooDeep,           // elements nested deeper than kMaxThemeDepth
  TooManyAttributes, // an element with more than kMaxThemeAttributes
  ValueTooLong,      // an attribute value longer than kMaxThemeAttributeBytes
  Doctype,           // a document type declaration: nothing of a DTD is used or fetched
  Unterminated,      // a comment, section, tag or value that never ends
};

struct ThemeScanResult {
  ThemeScanStatus status;
  size_t offset;  // byte where the scan stopped
  explicit operator bool() const { return status == ThemeScanStatus::Ok; }
};

ThemeScanResult ScanThemeDocument(std::span<const uint8_t> bytes);
