// `vantalo theme [--no-slots]` and `vantalo theme adapt ...`: the host plug-in
// registers its slots, asks VTOptRes for the theme and prints the block it got,
// or a copy of it adapted by the layout exports.
//
// Bitmaps print as {"width","height","bpp","crc32"}: crc32 is zlib's CRC-32 over
// the pixel rows from top to bottom, each pixel the 0x00BBGGRR word that
// GetPixel reads, as four bytes little-endian.
#include <zlib.h>

#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "command.h"
#include "host_plugin.h"
#include "theme_adapt.h"
#include "theme/theme_layout.h"
#include "vt/windows.h"

namespace host {
namespace {

using Json = nlohmann::ordered_json;

// Reading through GetPixel rather than the stored bits keeps row padding, palette layout and
// bottom-up or top-down storage out of the checksum. A bitmap without rows yields zlib's start
// value, 0.
uint32_t PixelCrc(HBITMAP bitmap, const BITMAP& info) {
  uLong crc = crc32(0L, Z_NULL, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // One buffer serves all rows: four bytes per pixel and no padding, so its size is exactly what
  // goes into the checksum.
  std::vector<unsigned char> row(static_cast<size_t>(info.bmWidth) * 4);
  for (LONG y = 0; y < info.bmHeight; ++y) {
    for (LONG x = 0; x < info.bmWidth; ++x) {
      const COLORREF pixel = GetPixel(dc, x, y);
      // Low byte first whatever the byte order of this machine: pixel 0x00332211 is stored as 11
      // 22 33 00, red before green before blue.
      for (int b = 0; b < 4; ++b) row[static_cast<size_t>(x) * 4 + b] = static_cast<unsigned char>(pixel >> (8 * b));
    }
    // Passing the previous value back in chains the rows, so the result equals one CRC over all of
    // them joined together.
    crc = crc32(crc, row.data(), static_cast<uInt>(row.size()));
  }
  // The caller still owns the bitmap, so it is taken out of the DC before the DC goes; a bitmap
  // can be selected into just one DC at a time.
  if (old) SelectObject(dc, old);
  DeleteDC(dc);
  return static_cast<uint32_t>(crc);
}

// Gives JSON null both for a null handle and for one that GetObjectW does not accept, so callers
// need no check of their own.
Json BitmapJson(HBITMAP bitmap) {
  if (!bitmap) return nullptr;
  BITMAP info{};
  if (!GetObjectW(bitmap, sizeof info, &info)) return nullptr;
  return Json{{"width", info.bmWidth}, {"height", info.bmHeight}, {"bpp", info.bmBitsPixel},
              {"crc32", PixelCrc(bitmap, info)}};
}

// An item's field may hold the address of a host slot instead of a bitmap handle. The slot test
// has to come first, because such an address means nothing to GetObjectW and would print as null.
Json ItemBitmapJson(HBITMAP field) {
  if (const char* slot = SlotName(field)) return Json{{"slot", slot}};
  return BitmapJson(field);
}

// Distances from the start of the block print the same wherever it was allocated: base 0x1000 and
// pointer 0x1040 give 64. The subtraction is done on integers, so a pointer outside the block is
// allowed too, and one below base comes out negative.
int64_t OffsetIn(const void* base, const void* pointer) {
  return static_cast<int64_t>(reinterpret_cast<uintptr_t>(pointer)) -
         static_cast<int64_t>(reinterpret_cast<uintptr_t>(base));
}

// Prints the header, then the records in storage order; the row and view pointers are shown as
// offsets but not followed. A null layout prints zeros for the header and needs counts of zero,
// since the loops would otherwise read through it.
Json LayoutJson(const ThemeLayout* layout, int32_t size, const RecordCounts& counts) {
  Json out;
  out["size"] = size;
  out["rowCount"] = layout ? layout->rowCount : 0;
  out["reserved"] = layout ? layout->reserved : 0;
  // The three arrays lie directly behind the header, each starting where the one before ends. A
  // wrong counts.rows would therefore shift the views and the items as well.
  const auto* rows = reinterpret_cast<const ThemeRow*>(layout + 1);
  const auto* views = reinterpret_cast<const ThemeView*>(rows + counts.rows);
  const auto* items = reinterpret_cast<const ThemeItem*>(views + counts.views);
  // Json::array() makes an empty list print as [], where a default Json would print null.
  Json rowList = Json::array(), viewList = Json::array(), itemList = Json::array();
  for (int64_t r = 0; r < counts.rows; ++r) {
    const ThemeRow& row = rows[r];
    rowList.push_back({{"visible", row.visible}, {"reserved", row.reserved}, {"viewCount", row.viewCount},
                       {"currentView", row.currentView}, {"views", OffsetIn(layout, row.views)}});
  }
  for (int64_t v = 0; v < counts.views; ++v) {
    const ThemeView& view = views[v];
    viewList.push_back({{"itemCount", view.itemCount}, {"viewTop", view.viewTop}, {"viewHeight", view.viewHeight},
                        {"viewBottom", view.viewBottom}, {"items", OffsetIn(layout, view.items)}});
  }
  for (int64_t i = 0; i < counts.items; ++i) {
    const ThemeItem& item = items[i];
    itemList.push_back({{"kind", item.kind},
                        {"itemClass", item.itemClass},
                        {"tapAction", item.tapAction},
                        {"holdAction", item.holdAction},
                        {"flags", item.flags},
                        {"bitmap", ItemBitmapJson(item.bitmap)},
                        {"iconLeft", item.iconLeft},
                        {"iconTop", item.iconTop},
                        {"iconWidth", item.iconWidth},
                        {"iconHeight", item.iconHeight},
                        {"transparentColor", item.transparentColor},
                        {"labelLeft", item.labelLeft},
                        {"labelTop", item.labelTop},
                        {"labelRight", item.labelRight},
                        {"labelBottom", item.labelBottom},
                        {"textFormat", item.textFormat},
                        {"hostValue", item.hostValue}});
  }
  out["rows"] = std::move(rowList);
  out["views"] = std::move(viewList);
  out["items"] = std::move(itemList);
  // The slots come from the host state and not from the layout argument, so an adapted copy is
  // printed with the same three as the original.
  const HostThemeState& state = ThemeState();
  out["slots"] = Json{{"acIconSlot", BitmapJson(state.acIconSlot)},
                      {"batteryIconSlot", BitmapJson(state.batteryIconSlot)},
                      {"homeIconSlot", BitmapJson(state.homeIconSlot)}};
  return out;
}

// LoadHostTheme leaves its result in ThemeState(), so the layout and its size are read after it
// has succeeded.
int RunTheme(const GlobalOptions& global, const ThemeOptions& options) {
  ThemeExports exports{};
  if (!LoadHostTheme(global, options, exports)) return kExitFailed;
  const HostThemeState& state = ThemeState();
  const RecordCounts counts = CountRecords(state.layout, state.layoutBytes);
  std::cout << LayoutJson(state.layout, state.layoutBytes, counts).dump() << std::endl;
  return kExitOk;
}

// Adapts a byte copy of the block, as the host does before drawing, and prints it.
int RunAdapt(const GlobalOptions& global, const ThemeOptions& options) {
  AdaptPlan plan;
  std::string error;
  // The plan is made before anything is loaded, so a mistake in the options ends with the usage
  // code without needing a device.
  if (!MakePlan(options, plan, error)) {
    Fail(error);
    return kExitUsage;
  }
  ThemeExports exports{};
  if (!LoadHostTheme(global, options, exports)) return kExitFailed;
  // Unlike MakePlan this runs after the load, yet a rejected hide still counts as bad usage and
  // exits with 2, not 1.
  if (!CheckHides(plan, error)) {
    Fail(error);
    return kExitUsage;
  }
  const HostThemeState& state = ThemeState();
  // Counted on the original block before any step runs. The print thus covers every original
  // record place, even if a step changes rowCount or viewCount in the copy.
  const RecordCounts counts = CountRecords(state.layout, state.layoutBytes);
  AdaptedCopy copy;
  AdaptCopy(exports, plan, options, copy);
  std::cout << LayoutJson(copy.layout(), state.layoutBytes, counts).dump() << std::endl;
  return kExitOk;
}

void SetupTheme(CLI::App& app, GlobalOptions& global, int& exitCode) {
  // Static because CLI11 writes to these fields and runs the callback after this function has
  // returned. Both --no-slots flags set the same field, so the flag works before or after `adapt`.
  static ThemeOptions options;
  auto* theme = app.add_subcommand("theme", "Load the theme as the host plug-in does and print its layout block");
  theme->add_flag("--no-slots", options.noSlots, "Do not register the host's three bitmap slots first");
  auto* adapt = theme->add_subcommand("adapt", "Adapt a copy of the block with the layout exports and print it");
  adapt->add_flag("--no-slots", options.noSlots, "Do not register the host's three bitmap slots first");
  // default_str changes the help text alone; the steps that run by default are those ThemeOptions
  // starts with.
  adapt->add_option("--steps", options.steps, "Exports to run on the copy, in order")
      ->default_str("rebase,rowviews,compact,stack");
  adapt->add_option("--class-value", options.classValues,
                    "C=V: second word of the host's entry for class C (default 256 + C)");
  adapt->add_option("--hide", options.hides, "R.V.I: set kind 0 on that item before compact");
  adapt->add_option("--hide-class", options.hideClasses,
                    "C: set kind 0 on every item of class C (a code or a keyword) before compact");
  adapt->add_option("--extra-per-line", options.extraPerLine, "Pixels added to each text line by stack")
      ->check(CLI::Validator(WholeNumberText, ""));
  // CLI11 calls the callback of a parent command as well when a subcommand was parsed. Without the
  // early return, `theme check` would also load and print the block and set exitCode for a second
  // time.
  theme->callback([&global, &exitCode, theme, adapt] {
    // The other theme subcommands (preview, check) run on their own.
    for (const CLI::App* sub : theme->get_subcommands())
      if (sub != adapt) return;
    exitCode = adapt->parsed() ? RunAdapt(global, options) : RunTheme(global, options);
  });
}

}  // namespace
}  // namespace host

// 30 is below the 31 to 34 of the other theme commands, which attach to an existing `theme` and
// add nothing when they find none.
VT_COMMAND(30, host::SetupTheme);
