// Conversions between UTF-16 and the device's ANSI code page for the backup
// file, without conversion flags: a character the code page lacks becomes its
// default character.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include "vt/windows.h"

// Empty optional when the platform refuses the conversion.
std::optional<std::string> ToAnsi(std::u16string_view text);
std::optional<std::u16string> FromAnsi(std::string_view bytes);
