// WaitForSingleObject and WaitForMultipleObjects over every waitable kind.
#include <chrono>
#include <vector>

#include "kernel/clock.h"
#include "kernel/handles.h"
#include "registry/internal.h"
#include "vt/device.h"
#include "vt/kernel.h"

namespace {

using vt::kernel::Object;

// Returns the index of the first satisfied object, or -1.
int TryAny(const std::vector<std::shared_ptr<Object>>& objects, const std::vector<uint64_t>& marks) {
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i]->TryAcquire(marks[i])) return static_cast<int>(i);
  return -1;
}

// Under a virtual clock a wait that is not satisfied at once spends its
// time-out as Sleep does, by moving the clock, and then looks once more: a
// scripted run never waits for real. An infinite wait waits for the object.
DWORD WaitAny(const HANDLE* handles, DWORD count, DWORD milliseconds) {
  using namespace vt::kernel;
  if (count == 0 || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<Object>> objects;
  objects.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    auto object = Lookup(handles[i]);
    if (!object || !object->Waitable()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(std::move(object));
  }
  if (milliseconds != 0) vt::reg::CommitBeforeWait();  // a wait point: no other process waits on our changes

  std::unique_lock<std::mutex> lock(StateMutex());
  std::vector<uint64_t> marks;
  marks.reserve(count);
  for (auto& object : objects) marks.push_back(object->PulseMark());
  if (int hit = TryAny(objects, marks); hit >= 0) return WAIT_OBJECT_0 + hit;
  if (milliseconds == 0) return WAIT_TIMEOUT;

  if (milliseconds != INFINITE && vt::ClockIsVirtual()) {
    lock.unlock();
    VtAdvanceDeviceClock(milliseconds);
    lock.lock();
    int hit = TryAny(objects, marks);
    return hit >= 0 ? WAIT_OBJECT_0 + hit : WAIT_TIMEOUT;
  }

  for (auto& object : objects) ++object->waiters;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  int hit = -1;
  for (;;) {
    hit = TryAny(objects, marks);
    if (hit >= 0) break;
    if (milliseconds == INFINITE) {
      StateChanged().wait(lock);
    } else if (StateChanged().wait_until(lock, deadline) == std::cv_status::timeout) {
      hit = TryAny(objects, marks);
      break;
    }
  }
  for (auto& object : objects) --object->waiters;
  return hit >= 0 ? WAIT_OBJECT_0 + hit : WAIT_TIMEOUT;
}

}  // namespace

extern "C" {

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) { return WaitAny(&object, 1, milliseconds); }

// Waits for any one of the objects; the device has no wait for all of them.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (waitAll || count > MAXIMUM_WAIT_OBJECTS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  return WaitAny(handles, count, milliseconds);
}

}  // extern "C"
