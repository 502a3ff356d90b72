// Runs a program's script as the person at the device: one line each time the
// program's message loop waits, and further lines while a message box waits
// for an answer. Lines act on the UI thread.
#pragma once
#include <deque>
#include <istream>

#include "program_script.h"
#include "vt/person.h"

namespace vt::winmain {

class ScriptRunner {
 public:
  explicit ScriptRunner(std::istream& in) : source_(in) {}

  // The idle hook: performs the next line that acts; false once the script
  // has ended (the device is then switched off).
  bool Step();
  // The message box handler: a queued answer, else the lines up to the next
  // `answer`, else the box's first button.
  int AnswerMessageBox(const MessageBoxRequest& request);

 private:
  struct QueuedAnswer {
    int answer;
    std::string word;
    int line;
  };

  // Reads and performs one line; false at the end of the script.
  bool RunLine();
  void Perform(const Command& command, int line);
  void Tap(const Command& command, int line);
  void Screenshot(const Command& command, int line);
  void Power(bool on, int line);

  ScriptSource source_;
  bool ended_ = false;
  std::deque<QueuedAnswer> answers_;
};

// The handler when there is no script: asks on the terminal when stdin is one,
// else takes the first button.
int AskPerson(const MessageBoxRequest& request);

}  // namespace vt::winmain
