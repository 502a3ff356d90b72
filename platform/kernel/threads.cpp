// Threads: CreateThread over std::thread, thread and process ids, exit codes.
#include <unistd.h>

#include <atomic>
#include <system_error>
#include <thread>

#include "kernel/handles.h"
#include "vt/kernel.h"

namespace vt::kernel {
namespace {

// The next id a thread gets; from 0x100, in steps of 4.
std::atomic<DWORD> gNextThreadId{0x100};
thread_local DWORD gCurrentThreadId = 0;  // assigned on first use, or by CreateThread before start

struct Thread : Object {
  Thread() : Object(ObjectKind::Thread) {}
  bool Waitable() const override { return true; }
  bool TryAcquire(uint64_t) override { return finished; }
  DWORD id = 0;
  bool finished = false;     // under StateMutex()
  bool suspended = false;    // under StateMutex(): held back until ResumeThread
  DWORD exitCode = STILL_ACTIVE;
};

void Finish(Thread& thread, DWORD code) {
  {
    std::lock_guard<std::mutex> guard(StateMutex());
    thread.exitCode = code;
    thread.finished = true;
  }
  StateChanged().notify_all();
}

}  // namespace
}  // namespace vt::kernel

extern "C" {

// The thread runs detached; its handle only observes it. An exception that
// escapes the start routine ends the thread with exit code 1 instead of the process.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, DWORD stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId) {
  using namespace vt::kernel;
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto thread = std::make_shared<Thread>();
  thread->id = gNextThreadId.fetch_add(4);
  thread->suspended = (creationFlags & CREATE_SUSPENDED) != 0;
  HANDLE handle = Insert(thread);
  try {
    std::thread([thread, start, parameter] {
      gCurrentThreadId = thread->id;
      {
        std::unique_lock<std::mutex> lock(StateMutex());
        StateChanged().wait(lock, [&] { return !thread->suspended; });
      }
      DWORD code = 1;
      try {
        code = start(parameter);
      } catch (...) {
      }
      Finish(*thread, code);
    }).detach();
  } catch (const std::system_error&) {
    Remove(handle);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (threadId) *threadId = thread->id;
  return handle;
}

// Returns the previous suspend state (1 when it was held back, else 0).
DWORD ResumeThread(HANDLE threadHandle) {
  using namespace vt::kernel;
  auto thread = LookupAs<Thread>(threadHandle, ObjectKind::Thread);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0xFFFFFFFF;
  }
  DWORD previous;
  {
    std::lock_guard<std::mutex> guard(StateMutex());
    previous = thread->suspended ? 1 : 0;
    thread->suspended = false;
  }
  StateChanged().notify_all();
  return previous;
}

BOOL GetExitCodeThread(HANDLE threadHandle, LPDWORD exitCode) {
  using namespace vt::kernel;
  auto thread = LookupAs<Thread>(threadHandle, ObjectKind::Thread);
  if (!thread || !exitCode) {
    SetLastError(thread ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(StateMutex());
  *exitCode = thread->exitCode;
  return TRUE;
}

DWORD GetCurrentThreadId() {
  using namespace vt::kernel;
  if (gCurrentThreadId == 0) gCurrentThreadId = gNextThreadId.fetch_add(4);
  return gCurrentThreadId;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

}  // extern "C"
