// A recursive lock that costs a few instructions when nobody else holds it:
// GDI takes its lock on every call, and a theme makes and frees thousands of
// bitmaps in a row, where the pthread recursive mutex cost more than the work.
#pragma once
#include <atomic>
#include <cstdint>

namespace vt {

// Meets the Lockable requirements (std::lock_guard, std::unique_lock).
// The holder may take it again; each lock is matched by one unlock.
class RecursiveLock {
 public:
  constexpr RecursiveLock() noexcept = default;
  RecursiveLock(const RecursiveLock&) = delete;
  RecursiveLock& operator=(const RecursiveLock&) = delete;

  void lock() noexcept {
    const uintptr_t self = Self();
    // Only this thread ever stores its own identity here, and it clears it
    // before letting go: a stale value read by another thread is never its own.
    if (owner_.load(std::memory_order_relaxed) == self) {
      ++depth_;
      return;
    }
    uint32_t expected = kFree;
    if (!state_.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
      WaitForIt(expected);
    owner_.store(self, std::memory_order_relaxed);  // depth_ is already 0
  }

  bool try_lock() noexcept {
    const uintptr_t self = Self();
    if (owner_.load(std::memory_order_relaxed) == self) {
      ++depth_;
      return true;
    }
    uint32_t expected = kFree;
    if (!state_.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
      return false;
    owner_.store(self, std::memory_order_relaxed);
    return true;
  }

  void unlock() noexcept {
    if (depth_ != 0) {
      --depth_;
      return;
    }
    owner_.store(0, std::memory_order_relaxed);
    // Only a lock that someone sleeps on pays for the wake-up.
    if (state_.exchange(kFree, std::memory_order_release) == kContended) state_.notify_one();
  }

 private:
  static constexpr uint32_t kFree = 0;
  static constexpr uint32_t kHeld = 1;
  static constexpr uint32_t kContended = 2;  // held, and a thread may be asleep on it

  // The thread's control block: unique among live threads, and one
  // instruction (or a tiny helper) to read, unlike a thread_local of a
  // shared library.
  static uintptr_t Self() noexcept { return reinterpret_cast<uintptr_t>(__builtin_thread_pointer()); }

  // Marks the lock contended and sleeps until it is free, then takes it,
  // still marked contended: another sleeper may be waiting behind us.
  [[gnu::noinline, gnu::cold]] void WaitForIt(uint32_t seen) noexcept {
    if (seen != kContended) seen = state_.exchange(kContended, std::memory_order_acquire);
    while (seen != kFree) {
      state_.wait(kContended, std::memory_order_relaxed);
      seen = state_.exchange(kContended, std::memory_order_acquire);
    }
  }

  std::atomic<uint32_t> state_{kFree};
  std::atomic<uintptr_t> owner_{0};
  uint32_t depth_ = 0;  // times the holder took it again; 0 whenever it is free
};

}  // namespace vt
