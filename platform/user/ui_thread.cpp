// The UI thread and the calls handed over to it. Window records belong to the
// UI thread; a worker thread's SetForegroundWindow, or a request from another
// process, is queued here and run on the UI thread, either by the programs'
// runner between script lines or by a thread timer in the message loop.
#include <atomic>
#include <deque>
#include <mutex>

#include "vt/kernel.h"
#include "vt/program_runner.h"
#include "vt/user.h"

namespace {

// The first elapse the window manager accepts: the task runs as soon as the
// message loop next looks for timers.
constexpr UINT kHandOverElapse = 10;

struct UiTasks {
  std::mutex lock;
  std::deque<std::function<void()>> pending;
  UINT_PTR timer = 0;  // the thread timer that runs them, 0 when none is set
};

UiTasks& Tasks() {
  static UiTasks* tasks = new UiTasks;  // worker threads may still hand over at exit
  return *tasks;
}

// The id of the thread that runs the message loop; 0 until MarkUiThread.
std::atomic<DWORD> gUiThread{0};

void CALLBACK RunTasksTimer(HWND, UINT, UINT_PTR, DWORD) { vt::RunUiTasks(); }

}  // namespace

namespace vt {

void MarkUiThread() { gUiThread.store(GetCurrentThreadId()); }

bool OffUiThread() {
  DWORD ui = gUiThread.load();
  return ui != 0 && ui != GetCurrentThreadId();
}

bool RunOnUiThread(std::function<void()> task) {
  UiTasks& tasks = Tasks();
  std::lock_guard<std::mutex> guard(tasks.lock);
  try {
    tasks.pending.push_back(std::move(task));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (tasks.timer == 0) tasks.timer = SetTimer(nullptr, 0, kHandOverElapse, RunTasksTimer);
  return true;
}

void RunUiTasks() {
  UiTasks& tasks = Tasks();
  std::deque<std::function<void()>> due;
  {
    std::lock_guard<std::mutex> guard(tasks.lock);
    due.swap(tasks.pending);
    if (tasks.timer != 0) KillTimer(nullptr, tasks.timer);
    tasks.timer = 0;
  }
  for (auto& task : due) {
    try {
      task();
    } catch (...) {
      // A task's failure must not unwind into the message loop.
    }
  }
}

}  // namespace vt
