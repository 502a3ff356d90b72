/*
 * Loads the theme into ThemeState, turns command line options into a plan, and applies that plan
 * to a byte copy of the loaded block. A block is one run of memory with the header, then the rows,
 * the views and the item records, so an item is found by adding up the counts before it. MakePlan
 * checks only the form of the options; CheckHides and AdaptCopy need the block that LoadHostTheme
 * put into ThemeState. The loaded block is only read, and its counts are the map to the copy's
 * records.
 */
#include "theme_adapt.h"

#include "theme/theme_keywords.h"
#include "theme_fallback.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace host {
namespace {

// Base 0 lets the prefix choose: '16' and '0x10' give 16, while '010' is octal and gives 8. The
// whole text must be used, so '12a' fails; empty text and numbers too large for long long throw
// and give false.
bool ParseNumber(const std::string& text, long long& value) {
  try {
    size_t used = 0;
    value = std::stoll(text, &used, 0);
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

bool ParseItemAddress(const std::string& text, ItemAddress& address) {
  std::istringstream in(text);
  char dot1 = 0, dot2 = 0, tail = 0;
  if (!(in >> address.row >> dot1 >> address.view >> dot2 >> address.item) || dot1 != '.' || dot2 != '.') return false;
  // Reading one more character must fail, so '1.0.1x' is refused, as are negative parts.
  return !(in >> tail) && address.row >= 0 && address.view >= 0 && address.item >= 0;
}

// The index among the item records of row.view.item in a block, found from
// the counts as built, or -1 when the block has no such item.
int64_t ItemIndex(const ThemeLayout* built, const RecordCounts& counts, const ItemAddress& at) {
  const auto* rows = reinterpret_cast<const ThemeRow*>(built + 1);
  const auto* views = reinterpret_cast<const ThemeView*>(rows + counts.rows);
  if (at.row >= counts.rows || at.view >= rows[at.row].viewCount) return -1;
  // For 1.0.1 with two views in row 0, view goes from 0 to 2, item adds the counts of views 0 and
  // 1, say 3 and 2, and the index is 5 + 1 = 6.
  int64_t view = at.view, item = 0;
  for (int64_t r = 0; r < at.row; ++r) view += rows[r].viewCount;
  for (int64_t v = 0; v < view; ++v) item += views[v].itemCount;
  if (at.item >= views[view].itemCount) return -1;
  return item + at.item;
}

ThemeItem* ItemAt(ThemeLayout* copy, const ThemeLayout* built, const RecordCounts& counts, const ItemAddress& at) {
  const int64_t index = ItemIndex(built, counts, at);
  if (index < 0) return nullptr;
  // The items start after the rows and views as built; the copy's own counts may have been changed
  // by a step.
  return reinterpret_cast<ThemeItem*>(reinterpret_cast<ThemeRow*>(copy + 1) + counts.rows + counts.views) + index;
}

// An emptied item keeps its record and only its kind changes, so the indexes of the other items
// still hold.
void HideItems(ThemeLayout* copy, const ThemeLayout* built, const RecordCounts& counts, const AdaptPlan& plan,
               const ThemeOptions& options) {
  for (const ItemAddress& at : plan.hides)
    if (ThemeItem* item = ItemAt(copy, built, counts, at)) item->kind = KindEmpty;
  if (plan.hideInvisibleRows) {
    // Rows and views as built: the copy's counts may already have changed.
    const auto* builtRows = reinterpret_cast<const ThemeRow*>(built + 1);
    const auto* builtViews = reinterpret_cast<const ThemeView*>(builtRows + counts.rows);
    const auto* copyRows = reinterpret_cast<const ThemeRow*>(copy + 1);
    auto* items = reinterpret_cast<ThemeItem*>(reinterpret_cast<ThemeRow*>(copy + 1) + counts.rows + counts.views);
    int64_t view = 0, item = 0;
    for (int64_t r = 0; r < counts.rows; ++r) {
      for (int32_t v = 0; v < builtRows[r].viewCount && view < counts.views; ++v, ++view) {
        const int64_t count = std::max(builtViews[view].itemCount, 0);
        if (!copyRows[r].visible)
          for (int64_t i = item; i < item + count && i < counts.items; ++i) items[i].kind = KindEmpty;
        // Counted for visible rows as well, so that item stays the first record of the next view.
        item += count;
      }
    }
  }
  if (plan.hideClasses.empty()) return;
  auto* items = reinterpret_cast<ThemeItem*>(reinterpret_cast<ThemeRow*>(copy + 1) + counts.rows + counts.views);
  for (int64_t i = 0; i < counts.items; ++i)
    for (int32_t c : plan.hideClasses)
      if (items[i].itemClass == c) items[i].kind = KindEmpty;
}

}  // namespace

CLI::App* ThemeCommand(CLI::App& app) {
  for (CLI::App* sub : app.get_subcommands([](CLI::App* a) { return a->get_name() == "theme"; })) return sub;
  return nullptr;
}

RecordCounts CountRecords(const ThemeLayout* layout, int32_t size) {
  RecordCounts counts;
  if (!layout || size < static_cast<int32_t>(sizeof(ThemeLayout))) return counts;
  // Rows and views share this room, which caps counts that claim more than the block holds: with
  // room for 10, 3 rows and view counts adding up to 9, views becomes min(9, 10 - 3) = 7.
  const int64_t rowRoom = (size - static_cast<int64_t>(sizeof(ThemeLayout))) / sizeof(ThemeRow);
  counts.rows = std::min<int64_t>(std::max(layout->rowCount, 0), rowRoom);
  const auto* rows = reinterpret_cast<const ThemeRow*>(layout + 1);
  for (int64_t r = 0; r < counts.rows; ++r) counts.views += std::max(rows[r].viewCount, 0);
  counts.views = std::min<int64_t>(counts.views, rowRoom - counts.rows);
  const int64_t used = sizeof(ThemeLayout) + sizeof(ThemeRow) * (counts.rows + counts.views);
  counts.items = (size - used) / static_cast<int64_t>(sizeof(ThemeItem));
  return counts;
}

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
  // The device falls back without a word; the author is told why.
  if (IsBuiltInTheme(state.layout))
    if (const std::string reason = BuiltInThemeReason(); !reason.empty()) Fail(reason);
  // The built-in theme still counts as loaded; its reason is printed and the command goes on.
  return true;
}

bool MakePlan(const ThemeOptions& options, AdaptPlan& plan, std::string& error) {
  std::istringstream steps(options.steps);
  for (std::string step; std::getline(steps, step, ',');) {
    // An empty step, as in 'rebase,,stack', is refused, while an empty option gives no steps at
    // all.
    if (step != "rebase" && step != "rowviews" && step != "compact" && step != "stack") {
      error = "unknown step '" + step + "' in " + options.stepsOption + "; use rebase, rowviews, compact and stack";
      return false;
    }
    plan.steps.push_back(step);
  }
  // Class code c starts with the value 256 + c, so class 3 has 259 unless --class-value replaces
  // it.
  for (int32_t c = 0; c < kItemClassCount; ++c) plan.classTable[c] = {c, 256 + c};
  for (const std::string& pair : options.classValues) {
    const size_t eq = pair.find('=');
    long long code = 0, value = 0;
    if (eq == std::string::npos || !ParseNumber(pair.substr(0, eq), code) || !ParseNumber(pair.substr(eq + 1), value) ||
        code < 0 || code >= kItemClassCount || value < INT32_MIN || value > UINT32_MAX) {
      error = "--class-value '" + pair + "' is not C=V with a class code C from 0 to 25 and a 32-bit V";
      return false;
    }
    // V may be written signed or unsigned: 0xFFFFFFFF and -1 give the same 32 bits.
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
  for (const std::string& text : options.hideClasses) {
    long long code = 0;
    // A text that is a number is judged as a code only, so '99' fails without a keyword lookup.
    if (ParseNumber(text, code) ? code < 0 || code >= kItemClassCount : (code = ClassCode(text)) == ClassUnknown) {
      error = "--hide-class '" + text + "' is neither a class code from 0 to " + std::to_string(kItemClassCount - 1) +
              " nor a class keyword such as cpuspeed";
      return false;
    }
    plan.hideClasses.push_back(static_cast<int32_t>(code));
  }
  return true;
}

// An address that names no item is told here, because HideItems skips it without a word.
bool CheckHides(const AdaptPlan& plan, std::string& error) {
  const HostThemeState& state = ThemeState();
  const RecordCounts counts = CountRecords(state.layout, state.layoutBytes);
  for (const ItemAddress& at : plan.hides) {
    if (ItemIndex(state.layout, counts, at) >= 0) continue;
    error = "--hide " + std::to_string(at.row) + "." + std::to_string(at.view) + "." + std::to_string(at.item) +
            ": the theme has no such item (it has " + std::to_string(counts.rows) +
            " rows); see the rows, views and items with `vantalo theme`";
    return false;
  }
  return true;
}

// Empty text means that the option is valid, as CLI11 expects of a check; the number must fit 32
// signed bits.
std::string WholeNumberText(const std::string& text) {
  long long value = 0;
  return ParseNumber(text, value) && value >= INT32_MIN && value <= INT32_MAX ? std::string()
                                                                              : "'" + text + "' is not a whole number";
}

void AdaptCopy(const ThemeExports& exports, const AdaptPlan& plan, const ThemeOptions& options, AdaptedCopy& copy) {
  const HostThemeState& state = ThemeState();
  const RecordCounts counts = CountRecords(state.layout, state.layoutBytes);
  // Rounded up to whole 8-byte words with one spare zero word: 20 bytes give 27 / 8 = 3, plus 1,
  // so 32 bytes.
  copy.storage.assign((static_cast<size_t>(state.layoutBytes) + 7) / 8 + 1, 0);
  ThemeLayout* layout = copy.layout();
  std::memcpy(layout, state.layout, static_cast<size_t>(state.layoutBytes));
  bool hidden = false;
  for (const std::string& step : plan.steps) {
    if (step == "rebase") {
      exports.rebaseLayout(layout, plan.classTable);
    } else if (step == "rowviews") {
      exports.applyRowViews(layout);
    } else if (step == "compact") {
      // Addresses refer to the records as built, so hiding comes before compact changes them, and
      // only once when compact is listed twice.
      if (!hidden) HideItems(layout, state.layout, counts, plan, options);
      hidden = true;
      exports.compactLayout(layout);
    } else {
      exports.stackRows(layout, options.extraPerLine);
    }
  }
  if (!hidden) HideItems(layout, state.layout, counts, plan, options);
}

}  // namespace host
