/*
 * Carries out a program's script as device actions, one line at a time. Step and AnswerMessageBox
 * both pull lines through RunLine from the same source, so a line used while a message box waits
 * is gone for the message loop. RunLine parses the text and hands it to Perform, where an answer
 * line does no more than queue its button in answers_ for a later box. A bad line is reported
 * under its number and the script goes on. The end of the source alone sets ended_, and after that
 * no further line is read.
 */
#include "script_runner.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <vector>

#include "program_events.h"
#include "vt/device.h"
#include "vt/draw_log.h"
#include "vt/program_runner.h"
#include "vt/registry.h"

namespace vt::winmain {
namespace {

// How long a line waits for the program's worker threads, in real time: they
// run on their own, outside the virtual clock.
constexpr std::chrono::milliseconds kWorkerLimit{5000};

}  // namespace

bool ScriptRunner::Step() {
  if (ended_) return false;
  if (!RunLine()) {
    ended_ = true;
    return false;
  }
  return true;
}

int ScriptRunner::AnswerMessageBox(const MessageBoxRequest& request) {
  // An answer queued earlier is used without reading on. Otherwise other lines, such as a wait or
  // a screenshot, are performed while the box is still open.
  while (answers_.empty() && !ended_) {
    if (!RunLine()) ended_ = true;
  }
  int answer = FirstButton(request.type);
  bool queued = false;
  if (!answers_.empty()) {
    // Copied before pop_front destroys the element, since the error below needs its word and line.
    QueuedAnswer next = answers_.front();
    answers_.pop_front();
    // An unsuitable answer is used up all the same: it does not wait for the next box, and queued
    // stays false.
    if (MessageBoxOffers(request.type, next.answer)) {
      answer = next.answer;
      queued = true;
    } else {
      EmitError(next.line, "the message box has no " + next.word + " button (it has " +
                               ButtonsName(request.type) + "): it takes its first button");
    }
  }
  EmitMessageBox(request, answer, queued);
  return answer;
}

bool ScriptRunner::RunLine() {
  for (;;) {
    std::optional<ScriptLine> line = source_.Next();
    if (!line) return false;
    if (!line->error.empty()) {
      EmitError(line->number, line->error);
      return true;
    }
    ParsedLine parsed = ParseScriptLine(line->text);
    if (!parsed.error.empty()) {
      EmitError(line->number, parsed.error);
      return true;
    }
    // Blank and comment lines cost no turn, whereas the faulty lines above do.
    if (parsed.command.verb == Verb::none) continue;
    Perform(parsed.command, line->number);
    // What worker threads handed over runs before the next line.
    RunUiTasks();
    return true;
  }
}

void ScriptRunner::Perform(const Command& command, int line) {
  switch (command.verb) {
    case Verb::none: break;
    case Verb::answer: answers_.push_back(QueuedAnswer{command.answer, command.answerWord, line}); break;
    case Verb::wait: AdvanceDeviceClock(command.milliseconds); break;
    case Verb::screenshot: Screenshot(command, line); break;
    case Verb::tap: Tap(command, line); break;
    case Verb::lock:
      if (FAILED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State", u"Lock", command.lock)))
        EmitError(line, "cannot write HKLM\\System\\State Lock");
      break;
    case Verb::power: Power(command.on, line); break;
  }
}

void ScriptRunner::Tap(const Command& command, int line) {
  const DeviceProfile& profile = Profile();
  int x = command.x.value_or(profile.screenWidth / 2);
  int y = command.y.value_or(profile.screenHeight / 2);
  // Coordinates count from 0: on a screen 240 wide, 239 is the last column and 240 is refused.
  if (x >= profile.screenWidth || y >= profile.screenHeight) {
    EmitError(line, "tap outside the screen (" + std::to_string(profile.screenWidth) + "x" +
                        std::to_string(profile.screenHeight) + ")");
    return;
  }
  if (!WindowFromPoint(POINT{x, y})) {
    EmitError(line, "no window of the program at " + std::to_string(x) + "," + std::to_string(y));
    return;
  }
  TapScreen(x, y);
}

// What the screen shows once every window waiting to be painted has painted.
void ScriptRunner::Screenshot(const Command& command, int line) {
  // The filter takes paint messages alone, leaving posted input for the program's own loop.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&msg);
  std::string error;
  if (!WriteScreenPng(command.file, error)) EmitError(line, error);
}

// The power button: every queue of the program that takes transitions gets
// one, and the line ends once their readers have dealt with it.
void ScriptRunner::Power(bool on, int line) {
  // A worker may still be setting up its queue, so this wait comes before the switch.
  if (!WaitForPowerListener(kWorkerLimit)) {
    EmitError(line, "the program takes no power notifications");
    return;
  }
  SwitchPower(on);
  if (!WaitForPowerReaders(kWorkerLimit)) EmitError(line, "the program did not read its power notification");
}

int AskPerson(const MessageBoxRequest& request) {
  int answer = isatty(STDIN_FILENO) ? AskOnTerminal(request) : FirstButton(request.type);
  EmitMessageBox(request, answer, false);
  return answer;
}

}  // namespace vt::winmain
