// The theme loader on arbitrary bytes: they become the default theme file,
// LoadTheme builds a block (from them, else the built-in theme: always when
// the XML check refuses them), and a copy of the block goes through the host's
// adaptation exports. Seeds: tests/malformed/theme/.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "theme/row_layout.h"
#include "theme/theme_state.h"
#include "theme/theme_xml_check.h"
#include "theme/xml_theme.h"
#include "vantalo/today_item.h"
#include "vt/device.h"
#include "vt/windows.h"

namespace {

namespace fs = std::filesystem;

// The path is built on the first call and handed out by reference, so PrepareDevice sets it by
// assigning to the call.
fs::path& FuzzDir() {
  static fs::path dir;
  return dir;
}

void RemoveFuzzDevice() {
  // The error_code overload keeps a failed removal from throwing while the process exits.
  std::error_code ec;
  fs::remove_all(FuzzDir(), ec);
}

// A 24-bit bitmap file of width x height in one colour.
std::string Bmp(int width, int height) {
  // Bitmap rows are padded to a multiple of 4 bytes: 16 pixels take 48 bytes, while 33 pixels take
  // 99 and are stored as 100.
  const int rowBytes = (width * 3 + 3) & ~3;
  const uint32_t image = static_cast<uint32_t>(rowBytes * height);
  std::string out = "BM";
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  };
  // "BM" and the first three values make the 14-byte file header. The 40-byte info header follows,
  // so the pixels start at 54, and a 16 x 16 file has 54 + 768 = 822 bytes.
  u32(54 + image), u32(0), u32(54), u32(40), u32(static_cast<uint32_t>(width)), u32(static_cast<uint32_t>(height));
  // Planes and bits per pixel are two 16-bit fields, written here as one little-endian value.
  u32(1 | (24 << 16)), u32(0), u32(image), u32(0), u32(0), u32(0), u32(0);
  out.append(image, '\x7f');
  return out;
}

HBITMAP gSlots[3];

void PrepareDevice() {
  // The lambda runs once per process; later inputs reuse the device, and a failed setup aborts.
  static bool ready = [] {
    // The process id keeps fuzzers that run side by side out of each other's folders.
    FuzzDir() = fs::temp_directory_path() / ("vantalo-fuzz-theme-" + std::to_string(::getpid()));
    const fs::path images = FuzzDir() / "fs" / "Windows" / "Vantalo" / "default";
    fs::create_directories(images);
    // Registered after FuzzDir() has built its static path, so the handler runs before that path
    // is destroyed.
    std::atexit(RemoveFuzzDevice);
    for (const char* name : {"Icon_AC.bmp", "Icon_Battery.bmp", "HomeIcon.bmp", "MemData.bmp", "cpu.bmp", "a.bmp"})
      std::ofstream(images / name, std::ios::binary) << Bmp(16, 16);
    std::ofstream(images / "Battery_BG.bmp", std::ios::binary) << Bmp(33, 16);
    std::ofstream(images / "big.bmp", std::ios::binary) << Bmp(40, 30);
    std::string error;
    if (!vt::WriteProfile(FuzzDir().string(), vt::DeviceProfile{}, error) ||
        !vt::AttachDevice(FuzzDir().string(), error))
      return false;
    RegistrySetDWORD(HKEY_LOCAL_MACHINE, kTodayItemKey, u"RowView0", 0x0FFF7E4B);
    return SetThemeResources(&gSlots[0], &gSlots[1], &gSlots[2]) == 1;
  }();
  if (!ready) std::abort();
}

// Bitmaps of a block's own items travel with it; the host deletes them with it.
void FreeBlock(ThemeLayout* layout, int32_t size) {
  int64_t views = 0;
  for (int32_t r = 0; r < layout->rowCount; ++r) views += LayoutRows(layout)[r].viewCount;
  auto* items = reinterpret_cast<ThemeItem*>(LayoutRows(layout) + layout->rowCount + views);
  // The item count is worked out from the bytes left after the rows and views, so size must be the
  // one LoadTheme gave for this block.
  const int64_t itemCount = (size - static_cast<int64_t>(LayoutBytesFor(layout->rowCount, views, 0))) /
                            static_cast<int64_t>(sizeof(ThemeItem));
  for (int64_t i = 0; i < itemCount; ++i)
    if (items[i].bitmap && !(items[i].flags & FlagSharedBitmap)) DeleteObject(items[i].bitmap);
  HeapFree(GetProcessHeap(), 0, layout);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PrepareDevice();
  // CREATE_NEW below fails on an existing file, so the previous input's file has to go first. On
  // the first run there is none, and the result is ignored.
  DeleteFileW(u"\\Windows\\Vantalo\\default.xml");
  HANDLE file = CreateFileW(u"\\Windows\\Vantalo\\default.xml", GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) std::abort();
  DWORD written = 0;
  WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(file);

  ThemeLayout* layout = nullptr;
  int32_t bytes = 0;
  LoadTheme(&layout, &bytes);
  if (!layout || bytes < static_cast<int32_t>(sizeof(ThemeLayout))) std::abort();
  if (!CheckThemeXml({data, size}) && layout->reserved != 240) std::abort();  // a refused file made a theme

  // Whole 64-bit units give the copy 8-byte alignment: 100 bytes need 100 / 8 + 1 = 13 units.
  std::vector<uint64_t> storage(static_cast<size_t>(bytes) / 8 + 1);
  auto* copy = reinterpret_cast<ThemeLayout*>(storage.data());
  // The copy holds the same bitmap handles as the block, so only the block goes to FreeBlock;
  // freeing both would delete them twice.
  std::memcpy(copy, layout, static_cast<size_t>(bytes));
  HostClassEntry table[kItemClassCount];
  for (int32_t c = 0; c < kItemClassCount; ++c) table[c] = {c, 256 + c};
  RebaseLayout(copy, table);
  ApplyRowViews(copy);
  CompactLayout(copy);
  // The parity of the input's length picks a positive or a negative second argument, so both signs
  // are exercised.
  StackRows(copy, size % 2 ? 3 : -2);
  FreeBlock(layout, bytes);
  return 0;
}
