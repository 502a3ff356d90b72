// Pixel stores: made cleared or not, and a few large freed ones kept for the
// next surface of their size.
//
// A large block (above glibc's mmap threshold, at most 512 KiB on a 32-bit
// device) is a fresh mapping for every allocation and unmapped on free, so
// each bitmap of that size paid a page fault per page. Kept here rather than
// by raising the threshold with mallopt: that setting is the whole process's,
// not ours to change for the host; a thread other than the first still maps
// such a block afresh (the screen saver draws on its own thread); and under
// the address sanitizer it does nothing.
#include <algorithm>
#include <vector>

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

#include "gdi/internal.h"

namespace vt::gdi {

namespace {

// Stores smaller than this come back from the heap cheaply by themselves.
constexpr size_t kKeptMinWords = size_t{32} << 10;  // 128 KiB
// At most this many stores, of at most this many words in all, are kept.
constexpr size_t kKeptStores = 4;
constexpr size_t kKeptBudgetWords = size_t{4} << 20;  // 16 MiB

// Freed stores, oldest first, under the GDI lock; their words are poisoned for
// the address sanitizer while kept, so that nothing reads or writes them unseen.
struct KeptStores {
  std::vector<PixelStore*> stores;
  size_t words = 0;
};
KeptStores& Kept() {
  static auto* const kept = [] {  // never destroyed, like the GDI state
    auto* made = new KeptStores;
    made->stores.reserve(kKeptStores);  // so that keeping one never allocates
    return made;
  }();
  return *kept;
}

void Poison(PixelStore* store) { ASAN_POISON_MEMORY_REGION(store->words.data(), store->words.size_bytes()); }
void Unpoison(PixelStore* store) { ASAN_UNPOISON_MEMORY_REGION(store->words.data(), store->words.size_bytes()); }

// Takes the newest kept store of exactly count words; else null.
PixelStore* TakeKept(size_t count) {
  KeptStores& kept = Kept();
  auto found = std::find_if(kept.stores.rbegin(), kept.stores.rend(),
                            [count](PixelStore* store) { return store->words.size() == count; });
  if (found == kept.stores.rend()) return nullptr;
  PixelStore* store = *found;
  kept.stores.erase(std::next(found).base());
  kept.words -= count;
  Unpoison(store);
  store->refs.store(1, std::memory_order_relaxed);
  return store;
}

}  // namespace

PixelStore* NewPixelStore(size_t count, Clear clear) {
  if (count >= kKeptMinWords) {
    std::lock_guard guard(Lock());
    if (PixelStore* store = TakeKept(count)) {
      // A kept store holds a freed surface's pixels: cleared, or overwritten whole by the caller.
      if (clear == Clear::Black) std::fill(store->words.begin(), store->words.end(), 0u);
      return store;
    }
  }
  auto store = std::make_unique<PixelStore>();
  store->made = clear == Clear::Black ? std::make_unique<uint32_t[]>(count)
                                      : std::make_unique_for_overwrite<uint32_t[]>(count);
  store->words = std::span<uint32_t>(store->made.get(), count);
  return store.release();
}

PixelStore* AdoptPixelStore(std::vector<uint32_t> words) {
  auto store = std::make_unique<PixelStore>();
  store->handed = std::move(words);
  store->words = store->handed;
  return store.release();
}

void FreePixelStore(PixelStore* store) noexcept {
  const size_t count = store->words.size();
  if (count < kKeptMinWords || count > kKeptBudgetWords) {
    delete store;
    return;
  }
  std::lock_guard guard(Lock());
  KeptStores& kept = Kept();
  // Room for it: the oldest go first.
  while (!kept.stores.empty() && (kept.stores.size() == kKeptStores || kept.words + count > kKeptBudgetWords)) {
    PixelStore* old = kept.stores.front();
    kept.stores.erase(kept.stores.begin());
    kept.words -= old->words.size();
    Unpoison(old);
    delete old;
  }
  Poison(store);
  kept.stores.push_back(store);
  kept.words += count;
}

}  // namespace vt::gdi
