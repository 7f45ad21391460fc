// The store's heap: an allocator inside the shared segment that a program
// killed at any instruction cannot break.
//
// Blocks come in segregated size classes (four per power of two). Each block
// starts with a 16-byte header (its state and class, the time it was freed,
// a link). Every step commits with one aligned store:
//   - a new block is cut from the bump region: its header is written first,
//     then the bump pointer moves past it;
//   - a free block is popped from its class's free list by storing the
//     list head; it is pushed by linking it and then storing the head;
//   - a freed block joins the tail of the waiting queue by one link store
//     and is reclaimed only after it has waited kFreeDelayMs on the
//     monotonic clock: the queue's head moves past it first, the push
//     onto its free list follows.
// A program killed between two steps leaks at most the block in hand.
// All of it runs under the store's mutex.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quill::lexpool::heap {

inline constexpr int kClasses = 91;

struct Block {
  std::atomic<std::uint32_t> word;      // state << 8 | size class
  std::atomic<std::uint32_t> freed_ms;  // monotonic milliseconds when freed
  std::atomic<Block*> next;             // free list or waiting queue
};
static_assert(sizeof(Block) == 16);

// The heap's part of the segment header (plain data, zero at creation).
struct HeapState {
  std::atomic<char*> object;  // where offset 0 of the shared-memory object is mapped
  std::atomic<char*> begin;
  std::atomic<char*> end;
  std::atomic<char*> bump;    // first byte never given out
  std::atomic<char*> backed;  // end of the part backed by the object's pages
  std::atomic<Block*> free_head[kClasses];
  Block sentinel;                      // the waiting queue's first dummy
  std::atomic<Block*> pending_head;    // the dummy in front of the waiting blocks
  std::atomic<Block*> pending_tail;    // the youngest waiting block
  std::atomic<std::uint64_t> pending_bytes;  // bytes of the waiting blocks (a guide)
};

// A fresh, empty heap over [begin, end); the pages from begin to backed_end
// are backed already.
void Create(HeapState& h, char* object, char* begin, char* end, char* backed_end);
// The object's descriptor, for backing new pages (posix_fallocate).
void SetBackingFd(int fd);

// Called when a program takes the store's lock: the clock is read afresh.
void NewChange();

void* Alloc(HeapState& h, std::size_t size);  // nullptr when full
// Blocks not given out by Alloc, or freed already, are ignored.
void Free(HeapState& h, void* p);
// Reclaims the waiting blocks whose time is up (all of them when max is 0).
void ReclaimRipe(HeapState& h, std::size_t max);
// Milliseconds until the oldest waiting block is ripe when the waiting
// blocks exceed the bound (0: under the bound, go on).
std::uint32_t WaitBeforeChange(HeapState& h);
// Bytes given out and waiting; blocks waiting.
std::size_t PendingBlocks(const HeapState& h);
std::size_t UsableSize(const void* p);

// Every block from begin to bump, with its payload and state; the free
// lists and the waiting queue walked. Problems found are added to *faults.
enum class BlockState : std::uint8_t { Used, Waiting, Free, Bad };
struct BlockInfo {
  const void* payload;
  std::size_t size;
  BlockState state;
};
void Walk(const HeapState& h, std::vector<BlockInfo>* blocks, std::vector<std::string>* faults);

// The deterministic kill hook: counts the steps of the allocator and of
// the multi-step changes; with QUILLARET_STORE_KILL_AT=k in the environment
// (builds with the hook only) the program kills itself with SIGKILL at step k.
extern std::uint64_t g_kill_at;  // 0: no kill hook in use
void CountStep();
inline void Step() {
#ifdef QUILL_STORE_KILL_HOOK
  if (__builtin_expect(g_kill_at != 0, 0)) CountStep();
#endif
}
void LoadKillHook();

}  // namespace quill::lexpool::heap
