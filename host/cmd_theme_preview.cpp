// `vantalo theme preview -o FILE.png [--adapt STEPS] [--values FILE]`: the
// Today item as the host plug-in draws it from the block (today_picture.h),
// filled with sample values per item class. The picture is the screen's width
// and the rows' stacked height.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "command.h"
#include "host_plugin.h"
#include "theme_adapt.h"
#include "today_picture.h"
#include "vt/device.h"
#include "vt/draw_log.h"
#include "vt/windows.h"

namespace host {
namespace {

struct PreviewOptions {
  std::string output;
  std::string adapt;  // empty: the block as built
  // Empty: the default sample texts are used as they are.
  std::string values;
  // Acts through AdaptCopy, which runs only when adapt is not empty.
  int extraPerLine = 0;
};

// Replaces sample values from a JSON file {"class keyword": "text", ...}.
bool ReadValues(const std::string& path, SampleValues& values, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the values file " + path + "; give a JSON object of class keywords and texts";
    return false;
  }
  // The last argument turns exceptions off, so broken JSON comes back as a discarded value. Valid
  // JSON of another kind, such as [1], is not discarded and goes on to ReadSampleValues.
  nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  if (json.is_discarded()) {
    error = path + " is not a JSON object; write it as {\"battery_meter\": \"50%\", ...}";
    return false;
  }
  return ReadSampleValues(json, path, values, error);
}

// Steps and sample values are both checked before the theme is loaded, so bad usage exits with 2
// before the device matters. Failures from the load onwards exit with 1.
int RunPreview(const GlobalOptions& global, const PreviewOptions& options) {
  ThemeOptions themeOptions;
  themeOptions.extraPerLine = options.extraPerLine;
  AdaptPlan plan;
  std::string error;
  if (!options.adapt.empty()) {
    themeOptions.steps = options.adapt;
    themeOptions.stepsOption = "--adapt";
    plan.hideInvisibleRows = true;
    if (!MakePlan(themeOptions, plan, error)) {
      Fail(error);
      return kExitUsage;
    }
  }
  SampleValues values = DefaultSampleValues();
  if (!options.values.empty() && !ReadValues(options.values, values, error)) {
    Fail(error);
    return kExitUsage;
  }
  ThemeExports exports{};
  if (!LoadHostTheme(global, themeOptions, exports)) return kExitFailed;
  const HostThemeState& state = ThemeState();
  AdaptedCopy copy;
  // Points at the block as built, and moves to the copy only when steps were given; the original
  // stays unadapted either way.
  const ThemeLayout* layout = state.layout;
  if (!options.adapt.empty()) {
    AdaptCopy(exports, plan, themeOptions, copy);
    layout = copy.layout();
  }

  // Takes the layout to draw and also the original block with its size. Without --adapt both
  // pointers are the same.
  HBITMAP picture = DrawTodayItem(layout, state.layout, state.layoutBytes, values);
  BITMAP info{};
  // The size is read while the bitmap still exists, because the output line needs it after
  // DeleteObject.
  if (picture) GetObjectW(picture, sizeof info, &info);
  const bool written = picture && vt::WriteBitmapPng(picture, options.output, error);
  DeleteObject(picture);
  if (!written) {
    // Earlier failures have returned, so error is still empty here if no picture was made and
    // WriteBitmapPng was skipped.
    Fail(error.empty() ? "cannot draw the preview: out of memory" : error);
    return kExitFailed;
  }
  std::cout << nlohmann::ordered_json{{"preview", options.output}, {"width", info.bmWidth}, {"height", info.bmHeight}}.dump()
            << std::endl;
  return kExitOk;
}

void SetupThemePreview(CLI::App& app, GlobalOptions& global, int& exitCode) {
  // Static, since the parser fills it and the callback reads it after this function has ended.
  static PreviewOptions options;
  CLI::App* theme = ThemeCommand(app);
  if (!theme) return;
  auto* preview = theme->add_subcommand("preview", "Draw the Today item from the theme block into a PNG file");
  preview->add_option("-o,--output", options.output, "The PNG file to write (a path of this machine)")->required();
  preview->add_option("--adapt", options.adapt, "Adapt a copy first with these steps (rebase,rowviews,compact,stack)");
  preview->add_option("--extra-per-line", options.extraPerLine, "Pixels added to each text line by stack")
      ->check(CLI::Validator(WholeNumberText, ""));
  preview->add_option("--values", options.values, "JSON object of class keywords and the texts to show");
  preview->callback([&global, &exitCode] { exitCode = RunPreview(global, options); });
}

}  // namespace
}  // namespace host

// Must be above the 30 of `theme`, the command that this one attaches to.
VT_COMMAND(31, host::SetupThemePreview);
