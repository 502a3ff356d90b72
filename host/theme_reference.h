// The theme file format's reference in Markdown, made from the loader's own
// tables (theme/theme_format.h, theme/theme_keywords.h): the elements and
// their attributes with units and defaults, the classes with the defaults
// they give, and the action keywords. README.md holds a copy between two
// marker lines, which `vantalo theme reference --update README.md` renews.
#pragma once
#include <string>
#include <string_view>

namespace host {

inline constexpr std::string_view kReferenceBegin = "<!-- theme reference: begin -->";
inline constexpr std::string_view kReferenceEnd = "<!-- theme reference: end -->";

std::string ThemeReferenceMarkdown();

// The text with the lines between its marker lines replaced by the
// reference; false when it has no begin line followed by an end line.
bool ReplaceReference(std::string& text);

}  // namespace host
