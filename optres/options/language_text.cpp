#include "options/language_text.h"

#include <string_view>

#include "options/host_interface.h"

namespace {

constexpr std::u16string_view kSpecFlags = u"-+ #0";
constexpr std::u16string_view kSizePrefixes = u"hlLqjztI";

// Returns the next conversion of text, from its '%' to its
// conversion character, and moves text past it; empty at the end.
std::u16string_view NextConversion(std::u16string_view& text) {
  while (true) {
    size_t percent = text.find(u'%');
    if (percent == std::u16string_view::npos) {
      text = {};
      return {};
    }
    size_t i = percent + 1;
    if (i < text.size() && text[i] == u'%') {
      text.remove_prefix(i + 1);
      continue;
    }
    while (i < text.size() && kSpecFlags.find(text[i]) != std::u16string_view::npos) ++i;
    while (i < text.size() && ((text[i] >= u'0' && text[i] <= u'9') || text[i] == u'*')) ++i;
    if (i < text.size() && text[i] == u'.') {
      ++i;
      while (i < text.size() && ((text[i] >= u'0' && text[i] <= u'9') || text[i] == u'*')) ++i;
    }
    while (i < text.size() && kSizePrefixes.find(text[i]) != std::u16string_view::npos) ++i;
    // A '%' at the very end is a directive without a conversion: it still
    // differs from every complete one.
    size_t end = i < text.size() ? i + 1 : text.size();
    std::u16string_view directive = text.substr(percent, end - percent);
    text.remove_prefix(end);
    return directive;
  }
}

}  // namespace

LPCWSTR LanguageText(INT id, LPCWSTR builtIn) { return gHostCallbacks.LanguageString(id, builtIn); }

bool SameConversions(LPCWSTR format, LPCWSTR reference) {
  std::u16string_view a = format ? format : u"";
  std::u16string_view b = reference ? reference : u"";
  while (true) {
    std::u16string_view specA = NextConversion(a);
    std::u16string_view specB = NextConversion(b);
    if (specA != specB) return false;
    if (specA.empty()) return true;
  }
}

LPCWSTR LanguageFormat(INT id, LPCWSTR builtIn) {
  LPCWSTR text = gHostCallbacks.LanguageString(id, builtIn);
  return text && SameConversions(text, builtIn) ? text : builtIn;
}

bool LanguageLibraryLoaded() { return gHostState.languageLibrary && *gHostState.languageLibrary; }
