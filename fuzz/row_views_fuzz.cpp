// The RowView%d values on arbitrary bytes (row_views_input.h): a theme of many
// rows with one to four views each is built once; every input stores RowView0,
// RowView1, ... (as numbers, or now and then as texts), and a copy of the block
// goes through the host's adaptation exports. Every row must keep a current
// view it has and a visibility of 0 or 1. Seeds: tests/malformed/row_views/.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "row_views_input.h"
#include "theme/row_layout.h"
#include "theme/theme_state.h"
#include "theme/xml_theme.h"
#include "vt/device.h"
#include "vt/windows.h"

namespace {

namespace fs = std::filesystem;

fs::path& FuzzDir() {
  static fs::path dir;
  return dir;
}
void RemoveFuzzDevice() {
  std::error_code ec;
  fs::remove_all(FuzzDir(), ec);
}

std::vector<uint64_t> gBlock;  // the built block, 8-byte aligned
int32_t gBlockBytes = 0;

void Prepare() {
  static bool ready = [] {
    FuzzDir() = fs::temp_directory_path() / ("vantalo-fuzz-rowviews-" + std::to_string(::getpid()));
    fs::create_directories(FuzzDir() / "fs" / "Windows" / "Vantalo" / "default");
    std::atexit(RemoveFuzzDevice);
    std::ofstream(FuzzDir() / "fs" / "Windows" / "Vantalo" / "default.xml") << ManyRowsTheme();
    std::string error;
    if (!vt::WriteProfile(FuzzDir().string(), vt::DeviceProfile{}, error) ||
        !vt::AttachDevice(FuzzDir().string(), error))
      return false;
    static HBITMAP slots[3];
    if (SetThemeResources(&slots[0], &slots[1], &slots[2]) != 1) return false;
    ThemeLayout* layout = nullptr;
    int32_t bytes = 0;
    LoadTheme(&layout, &bytes);
    if (!layout || layout->rowCount != kRowViewsThemeRows) return false;
    gBlockBytes = bytes;
    gBlock.resize(static_cast<size_t>(bytes) / 8 + 1);
    std::memcpy(gBlock.data(), layout, static_cast<size_t>(bytes));
    return true;  // the block itself stays the host's, as it would
  }();
  if (!ready) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return -1;
  Prepare();
  StoreRowViews(std::span<const uint8_t>(data, size));

  std::vector<uint64_t> storage = gBlock;
  auto* copy = reinterpret_cast<ThemeLayout*>(storage.data());
  HostClassEntry table[kItemClassCount];
  for (int32_t c = 0; c < kItemClassCount; ++c) table[c] = {c, 256 + c};
  RebaseLayout(copy, table);
  ApplyRowViews(copy);
  const ThemeRow* rows = LayoutRows(copy);
  for (int32_t r = 0; r < copy->rowCount; ++r)
    if (rows[r].visible < 0 || rows[r].visible > 1 || rows[r].currentView < 0 ||
        rows[r].currentView >= rows[r].viewCount)
      __builtin_trap();
  CompactLayout(copy);
  StackRows(copy, 0);
  return 0;
}
