// Code-page conversions of arbitrary bytes and UTF-16 units, with exact,
// short and size-query buffers. The first byte picks the code page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vt/windows.h"

// Converts the bytes after the first to UTF-16, then takes those same bytes as UTF-16 units and
// converts them the other way. Each direction asks for the size, converts into exactly that much
// room with a guard element behind it, and aborts if the size differs or the guard changed. A last
// call with too little room has its result ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  constexpr UINT kPages[] = {CP_UTF8, 1252, 1251, 1250, 932, 936};
  const UINT page = kPages[data[0] % (sizeof kPages / sizeof kPages[0])];
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const int count = static_cast<int>(size - 1);

  int wideSize = MultiByteToWideChar(page, 0, bytes, count, nullptr, 0);
  if (wideSize > 0) {
    std::vector<WCHAR> wide(static_cast<size_t>(wideSize) + 1, 0xBDBD);
    if (MultiByteToWideChar(page, 0, bytes, count, wide.data(), wideSize) != wideSize) std::abort();
    if (wide[static_cast<size_t>(wideSize)] != 0xBDBD) std::abort();  // nothing past the size
    // For a wideSize of 5 the vector holds 3 and the call is told 2. For 1 it is told 0, which
    // makes it another size query.
    std::vector<WCHAR> shortBuffer(static_cast<size_t>(wideSize / 2) + 1, 0);
    MultiByteToWideChar(page, 0, bytes, count, shortBuffer.data(), static_cast<int>(shortBuffer.size()) - 1);
  }

  // The same bytes as UTF-16 units the other way.
  std::vector<WCHAR> units(static_cast<size_t>(count) / 2 + 1, 0);
  // An odd last byte is dropped: 5 bytes give 2 units. Copying also avoids reading 16-bit units
  // from an unaligned address.
  std::memcpy(units.data(), bytes, static_cast<size_t>(count) / 2 * 2);
  const int unitCount = count / 2;
  if (unitCount == 0) return 0;
  BOOL usedDefault = FALSE;
  // WideCharToMultiByte rejects a used-default pointer for CP_UTF8, so passing one would make
  // every UTF-8 call fail.
  BOOL* used = page == CP_UTF8 ? nullptr : &usedDefault;
  int byteSize = WideCharToMultiByte(page, 0, units.data(), unitCount, nullptr, 0, nullptr, used);
  if (byteSize > 0) {
    std::vector<char> out(static_cast<size_t>(byteSize) + 1, '\xBD');
    if (WideCharToMultiByte(page, 0, units.data(), unitCount, out.data(), byteSize, nullptr, used) != byteSize)
      std::abort();
    if (out[static_cast<size_t>(byteSize)] != '\xBD') std::abort();
    std::vector<char> shortBuffer(static_cast<size_t>(byteSize / 2) + 1, 0);
    WideCharToMultiByte(page, 0, units.data(), unitCount, shortBuffer.data(), static_cast<int>(shortBuffer.size()) - 1,
                        nullptr, used);
  }
  return 0;
}
