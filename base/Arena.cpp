/*
 * Sends each request either to the C heap or to the installed table of store functions, so a block
 * must be freed with the same ArenaId it was allocated with.
 */
#include "base/Arena.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace quill {
namespace {
std::atomic<const ArenaOps*> g_store_ops{nullptr};
}

void* ArenaAlloc(ArenaId arena, std::size_t size) {
  // A size of 0 asks for one byte, so nullptr here means out of memory.
  if (arena == ArenaId::Process) return std::malloc(size ? size : 1);
  const ArenaOps* ops = g_store_ops.load(std::memory_order_acquire);
  return ops ? ops->alloc(size) : nullptr;
}

void ArenaFree(ArenaId arena, void* p) {
  if (!p) return;
  if (arena == ArenaId::Process) {
    std::free(p);
    return;
  }
  const ArenaOps* ops = g_store_ops.load(std::memory_order_acquire);
  if (ops) ops->free(p);
}

char* ArenaStrDup(ArenaId arena, const char* s) {
  if (!s) return nullptr;
  std::size_t n = std::strlen(s) + 1;
  char* p = static_cast<char*>(ArenaAlloc(arena, n));
  if (p) std::memcpy(p, s, n);
  return p;
}

void SetStoreArena(const ArenaOps* ops) { g_store_ops.store(ops, std::memory_order_release); }

}  // namespace quill
