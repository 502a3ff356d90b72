// Events: CreateEventW and EventModify (set, reset, pulse).
#include <map>
#include <string>

#include "kernel/handles.h"
#include "vt/kernel.h"

namespace vt::kernel {
namespace {

struct Event : Object {
  Event(bool manual, bool initial) : Object(ObjectKind::Event), manualReset(manual), signalled(initial) {}
  bool Waitable() const override { return true; }
  uint64_t PulseMark() const override { return pulses; }

  bool TryAcquire(uint64_t mark) override {
    if (signalled) {
      if (!manualReset) signalled = false;
      return true;
    }
    // A pulse releases every waiter of a manual-reset event and one waiter of
    // an auto-reset event, counting only waits that began before it.
    if (mark != pulses && pulseTickets > 0) {
      if (!manualReset) --pulseTickets;
      return true;
    }
    return false;
  }

  bool Modify(DWORD func) override {
    switch (func) {
      case EVENT_SET: signalled = true; return true;
      case EVENT_RESET: signalled = false; return true;
      case EVENT_PULSE:
        signalled = false;
        if (waiters > 0) {
          ++pulses;
          pulseTickets = manualReset ? waiters : 1;
        }
        return true;
      default: return false;
    }
  }

  const bool manualReset;
  bool signalled;
  uint64_t pulses = 0;
  int pulseTickets = 0;
};

// Named events are shared within the process: the same name opens the same event.
struct NamedEvents {
  std::mutex lock;
  std::map<std::u16string, std::weak_ptr<Event>> byName;
};

NamedEvents& Names() {
  static NamedEvents* names = new NamedEvents;
  return *names;
}

}  // namespace
}  // namespace vt::kernel

extern "C" {

// A name that is already in use opens that event, ignores the given states and
// reports ERROR_ALREADY_EXISTS through GetLastError.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  using namespace vt::kernel;
  if (!name || !*name) {
    SetLastError(ERROR_SUCCESS);
    return Insert(std::make_shared<Event>(manualReset != FALSE, initialState != FALSE));
  }
  NamedEvents& names = Names();
  std::lock_guard<std::mutex> guard(names.lock);
  std::weak_ptr<Event>& slot = names.byName[std::u16string(name)];
  if (auto existing = slot.lock()) {
    HANDLE handle = Insert(existing);
    SetLastError(ERROR_ALREADY_EXISTS);
    return handle;
  }
  auto event = std::make_shared<Event>(manualReset != FALSE, initialState != FALSE);
  slot = event;
  SetLastError(ERROR_SUCCESS);
  return Insert(event);
}

BOOL EventModify(HANDLE event, DWORD func) {
  using namespace vt::kernel;
  auto object = Lookup(event);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  bool done;
  {
    std::lock_guard<std::mutex> guard(StateMutex());
    done = object->Modify(func);
  }
  if (!done) {
    SetLastError(func == EVENT_SET || func == EVENT_RESET || func == EVENT_PULSE ? ERROR_INVALID_HANDLE
                                                                                 : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  StateChanged().notify_all();
  return TRUE;
}

}  // extern "C"
