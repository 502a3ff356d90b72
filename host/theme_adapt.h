// What the theme commands share: loading the theme as the host plug-in does,
// counting the records of a block, and adapting a byte copy of it with the
// layout exports as the host does before drawing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "command.h"
#include "host_plugin.h"
#include "theme/theme_layout.h"

namespace host {

// The `theme` command that preview and check hang below; null when it is missing.
CLI::App* ThemeCommand(CLI::App& app);

// How many records of each kind a block holds as built: rows and views from
// its counts, items from its size (dropped items leave zero records at the end).
struct RecordCounts {
  int64_t rows = 0, views = 0, items = 0;
};
RecordCounts CountRecords(const ThemeLayout* layout, int32_t size);

struct ThemeOptions {
  bool noSlots = false;
  std::string steps = "rebase,rowviews,compact,stack";
  std::vector<std::string> classValues;
  std::vector<std::string> hides;
  std::vector<std::string> hideClasses;  // class codes or keywords
  int extraPerLine = 0;
  const char* stepsOption = "--steps";  // the option that gave `steps`, for messages
};

// Attaches, loads the library, registers the slots (unless noSlots) and loads
// the theme into ThemeState(); false after printing why.
bool LoadHostTheme(const GlobalOptions& global, const ThemeOptions& options, ThemeExports& exports);

struct ItemAddress {
  int64_t row, view, item;
};

struct AdaptPlan {
  std::vector<std::string> steps;
  HostClassEntry classTable[kItemClassCount];
  std::vector<ItemAddress> hides;
  std::vector<int32_t> hideClasses;
  // Empty the items of rows that rowviews left hidden, as the host does
  // before compact, so that compact closes the gap they leave.
  bool hideInvisibleRows = false;
};
// The steps, class table and hidden items of the options; false with a usage message.
bool MakePlan(const ThemeOptions& options, AdaptPlan& plan, std::string& error);
// Whether every --hide of the plan names an item of the loaded block; false
// with a usage message naming the first that does not.
bool CheckHides(const AdaptPlan& plan, std::string& error);

// The check of an option that takes a whole number: its text is one.
std::string WholeNumberText(const std::string& text);

// A byte copy of the loaded block at another address, adapted by the plan's
// steps. Items are hidden just before `compact` (after every step when there
// is none), as the host hides them. The storage keeps the copy 8-byte aligned.
struct AdaptedCopy {
  std::vector<uint64_t> storage;
  ThemeLayout* layout() { return reinterpret_cast<ThemeLayout*>(storage.data()); }
};
void AdaptCopy(const ThemeExports& exports, const AdaptPlan& plan, const ThemeOptions& options, AdaptedCopy& copy);

}  // namespace host
