// Platform-internal handle table for kernel objects. Each platform file that
// owns a kind of object (files, find handles, events, threads, processes,
// message queues, notifications) derives from Object and inserts it here;
// CloseHandle and the waits of the kernel work on every kind.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "vt/base.h"

namespace vt::kernel {

enum class ObjectKind : uint8_t { File, Find, Event, Thread, Process, MessageQueue, Notification, Other };

struct Object {
  explicit Object(ObjectKind k) : kind(k) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Waits: called with StateMutex() held. Returns true when a wait that began
  // at pulse mark `mark` is satisfied now, and takes what it consumes (an
  // auto-reset event resets itself). Objects that cannot be waited on keep false.
  virtual bool Waitable() const { return false; }
  virtual bool TryAcquire(uint64_t mark) { return false; }
  // A counter that moves on every pulse, read when a wait begins.
  virtual uint64_t PulseMark() const { return 0; }
  // EventModify on this object, with StateMutex() held; false when the object
  // is not signalable (the call then fails with ERROR_INVALID_HANDLE).
  virtual bool Modify(DWORD func) { return false; }

  const ObjectKind kind;
  int waiters = 0;  // threads waiting on it now, under StateMutex()
};

// Inserts an object and returns its new handle; handle values are never
// reused within a process, so a stale handle finds nothing.
HANDLE Insert(std::shared_ptr<Object> object);
// The object behind a handle, or nullptr when the handle is unknown (or, with
// a kind, of another kind). The shared pointer keeps it alive across a close.
std::shared_ptr<Object> Lookup(HANDLE handle);
std::shared_ptr<Object> Lookup(HANDLE handle, ObjectKind kind);
template <class T>
std::shared_ptr<T> LookupAs(HANDLE handle, ObjectKind kind) {
  return std::static_pointer_cast<T>(Lookup(handle, kind));
}
// Removes a handle; the object goes when its last user lets go. False when unknown.
bool Remove(HANDLE handle);

// One lock and one condition for the state of every waitable object: a state
// change is made under StateMutex() and followed by NotifyStateChange().
std::mutex& StateMutex();
void NotifyStateChange();
std::condition_variable& StateChanged();

}  // namespace vt::kernel
