// Numbers in stored list values, read as the C runtime's wide atoi reads them.
#pragma once
#include <string_view>

// Leading blanks, an optional sign, then the digits up to the first other
// character; 0 when there are none. A value beyond the int range saturates
// instead of wrapping: the callers only ask whether it is 0, or which small
// number it is.
int LeadingNumber(std::u16string_view text);
