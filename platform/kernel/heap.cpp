// The process heap and the local heap: one allocator behind both, so a block
// freed through the other family is still freed correctly.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vt/kernel.h"

namespace {

// Every block carries its requested size in front, so that HeapReAlloc can
// zero a grown tail. The header keeps malloc's own alignment, no more: a
// larger one would misalign every block where malloc gives only 8 bytes.
struct alignas(std::max_align_t) BlockHeader {
  size_t size;
};
constexpr size_t kHeader = sizeof(BlockHeader);
constexpr size_t kMaxBlock = 0x7FFFFFFF - kHeader;  // the device refuses larger requests

BlockHeader* HeaderOf(void* block) { return static_cast<BlockHeader*>(block) - 1; }

void* Allocate(size_t bytes, bool zero) {
  if (bytes > kMaxBlock) return nullptr;
  auto* header = static_cast<BlockHeader*>(zero ? std::calloc(1, kHeader + bytes) : std::malloc(kHeader + bytes));
  if (!header) return nullptr;
  header->size = bytes;
  return header + 1;
}

// A marker pointer: the process has one heap.
char gProcessHeapTag;

}  // namespace

extern "C" {

HANDLE GetProcessHeap() { return &gProcessHeapTag; }

LPVOID HeapAlloc(HANDLE heap, DWORD flags, size_t bytes) {
  if (!heap) return nullptr;
  return Allocate(bytes, (flags & HEAP_ZERO_MEMORY) != 0);
}

LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, size_t bytes) {
  if (!heap || !block || bytes > kMaxBlock) return nullptr;
  BlockHeader* header = HeaderOf(block);
  size_t old = header->size;
  if (flags & HEAP_REALLOC_IN_PLACE_ONLY) {
    if (bytes > old) return nullptr;
    header->size = bytes;
    return block;
  }
  auto* grown = static_cast<BlockHeader*>(std::realloc(header, kHeader + bytes));
  if (!grown) return nullptr;
  grown->size = bytes;
  if ((flags & HEAP_ZERO_MEMORY) && bytes > old) std::memset(reinterpret_cast<char*>(grown + 1) + old, 0, bytes - old);
  return grown + 1;
}

size_t HeapSize(HANDLE heap, DWORD flags, LPCVOID block) {
  if (!heap || !block) return static_cast<size_t>(-1);
  return HeaderOf(const_cast<LPVOID>(block))->size;
}

BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block) {
  if (!heap) return FALSE;
  if (block) std::free(HeaderOf(block));
  return TRUE;
}

LPVOID LocalAlloc(UINT flags, size_t bytes) { return Allocate(bytes, (flags & LMEM_ZEROINIT) != 0); }

// Returns nullptr on success, as the device does.
LPVOID LocalFree(LPVOID block) {
  if (block) std::free(HeaderOf(block));
  return nullptr;
}

}  // extern "C"
