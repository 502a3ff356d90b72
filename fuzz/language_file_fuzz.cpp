// The language file \Windows\VTLanguage.dll as the host stand-in reads it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "language_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::ParseLanguageFile(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
