// Message queues (CreateMsgQueue, ReadMsgQueue, WriteMsgQueue, CloseMsgQueue)
// and the power manager's notifications on them. A queue has a reading and a
// writing end, each a handle of its own; a named queue is shared by the ends
// opened under that name in this process. Queue state lives under the
// kernel's StateMutex, so waits on a queue handle see it like any event.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "kernel/clock.h"
#include "kernel/handles.h"
#include "registry/internal.h"
#include "vt/device.h"
#include "vt/power.h"
#include "vt/program_runner.h"

namespace vt::kernel {
namespace {

struct QueueCore {
  QueueCore(DWORD maxMessages, DWORD maxBytes) : maxMessages(maxMessages), maxBytes(maxBytes) {}
  const DWORD maxMessages;  // 0: no limit
  const DWORD maxBytes;
  std::deque<std::vector<BYTE>> messages;  // under StateMutex()
  bool Full() const { return maxMessages != 0 && messages.size() >= maxMessages; }
};

// Message queue ends open in this process; 0 at first.
std::atomic<int> gOpenEnds{0};

struct QueueEnd : Object {
  QueueEnd(std::shared_ptr<QueueCore> c, bool read) : Object(ObjectKind::MessageQueue), core(std::move(c)), reads(read) {
    ++gOpenEnds;
  }
  ~QueueEnd() override { --gOpenEnds; }

  bool Waitable() const override { return true; }
  // The reading end is signalled while a message waits, the writing end while
  // there is room; EventModify(EVENT_SET) wakes one wait besides.
  bool TryAcquire(uint64_t) override {
    if (reads ? !core->messages.empty() : !core->Full()) return true;
    if (alerted) {
      alerted = false;
      return true;
    }
    return false;
  }
  bool Modify(DWORD func) override {
    switch (func) {
      case EVENT_SET: alerted = true; return true;
      case EVENT_RESET: alerted = false; return true;
      case EVENT_PULSE: alerted = waiters > 0; return true;
      default: return false;
    }
  }

  const std::shared_ptr<QueueCore> core;
  const bool reads;
  bool alerted = false;  // under StateMutex()
};

// A RequestPowerNotifications handle: which reading end gets which kinds.
struct PowerRequest : Object {
  PowerRequest() : Object(ObjectKind::Other) {}
};

struct PowerListener {
  HANDLE request;
  std::weak_ptr<QueueEnd> end;
  DWORD kinds;
};

// Both under StateMutex(); never destroyed, like the handle table, so a
// worker thread still closing its queue at exit finds them.
struct PowerState {
  std::vector<PowerListener> listeners;
  std::map<std::u16string, std::weak_ptr<QueueCore>> named;
};

PowerState& Power() {
  static PowerState* state = new PowerState;
  return *state;
}

// Waits until ready() holds (StateMutex held), spending a finite time-out on
// the virtual clock as the kernel's waits do. `end` counts as waited on.
template <class Ready>
bool WaitUntil(std::unique_lock<std::mutex>& lock, QueueEnd& end, DWORD timeout, Ready ready) {
  if (ready()) return true;
  if (timeout == 0) return false;
  if (timeout != INFINITE && vt::ClockIsVirtual()) {
    lock.unlock();
    VtAdvanceDeviceClock(timeout);
    lock.lock();
    return ready();
  }
  ++end.waiters;
  bool met;
  if (timeout == INFINITE) {
    StateChanged().wait(lock, ready);
    met = true;
  } else {
    met = StateChanged().wait_for(lock, std::chrono::milliseconds(timeout), ready);
  }
  --end.waiters;
  return met;
}

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

// Polls a condition over the power state in real time: the program's worker
// threads run on their own and are not driven by the virtual clock.
template <class Condition>
bool PollFor(std::chrono::milliseconds limit, Condition condition) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(StateMutex());
      if (condition()) return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace
}  // namespace vt::kernel

namespace vt {

using namespace kernel;

bool WaitForPowerListener(std::chrono::milliseconds limit) {
  return PollFor(limit, [] {
    return std::any_of(Power().listeners.begin(), Power().listeners.end(), [](const PowerListener& l) {
      return (l.kinds & PBT_TRANSITION) && !l.end.expired();
    });
  });
}

int SwitchPower(bool on) {
  const std::u16string state = on ? u"on" : u"suspend";
  const DWORD nameBytes = static_cast<DWORD>((state.size() + 1) * sizeof(WCHAR));
  std::vector<BYTE> message(3 * sizeof(DWORD) + nameBytes, 0);
  const DWORD words[3] = {PBT_TRANSITION, on ? POWER_STATE_ON : POWER_STATE_SUSPEND, nameBytes};
  std::memcpy(message.data(), words, sizeof words);
  std::memcpy(message.data() + sizeof words, state.c_str(), nameBytes);

  int written = 0;
  {
    std::lock_guard<std::mutex> guard(StateMutex());
    for (const PowerListener& listener : Power().listeners) {
      auto end = listener.end.lock();
      if (!end || !(listener.kinds & PBT_TRANSITION)) continue;
      // The power manager never blocks on a slow reader: a full queue or one
      // whose messages are too small misses the notification.
      if (end->core->Full() || message.size() > end->core->maxBytes) continue;
      end->core->messages.push_back(message);
      ++written;
    }
  }
  NotifyStateChange();
  return written;
}

bool WaitForPowerReaders(std::chrono::milliseconds limit) {
  return PollFor(limit, [] {
    return std::all_of(Power().listeners.begin(), Power().listeners.end(), [](const PowerListener& l) {
      auto end = l.end.lock();
      return !end || (end->core->messages.empty() && end->waiters > 0);
    });
  });
}

bool WaitForQueuesClosed(std::chrono::milliseconds limit) {
  return PollFor(limit, [] { return gOpenEnds.load() == 0; });
}

}  // namespace vt

using namespace vt::kernel;

extern "C" {

HANDLE CreateMsgQueue(LPCWSTR name, LPMSGQUEUEOPTIONS options) {
  if (!options || options->dwSize != sizeof(MSGQUEUEOPTIONS) || options->cbMaxMessage == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool reads = options->bReadAccess != FALSE;
  try {
    std::shared_ptr<QueueCore> core;
    bool existed = false;
    {
      std::lock_guard<std::mutex> guard(StateMutex());
      if (name && *name) {
        std::weak_ptr<QueueCore>& slot = Power().named[std::u16string(name)];
        core = slot.lock();
        existed = core != nullptr;
        if (!core) slot = core = std::make_shared<QueueCore>(options->dwMaxMessages, options->cbMaxMessage);
      } else {
        core = std::make_shared<QueueCore>(options->dwMaxMessages, options->cbMaxMessage);
      }
    }
    HANDLE handle = Insert(std::make_shared<QueueEnd>(std::move(core), reads));
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

BOOL ReadMsgQueue(HANDLE queue, LPVOID buffer, DWORD bufferBytes, LPDWORD bytesRead, DWORD timeout, DWORD* flags) {
  auto end = LookupAs<QueueEnd>(queue, ObjectKind::MessageQueue);
  if (!end) return Fail(ERROR_INVALID_HANDLE);
  if (!end->reads) return Fail(ERROR_ACCESS_DENIED);
  if (!buffer || !bytesRead) return Fail(ERROR_INVALID_PARAMETER);
  if (timeout != 0) vt::reg::CommitBeforeWait();  // a wait point
  std::unique_lock<std::mutex> lock(StateMutex());
  QueueCore& core = *end->core;
  if (!WaitUntil(lock, *end, timeout, [&] { return !core.messages.empty(); })) return Fail(ERROR_TIMEOUT);
  const std::vector<BYTE>& message = core.messages.front();
  if (message.size() > bufferBytes) {
    *bytesRead = static_cast<DWORD>(message.size());
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(buffer, message.data(), message.size());
  *bytesRead = static_cast<DWORD>(message.size());
  if (flags) *flags = 0;
  core.messages.pop_front();
  lock.unlock();
  NotifyStateChange();  // a writer may wait for room
  return TRUE;
}

BOOL WriteMsgQueue(HANDLE queue, LPVOID buffer, DWORD bufferBytes, DWORD timeout, DWORD flags) {
  auto end = LookupAs<QueueEnd>(queue, ObjectKind::MessageQueue);
  if (!end) return Fail(ERROR_INVALID_HANDLE);
  if (end->reads) return Fail(ERROR_ACCESS_DENIED);
  if (!buffer || bufferBytes == 0) return Fail(ERROR_INVALID_PARAMETER);
  QueueCore& core = *end->core;
  if (bufferBytes > core.maxBytes) return Fail(ERROR_INSUFFICIENT_BUFFER);
  try {
    std::vector<BYTE> message(static_cast<const BYTE*>(buffer), static_cast<const BYTE*>(buffer) + bufferBytes);
    if (timeout != 0) vt::reg::CommitBeforeWait();  // a wait point
    std::unique_lock<std::mutex> lock(StateMutex());
    if (!WaitUntil(lock, *end, timeout, [&] { return !core.Full(); })) return Fail(ERROR_TIMEOUT);
    core.messages.push_back(std::move(message));
  } catch (const std::bad_alloc&) {
    return Fail(ERROR_OUTOFMEMORY);
  }
  NotifyStateChange();
  return TRUE;
}

BOOL CloseMsgQueue(HANDLE queue) {
  if (!LookupAs<QueueEnd>(queue, ObjectKind::MessageQueue)) return Fail(ERROR_INVALID_HANDLE);
  Remove(queue);
  return TRUE;
}

HANDLE RequestPowerNotifications(HANDLE queue, DWORD flags) {
  auto end = LookupAs<QueueEnd>(queue, ObjectKind::MessageQueue);
  if (!end || !end->reads || flags == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  try {
    HANDLE request = Insert(std::make_shared<PowerRequest>());
    {
      std::lock_guard<std::mutex> guard(StateMutex());
      Power().listeners.push_back(PowerListener{request, end, flags});
    }
    return request;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

BOOL StopPowerNotifications(HANDLE notifications) {
  bool found;
  {
    std::lock_guard<std::mutex> guard(StateMutex());
    auto& listeners = Power().listeners;
    auto it = std::find_if(listeners.begin(), listeners.end(),
                           [&](const PowerListener& l) { return l.request == notifications; });
    found = it != listeners.end();
    if (found) listeners.erase(it);
  }
  if (!found) return Fail(ERROR_INVALID_PARAMETER);
  Remove(notifications);
  return TRUE;
}

}  // extern "C"
