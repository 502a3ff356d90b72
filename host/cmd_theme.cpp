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
#include "theme/theme_layout.h"
#include "vt/windows.h"

namespace host {
namespace {

using Json = nlohmann::ordered_json;

// How many records of each kind a block holds as built: rows and views from
// its counts, items from its size (dropped items leave zero records at the end).
struct RecordCounts {
  int64_t rows = 0, views = 0, items = 0;
};

RecordCounts CountRecords(const ThemeLayout* layout, int32_t size) {
  RecordCounts counts;
  if (!layout || size < static_cast<int32_t>(sizeof(ThemeLayout))) return counts;
  const int64_t rowRoom = (size - static_cast<int64_t>(sizeof(ThemeLayout))) / sizeof(ThemeRow);
  counts.rows = std::min<int64_t>(std::max(layout->rowCount, 0), rowRoom);
  const auto* rows = reinterpret_cast<const ThemeRow*>(layout + 1);
  for (int64_t r = 0; r < counts.rows; ++r) counts.views += std::max(rows[r].viewCount, 0);
  counts.views = std::min<int64_t>(counts.views, rowRoom - counts.rows);
  const int64_t used = sizeof(ThemeLayout) + sizeof(ThemeRow) * (counts.rows + counts.views);
  counts.items = (size - used) / static_cast<int64_t>(sizeof(ThemeItem));
  return counts;
}

uint32_t PixelCrc(HBITMAP bitmap, const BITMAP& info) {
  uLong crc = crc32(0L, Z_NULL, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  std::vector<unsigned char> row(static_cast<size_t>(info.bmWidth) * 4);
  for (LONG y = 0; y < info.bmHeight; ++y) {
    for (LONG x = 0; x < info.bmWidth; ++x) {
      const COLORREF pixel = GetPixel(dc, x, y);
      for (int b = 0; b < 4; ++b) row[static_cast<size_t>(x) * 4 + b] = static_cast<unsigned char>(pixel >> (8 * b));
    }
    crc = crc32(crc, row.data(), static_cast<uInt>(row.size()));
  }
  if (old) SelectObject(dc, old);
  DeleteDC(dc);
  return static_cast<uint32_t>(crc);
}

Json BitmapJson(HBITMAP bitmap) {
  if (!bitmap) return nullptr;
  BITMAP info{};
  if (!GetObjectW(bitmap, sizeof info, &info)) return nullptr;
  return Json{{"width", info.bmWidth}, {"height", info.bmHeight}, {"bpp", info.bmBitsPixel},
              {"crc32", PixelCrc(bitmap, info)}};
}

Json ItemBitmapJson(HBITMAP field) {
  if (const char* slot = SlotName(field)) return Json{{"slot", slot}};
  return BitmapJson(field);
}

int64_t OffsetIn(const void* base, const void* pointer) {
  return static_cast<int64_t>(reinterpret_cast<uintptr_t>(pointer)) -
         static_cast<int64_t>(reinterpret_cast<uintptr_t>(base));
}

Json LayoutJson(const ThemeLayout* layout, int32_t size, const RecordCounts& counts) {
  Json out;
  out["size"] = size;
  out["rowCount"] = layout ? layout->rowCount : 0;
  out["reserved"] = layout ? layout->reserved : 0;
  const auto* rows = reinterpret_cast<const ThemeRow*>(layout + 1);
  const auto* views = reinterpret_cast<const ThemeView*>(rows + counts.rows);
  const auto* items = reinterpret_cast<const ThemeItem*>(views + counts.views);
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
  const HostThemeState& state = ThemeState();
  out["slots"] = Json{{"acIconSlot", BitmapJson(state.acIconSlot)},
                      {"batteryIconSlot", BitmapJson(state.batteryIconSlot)},
                      {"homeIconSlot", BitmapJson(state.homeIconSlot)}};
  return out;
}

struct ThemeOptions {
  bool noSlots = false;
  std::string steps = "rebase,rowviews,compact,stack";
  std::vector<std::string> classValues;
  std::vector<std::string> hides;
  std::vector<int> hideClasses;
  int extraPerLine = 0;
};

// Attaches, loads the library, registers the slots and loads the theme.
bool LoadHostTheme(const GlobalOptions& global, const ThemeOptions& options, ThemeExports& exports) {
  if (!AttachOrExplain(global)) return false;
  std::string error;
  if (!LoadOptRes(error) || !ResolveThemeExports(exports, error)) {
    Fail(error);
    return false;
  }
  if (!options.noSlots) RegisterThemeSlots(exports);
  HostThemeState& state = ThemeState();
  exports.loadTheme(&state.layout, &state.layoutBytes);
  if (!state.layout) {
    Fail("the library built no theme block (out of memory?)");
    return false;
  }
  return true;
}

bool ParseNumber(const std::string& text, long long& value) {
  try {
    size_t used = 0;
    value = std::stoll(text, &used, 0);
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

struct ItemAddress {
  int64_t row, view, item;
};

bool ParseItemAddress(const std::string& text, ItemAddress& address) {
  std::istringstream in(text);
  char dot1 = 0, dot2 = 0, tail = 0;
  if (!(in >> address.row >> dot1 >> address.view >> dot2 >> address.item) || dot1 != '.' || dot2 != '.') return false;
  return !(in >> tail) && address.row >= 0 && address.view >= 0 && address.item >= 0;
}

struct AdaptPlan {
  std::vector<std::string> steps;
  HostClassEntry classTable[kItemClassCount];
  std::vector<ItemAddress> hides;
};

bool MakePlan(const ThemeOptions& options, AdaptPlan& plan, std::string& error) {
  std::istringstream steps(options.steps);
  for (std::string step; std::getline(steps, step, ',');) {
    if (step != "rebase" && step != "rowviews" && step != "compact" && step != "stack") {
      error = "unknown step '" + step + "' in --steps; use rebase, rowviews, compact and stack";
      return false;
    }
    plan.steps.push_back(step);
  }
  for (int32_t c = 0; c < kItemClassCount; ++c) plan.classTable[c] = {c, 256 + c};
  for (const std::string& pair : options.classValues) {
    const size_t eq = pair.find('=');
    long long code = 0, value = 0;
    if (eq == std::string::npos || !ParseNumber(pair.substr(0, eq), code) || !ParseNumber(pair.substr(eq + 1), value) ||
        code < 0 || code >= kItemClassCount || value < INT32_MIN || value > UINT32_MAX) {
      error = "--class-value '" + pair + "' is not C=V with a class code C from 0 to 25 and a 32-bit V";
      return false;
    }
    plan.classTable[code].value = static_cast<int32_t>(static_cast<uint32_t>(value));
  }
  for (const std::string& text : options.hides) {
    ItemAddress address{};
    if (!ParseItemAddress(text, address)) {
      error = "--hide '" + text + "' is not ROW.VIEW.ITEM (for example 1.0.1)";
      return false;
    }
    plan.hides.push_back(address);
  }
  for (int c : options.hideClasses) {
    if (c < 0 || c >= kItemClassCount) {
      error = "--hide-class " + std::to_string(c) + " is not a class code from 0 to 25";
      return false;
    }
  }
  return true;
}

// The item record of row.view.item in a block, found from the counts as built,
// or null when the block has no such item.
ThemeItem* ItemAt(ThemeLayout* copy, const ThemeLayout* built, const RecordCounts& counts, const ItemAddress& at) {
  const auto* rows = reinterpret_cast<const ThemeRow*>(built + 1);
  const auto* views = reinterpret_cast<const ThemeView*>(rows + counts.rows);
  if (at.row >= counts.rows || at.view >= rows[at.row].viewCount) return nullptr;
  int64_t view = at.view, item = 0;
  for (int64_t r = 0; r < at.row; ++r) view += rows[r].viewCount;
  for (int64_t v = 0; v < view; ++v) item += views[v].itemCount;
  if (at.item >= views[view].itemCount) return nullptr;
  auto* copyItems = reinterpret_cast<ThemeItem*>(reinterpret_cast<ThemeRow*>(copy + 1) + counts.rows + counts.views);
  return copyItems + item + at.item;
}

void HideItems(ThemeLayout* copy, const ThemeLayout* built, const RecordCounts& counts, const AdaptPlan& plan,
               const ThemeOptions& options) {
  for (const ItemAddress& at : plan.hides)
    if (ThemeItem* item = ItemAt(copy, built, counts, at)) item->kind = KindEmpty;
  if (options.hideClasses.empty()) return;
  auto* items = reinterpret_cast<ThemeItem*>(reinterpret_cast<ThemeRow*>(copy + 1) + counts.rows + counts.views);
  for (int64_t i = 0; i < counts.items; ++i)
    for (int c : options.hideClasses)
      if (items[i].itemClass == c) items[i].kind = KindEmpty;
}

int RunTheme(const GlobalOptions& global, const ThemeOptions& options) {
  ThemeExports exports{};
  if (!LoadHostTheme(global, options, exports)) return kExitFailed;
  const HostThemeState& state = ThemeState();
  const RecordCounts counts = CountRecords(state.layout, state.layoutBytes);
  std::cout << LayoutJson(state.layout, state.layoutBytes, counts).dump() << std::endl;
  return kExitOk;
}

// Copies the block byte for byte to another address, as the host does before
// drawing, and runs the steps on the copy. Items are hidden just before
// `compact` (after every step when there is none), as the host hides them.
int RunAdapt(const GlobalOptions& global, const ThemeOptions& options) {
  AdaptPlan plan;
  std::string error;
  if (!MakePlan(options, plan, error)) {
    Fail(error);
    return kExitUsage;
  }
  ThemeExports exports{};
  if (!LoadHostTheme(global, options, exports)) return kExitFailed;
  const HostThemeState& state = ThemeState();
  const RecordCounts counts = CountRecords(state.layout, state.layoutBytes);
  std::vector<uint64_t> storage((static_cast<size_t>(state.layoutBytes) + 7) / 8 + 1);
  auto* copy = reinterpret_cast<ThemeLayout*>(storage.data());
  std::memcpy(copy, state.layout, static_cast<size_t>(state.layoutBytes));
  bool hidden = false;
  for (const std::string& step : plan.steps) {
    if (step == "rebase") {
      exports.rebaseLayout(copy, plan.classTable);
    } else if (step == "rowviews") {
      exports.applyRowViews(copy);
    } else if (step == "compact") {
      if (!hidden) HideItems(copy, state.layout, counts, plan, options);
      hidden = true;
      exports.compactLayout(copy);
    } else {
      exports.stackRows(copy, options.extraPerLine);
    }
  }
  if (!hidden) HideItems(copy, state.layout, counts, plan, options);
  std::cout << LayoutJson(copy, state.layoutBytes, counts).dump() << std::endl;
  return kExitOk;
}

void SetupTheme(CLI::App& app, GlobalOptions& global, int& exitCode) {
  static ThemeOptions options;
  auto* theme = app.add_subcommand("theme", "Load the theme as the host plug-in does and print its layout block");
  theme->add_flag("--no-slots", options.noSlots, "Do not register the host's three bitmap slots first");
  auto* adapt = theme->add_subcommand("adapt", "Adapt a copy of the block with the layout exports and print it");
  adapt->add_flag("--no-slots", options.noSlots, "Do not register the host's three bitmap slots first");
  adapt->add_option("--steps", options.steps, "Exports to run on the copy, in order")
      ->default_str("rebase,rowviews,compact,stack");
  adapt->add_option("--class-value", options.classValues,
                    "C=V: second word of the host's entry for class C (default 256 + C)");
  adapt->add_option("--hide", options.hides, "R.V.I: set kind 0 on that item before compact");
  adapt->add_option("--hide-class", options.hideClasses, "C: set kind 0 on every item of class C before compact");
  adapt->add_option("--extra-per-line", options.extraPerLine, "Pixels added to each text line by stack");
  theme->callback([&global, &exitCode, adapt] {
    exitCode = adapt->parsed() ? RunAdapt(global, options) : RunTheme(global, options);
  });
}

}  // namespace
}  // namespace host

VT_COMMAND(30, host::SetupTheme);
