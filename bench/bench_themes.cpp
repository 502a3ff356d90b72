/*
 * Describes the themes to be loaded and puts them on the device. Each builder returns a BenchTheme
 * with a device path, an item count and a sorted bitmap list, but writes nothing; UseTheme later
 * creates the files and points the registry at them. The file and times fields steer that step: an
 * empty file means the built-in theme, a nonzero times a generated one, and otherwise the sample
 * folder is copied. Blocks that come from loading a theme are released by FreeBlock.
 */
#include "bench_themes.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "bench_device.h"
#include "vt/device.h"
#include "vt/windows.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDefaultImages = "\\Windows\\Vantalo\\default\\";

// The base theme's view: ten items, seven of them with one of the default
// icons (so every icon file is shared by many items) and three value texts.
struct BaseItem {
  const char* itemClass;
  const char* icon;  // the class's default image file, or null for a value text
  // Markup placed as it stands between the Item tags. The icon name is not written to the XML; it
  // only feeds the theme's bitmap list.
  const char* children;
};
constexpr BaseItem kBaseView[] = {
    {"memory_program", "MemProg.bmp", ""},
    {"memory_data", "MemData.bmp", "<label width='30'/>"},
    {"memory_sdcard", "sdcard.bmp", ""},
    {"temperature", "temperature.bmp", "<label align='right' width='30'/>"},
    {"phone_signal", "phone_signal.bmp", "<image top='2'/>"},
    {"cpu_utilization", "cpu.bmp", ""},
    {"battery_meter", "Battery_BG.bmp", "<label left='4'/>"},
    {"cpuspeed", nullptr, "<label width='50'/>"},
    {"powerdrain", nullptr, ""},
    {"mobile_operator", nullptr, "<label width='80' toggleSmallFont='1'/>"},
};
constexpr int kViewsPerRow = 2;
// 200 items / (2 views * 10 items) = 10 rows. If kBaseView changes length, the 10 here must change
// with it, or the item counts reported will be wrong.
constexpr int kBaseRows = kBaseThemeItems / (kViewsPerRow * 10);

// Repeats the base rows: times = 4 gives 40 rows, 80 views and 800 items, matching the count
// GeneratedTheme reports.
std::string GeneratedXml(int times) {
  std::string xml = "<?xml version='1.0' encoding='utf-8'?>\n<Window>\n";
  for (int r = 0; r < kBaseRows * times; ++r) {
    xml += "  <Row>\n";
    for (int v = 0; v < kViewsPerRow; ++v) {
      // Only the first view of each row states a height.
      xml += v == 0 ? "    <View height='18'>\n" : "    <View>\n";
      for (const BaseItem& item : kBaseView) {
        xml += "      <Item class='";
        xml += item.itemClass;
        xml += "'>";
        xml += item.children;
        xml += "</Item>\n";
      }
      xml += "    </View>\n";
    }
    xml += "  </Row>\n";
  }
  return xml + "</Window>\n";
}

// Puts a backslash before each part, so a/b.bmp becomes \a\b.bmp, ready to be appended to a device
// folder.
std::string ToDevicePath(const fs::path& relative) {
  std::string out;
  for (const auto& part : relative) out += "\\" + part.string();
  return out;
}

}  // namespace

BenchTheme BuiltinTheme() {
  BenchTheme theme{"LoadTheme built-in", "22 items", 22, u"", {}, 0, ""};
  for (const auto& icon : fs::directory_iterator(fs::path(VT_DATA_DIR) / "icons"))
    theme.bitmaps.push_back(kDefaultImages + icon.path().filename().string());
  // Directory iteration has no fixed order; sorting gives the same list on every run.
  std::sort(theme.bitmaps.begin(), theme.bitmaps.end());
  return theme;
}

std::vector<std::string> SampleThemeFolders() {
  std::vector<std::string> folders;
  for (const auto& entry : fs::directory_iterator(fs::path(VT_DATA_DIR) / "themes"))
    if (entry.is_directory()) folders.push_back(entry.path().filename().string());
  std::sort(folders.begin(), folders.end());
  return folders;
}

BenchTheme SampleTheme(const std::string& folder) {
  const fs::path root = fs::path(VT_DATA_DIR) / "themes" / folder;
  BenchTheme theme{"LoadTheme " + folder, "", 0, u"", {}, 0, folder};
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    // Taken relative to the parent of root, so the sample's own folder name stays in the path:
    // \Themes\, the folder, then the file.
    const std::string device = "\\Themes" + ToDevicePath(fs::relative(entry.path(), root.parent_path()));
    if (entry.path().extension() == ".xml") {
      theme.file = vt::FromUtf8(device);
      const std::string xml = ReadHostFile(entry.path().string());
      // Counts opening tags by plain text search, so an Item inside an XML comment would count
      // too. The builder expects one .xml per sample: counts of several would add up, while file
      // keeps the last one visited.
      for (size_t at = xml.find("<Item"); at != std::string::npos; at = xml.find("<Item", at + 1)) ++theme.items;
    } else {
      theme.bitmaps.push_back(device);  // every icon of the sample's image folder is named by it
    }
  }
  std::sort(theme.bitmaps.begin(), theme.bitmaps.end());
  theme.input = std::to_string(theme.items) + " items";
  return theme;
}

BenchTheme GeneratedTheme(int times) {
  const std::string file = "\\Windows\\Vantalo\\generated" + std::to_string(times) + "x.xml";
  BenchTheme theme{"LoadTheme generated", std::to_string(times) + "x: " + std::to_string(kBaseThemeItems * times) +
                                              " items",
                   int64_t{kBaseThemeItems} * times, vt::FromUtf8(file), {}, times, ""};
  // The set keeps each path once and in sorted order, as the other builders' lists are.
  std::set<std::string> icons;
  for (const BaseItem& item : kBaseView)
    if (item.icon) icons.insert(kDefaultImages + std::string(item.icon));
  theme.bitmaps.assign(icons.begin(), icons.end());
  return theme;
}

void UseTheme(const BenchTheme& theme) {
  static std::set<std::u16string> written;
  Device();
  // insert reports true only the first time a path is seen, so going back to an earlier theme
  // skips the writing and merely sets ThemeFile again.
  if (!theme.file.empty() && written.insert(theme.file).second) {
    if (theme.times) {
      PutFile(vt::ToUtf8(theme.file), GeneratedXml(theme.times));
    } else {
      const fs::path root = fs::path(VT_DATA_DIR) / "themes" / theme.sample;
      for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
          PutFile("\\Themes" + ToDevicePath(fs::relative(entry.path(), root.parent_path())),
                  ReadHostFile(entry.path().string()));
    }
  }
  // For the built-in theme the path is empty, which deletes the value a previous theme left
  // behind.
  SetThemeFile(theme.file);
}

// The item count is worked out from size: the bytes left after the header, rows and views, divided
// by the size of one item. The caller must therefore pass the size that came with the block, and
// its row and view counts must be intact.
void FreeBlock(ThemeLayout* layout, int32_t size) {
  if (!layout) return;
  int64_t views = 0;
  for (int32_t r = 0; r < layout->rowCount; ++r) views += LayoutRows(layout)[r].viewCount;
  auto* items = reinterpret_cast<ThemeItem*>(LayoutRows(layout) + layout->rowCount + views);
  const int64_t count = (size - static_cast<int64_t>(LayoutBytesFor(layout->rowCount, views, 0))) /
                        static_cast<int64_t>(sizeof(ThemeItem));
  // Bitmaps flagged as shared do not belong to the block and are left alone. This loop has to run
  // before HeapFree, since the handles are stored in the block.
  for (int64_t i = 0; i < count; ++i)
    if (items[i].bitmap && !(items[i].flags & FlagSharedBitmap)) DeleteObject(items[i].bitmap);
  HeapFree(GetProcessHeap(), 0, layout);
}

}  // namespace bench
