// The kernel's handle table and CloseHandle.
#include <unordered_map>

#include "kernel/handles.h"
#include "vt/kernel.h"
#include "vt/person.h"

namespace vt::kernel {
namespace {

struct HandleTable {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<Object>> objects;
  // Handle values step by 4 from here, like the device's, and never repeat.
  uintptr_t next = 0x1000;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // outlives static destructors of detached threads' users
  return *table;
}

}  // namespace

HANDLE Insert(std::shared_ptr<Object> object) {
  if (!object) return nullptr;
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  // Skip values a caller could mistake for "no handle" after a wrap.
  if (t.next == 0 || t.next >= 0xFFFFF000u) t.next = 0x1000;
  uintptr_t value = t.next;
  t.next += 4;
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<Object> Lookup(HANDLE handle) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

std::shared_ptr<Object> Lookup(HANDLE handle, ObjectKind kind) {
  auto object = Lookup(handle);
  return object && object->kind == kind ? object : nullptr;
}

bool Remove(HANDLE handle) {
  std::shared_ptr<Object> doomed;  // destroyed outside the table's lock
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end()) return false;
  doomed = std::move(it->second);
  t.objects.erase(it);
  return true;
}

std::mutex& StateMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}

std::condition_variable& StateChanged() {
  static std::condition_variable* cv = new std::condition_variable;
  return *cv;
}

void NotifyStateChange() {
  // Taking the lock orders the notice after any change made under it.
  { std::lock_guard<std::mutex> guard(StateMutex()); }
  StateChanged().notify_all();
}

}  // namespace vt::kernel

size_t vt::LiveKernelHandleCount() {
  kernel::HandleTable& t = kernel::Table();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.objects.size();
}

extern "C" {

BOOL CloseHandle(HANDLE object) {
  if (!vt::kernel::Remove(object)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

}  // extern "C"
