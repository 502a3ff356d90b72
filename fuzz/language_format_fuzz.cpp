// A translated text used as a format: the first byte picks a built-in format,
// the rest is the translation as UTF-16 units. Whatever the translation says,
// the format used must take exactly the arguments passed for the built-in one.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "options/language_text.h"
#include "vt/windows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<WCHAR> translation((size - 1) / 2 + 1, 0);
  std::memcpy(translation.data(), data + 1, (size - 1) / 2 * 2);

  std::array<WCHAR, 1024> out{};
  switch (data[0] % 3) {
    case 0: {
      constexpr LPCWSTR kBuiltIn = u"cpuspeed set to %d MHz";
      LPCWSTR format = SameConversions(translation.data(), kBuiltIn) ? translation.data() : kBuiltIn;
      StringCchPrintfW(out.data(), out.size(), format, 195);
      break;
    }
    case 1: {
      constexpr LPCWSTR kBuiltIn = u"Конфигурация успешно сохранена в   \n\n%s";
      LPCWSTR format = SameConversions(translation.data(), kBuiltIn) ? translation.data() : kBuiltIn;
      StringCchPrintfW(out.data(), out.size(), format, u"\\Vantalo.reg");
      break;
    }
    default: {
      constexpr LPCWSTR kBuiltIn = u"[%.3d MHz] %s";
      LPCWSTR format = SameConversions(translation.data(), kBuiltIn) ? translation.data() : kBuiltIn;
      StringCchPrintfW(out.data(), out.size(), format, 143, u"Calendar");
      break;
    }
  }
  return 0;
}
