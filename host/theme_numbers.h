// Numbers of a theme file as the loader reads them: decimal with leading
// blanks and a sign up to the first other character, saturating at 32 bits;
// a colour hexadecimal with an optional 0x. Missing, not a number, or 0 give
// the default.
#pragma once
#include <cstdint>
#include <string_view>

#include <pugixml.hpp>

namespace host {

enum class NumberText { Number, Zero, NotANumber };

NumberText ClassifyInt(std::string_view text, int64_t& value);
NumberText ClassifyHex(std::string_view text);

// An integer attribute as the loader takes it.
int32_t LoaderInt(pugi::xml_attribute attribute, int32_t fallback);

}  // namespace host
