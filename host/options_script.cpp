/*
 * Performs a script against the options dialog, one line at a time, from an idle hook that the
 * message loop calls when it would otherwise wait. Once the dialog has ended, a plain loop in Run
 * takes over the same stepping until a reopen line asks for another dialog or the script runs out.
 * Answers to message boxes and file browsers are queued ahead by their own lines and taken by the
 * two handlers when a box or browser is requested. A failing line prints an error event and raises
 * a count, which settles the exit code; it does not stop the script.
 */
#include "options_script.h"

#include <cmath>
#include <deque>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "command.h"
#include "options_dump.h"
#include "script_reader.h"
#include "vt/device.h"
#include "vt/draw_log.h"
#include "vt/person.h"

namespace host {
namespace {

using Json = nlohmann::ordered_json;

// Script text ends up in events, so invalid UTF-8 is replaced; the strict default of dump would
// throw instead.
void Emit(const Json& event) { vt::EmitEvent(event.dump(-1, ' ', false, Json::error_handler_t::replace)); }

class ScriptRun {
 public:
  ScriptRun(std::istream& script, OptionsRunSettings settings) : source_(script), settings_(settings) {}

  int Run() {
    vt::UseVirtualClock(true);
    vt::SetMessageBoxHandler([this](const vt::MessageBoxRequest& request) { return AnswerMessageBox(request); });
    vt::SetFileBrowserHandler([this](const vt::FileBrowserRequest& request) { return AnswerFileBrowser(request); });
    for (;;) {
      vt::SetIdleHook([this] { return Step(); });
      std::string error;
      if (!RunOptionsDialog(settings_, error)) {
        Fail(error);
        return kExitFailed;
      }
      if (vt::DeviceSwitchedOff()) break;
      // The dialog has ended: the lines up to a `reopen` run without it.
      reopen_ = false;
      while (!reopen_ && Step()) vt::PumpMessages();
      // Without a reopen the loop above stops only because Step found no further line, so the run
      // is over.
      if (!reopen_) break;
      // Set afresh by each reopen: a plain reopen registers the host again even after one with
      // --no-register.
      settings_.registerHost = !reopenWithoutRegistering_;
    }
    vt::SetMessageBoxHandler({});
    vt::SetFileBrowserHandler({});
    return errors_ ? kExitFailed : kExitOk;
  }

 private:
  // Performs the next line; false once the script has ended.
  bool Step() {
    // Only the end of the source gives false. A line with an error still returns true, so it costs
    // only itself.
    std::optional<ScriptLine> line = source_.Next();
    if (!line) return false;
    // Kept in a member so that errors raised deeper down, which do not see the line, can name it.
    line_ = line->number;
    if (!line->error.empty()) {
      Error(line->error);
      return true;
    }
    ParsedLine parsed = ParseScriptLine(line->text);
    if (!parsed.error.empty()) {
      Error(parsed.error);
    } else if (parsed.command.verb != ScriptVerb::none) {
      Perform(parsed.command);
    }
    // The modal loop looks at the dialog's end only when it gets a message.
    if (HWND dialog = OpenDialog()) PostMessageW(dialog, WM_NULL, 0, 0);
    return true;
  }

  void Error(const std::string& message) {
    ++errors_;
    Emit(Json{{"event", "error"}, {"line", line_}, {"message", message}});
  }

  // Prints the error itself, so callers just return when it fails.
  bool NeedOpen() {
    if (OpenDialog()) return true;
    Error("the dialog is not open; use reopen first");
    return false;
  }

  std::optional<PageRef> NeedShownPage() {
    if (!NeedOpen()) return std::nullopt;
    auto page = ShownPage();
    if (!page) Error("no page is shown");
    return page;
  }

  void Perform(const ScriptCommand& c) {
    switch (c.verb) {
      case ScriptVerb::none: return;
      case ScriptVerb::tab: return PerformTab(c);
      case ScriptVerb::click:
      case ScriptVerb::type:
      case ScriptVerb::select:
      case ScriptVerb::notify: return PerformOnControl(c);
      case ScriptVerb::scroll:
        if (auto page = NeedShownPage()) vt::ScrollRequest(page->window, c.code, c.track);
        return;
      // Has to come before the line that raises the box. With "answer no" then "answer yes", the
      // first box gets no and the second yes.
      case ScriptVerb::answer: answers_.push_back(c.name); return;
      case ScriptVerb::pickFile:
        // An empty optional is a real queue entry: "cancel" followed by a path cancels the first
        // browser and gives the path to the second.
        files_.push_back(c.cancel ? std::nullopt : std::optional<std::u16string>(vt::FromUtf8(c.text)));
        return;
      case ScriptVerb::deactivate:
        if (NeedOpen()) vt::LoseActivation();
        return;
      case ScriptVerb::ok:
        // SendMessageW returns only after the dialog procedure has handled IDOK, so the next line
        // already meets the result.
        if (HWND dialog = NeedOpen() ? OpenDialog() : nullptr) SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        return;
      case ScriptVerb::reopen:
        if (OpenDialog()) return Error("the dialog is still open; reopen opens it after it has ended");
        // Only a request: it ends the loop in Run, which then opens the dialog.
        reopen_ = true;
        reopenWithoutRegistering_ = c.noRegister;
        return;
      case ScriptVerb::dump: return PerformDump(c);
      case ScriptVerb::screenshot: return PerformScreenshot(c);
      case ScriptVerb::wait:
        // Rounds to the nearest millisecond because the product may fall just short: 1.005 * 1000
        // gives 1004.999..., which a plain cast would cut to 1004.
        vt::AdvanceDeviceClock(static_cast<uint64_t>(std::llround(c.seconds * 1000)));
        return;
    }
  }

  // What the screen shows once every window waiting to be painted has painted.
  void PerformScreenshot(const ScriptCommand& c) {
    // The filter takes paint messages alone and leaves input and posted commands in the queue for
    // the message loop.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&msg);
    std::string error;
    if (!vt::WriteScreenPng(c.name, error)) Error(error);
  }

  void PerformTab(const ScriptCommand& c) {
    if (!NeedOpen()) return;
    int index = c.index.value_or(-1);
    // The -1 never reaches SelectTab from a command without an index: its title is either found
    // here or reported.
    if (!c.index) {
      auto page = FindPage(c.name);
      if (!page) return Error("no tab \"" + c.name + "\" in this dialog");
      index = page->tab;
    }
    vt::ActResult result = vt::SelectTab(DialogTabControl(), index);
    if (result != vt::ActResult::done) Error("tab " + std::to_string(index) + ": " + vt::ActResultText(result));
  }

  void PerformOnControl(const ScriptCommand& c) {
    auto page = NeedShownPage();
    if (!page) return;
    HWND control = vt::FindControl(page->window, c.id);
    if (!control)
      return Error("the " + page->name + " page has no control " + std::to_string(c.id));
    vt::ActResult result = vt::ActResult::done;
    switch (c.verb) {
      case ScriptVerb::click: result = vt::Tap(control); break;
      case ScriptVerb::type: result = vt::TypeText(control, vt::FromUtf8(c.text)); break;
      case ScriptVerb::select: result = vt::SelectItems(control, c.positions); break;
      // Only notify arrives here, as Perform sends just these four verbs to this method.
      default: result = vt::NotifyParent(control, c.code); break;
    }
    if (result != vt::ActResult::done)
      Error("control " + std::to_string(c.id) + " of the " + page->name + " page: " + vt::ActResultText(result));
  }

  void PerformDump(const ScriptCommand& c) {
    // Tested before any page title, and without NeedOpen, unlike the page dumps below.
    if (c.name == "dialog") return Emit(DialogDump());
    if (c.name.empty()) {
      if (auto page = NeedShownPage()) Emit(PageDump(*page));
      return;
    }
    if (!NeedOpen()) return;
    auto page = FindPage(c.name);
    if (!page) return Error("no page \"" + c.name + "\" in this dialog");
    Emit(PageDump(*page));
  }

  int AnswerMessageBox(const vt::MessageBoxRequest& request) {
    std::vector<BoxButton> offered = MessageBoxButtons(request.type);
    bool queued = !answers_.empty();
    // Relies on at least one offered button, since front() of an empty vector is undefined.
    BoxButton answer = offered.front();  // an unqueued box, or a queued word it does not offer, takes its first button
    if (queued) {
      for (const BoxButton& a : offered)
        if (answers_.front() == a.word) answer = a;
      // Used up even when the box does not offer that word, so a misplaced answer does not carry
      // over to the next box.
      answers_.pop_front();
    }
    Emit(MessageBoxEvent(request, answer.word, queued));
    return answer.id;
  }

  std::optional<std::u16string> AnswerFileBrowser(const vt::FileBrowserRequest& request) {
    std::optional<std::u16string> result;  // an unqueued browser is cancelled
    if (!files_.empty()) {
      result = files_.front();
      files_.pop_front();
    }
    Emit(FileBrowserEvent(request, result));
    return result;
  }

  ScriptSource source_;
  OptionsRunSettings settings_;
  int line_ = 0;
  int errors_ = 0;
  bool reopen_ = false;
  bool reopenWithoutRegistering_ = false;
  std::deque<std::string> answers_;
  std::deque<std::optional<std::u16string>> files_;
};

}  // namespace

int RunOptionsScript(std::istream& script, OptionsRunSettings settings) {
  ScriptRun run(script, settings);
  return run.Run();
}

}  // namespace host
