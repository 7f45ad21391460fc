#include "lexpool/store/StoreHeap.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "lexpool/include/lexpool_store.h"

namespace quill::lexpool::heap {
namespace {

constexpr std::uint32_t kUsed = 0xa110c8;
constexpr std::uint32_t kWaiting = 0xdefe44;
constexpr std::uint32_t kFree = 0xf4eeb1;
constexpr std::size_t kHeaderSize = sizeof(Block);
constexpr std::size_t kBackingStep = 1u << 20;
constexpr std::size_t kPage = 4096;
// The coarse clock may lag by a tick; a block waits this much longer.
constexpr std::uint32_t kClockSlackMs = 20;

int g_backing_fd = -1;
std::uint64_t g_steps = 0;

constexpr std::size_t ClassSize(int c) {
  if (c < 7) return 32 + 16 * static_cast<std::size_t>(c);
  int k = (c - 7) / 4 + 7;
  int j = (c - 7) % 4 + 1;
  return (std::size_t{1} << k) + static_cast<std::size_t>(j) * (std::size_t{1} << (k - 2));
}
static_assert(ClassSize(0) == 32 && ClassSize(6) == 128 && ClassSize(7) == 160 && ClassSize(10) == 256 &&
              ClassSize(11) == 320 && ClassSize(kClasses - 1) == (std::size_t{256} << 20));

// The smallest class that holds total bytes; -1 when none does.
int ClassOf(std::size_t total) {
  if (total <= 128) return total <= 32 ? 0 : static_cast<int>((total - 32 + 15) / 16);
  if (total > ClassSize(kClasses - 1)) return -1;
  int k = 63 - __builtin_clzll(static_cast<unsigned long long>(total - 1));  // 2^k < total <= 2^(k+1)
  std::size_t step = std::size_t{1} << (k - 2);
  std::size_t j = (total - (std::size_t{1} << k) + step - 1) / step;  // 1..4
  return 7 + (k - 7) * 4 + static_cast<int>(j) - 1;
}

std::uint32_t Word(std::uint32_t state, int c) { return state << 8 | static_cast<std::uint32_t>(c); }
std::uint32_t StateOf(const Block* b) { return b->word.load(std::memory_order_relaxed) >> 8; }
int ClassOfBlock(const Block* b) { return static_cast<int>(b->word.load(std::memory_order_relaxed) & 0xffu); }

// One reading of the clock serves a few uses within one change (all of it
// under the store's lock, so these need no lock of their own). A reading
// that is older than the moment of a free would let the block ripen that
// much early, so it is renewed every kClockUses uses and whenever a program
// takes the lock: it stays far younger than kClockSlackMs.
constexpr int kClockUses = 32;
std::uint32_t g_now_ms = 0;
int g_now_uses = 0;

std::uint32_t NowMs() {
  if (g_now_uses > 0) {
    --g_now_uses;
    return g_now_ms;
  }
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  g_now_ms = static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                                        static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
  g_now_uses = kClockUses - 1;
  return g_now_ms;
}

bool Ripe(const Block* b, std::uint32_t now) {
  return now - b->freed_ms.load(std::memory_order_relaxed) >= LEXPOOL_STORE_FREE_DELAY_MS + kClockSlackMs;
}

Block* HeaderOf(const HeapState& h, const void* p) {
  auto a = reinterpret_cast<std::uintptr_t>(p);
  auto begin = reinterpret_cast<std::uintptr_t>(h.begin.load(std::memory_order_relaxed));
  auto bump = reinterpret_cast<std::uintptr_t>(h.bump.load(std::memory_order_relaxed));
  if (a < begin + kHeaderSize || a >= bump || (a - begin) % 16 != 0) return nullptr;
  return reinterpret_cast<Block*>(a - kHeaderSize);
}

// Backs the pages up to need; false when the object cannot grow (a full
// /dev/shm), which the heap answers as full.
bool Back(HeapState& h, char* need) {
  char* backed = h.backed.load(std::memory_order_relaxed);
  if (need <= backed) return true;
  if (g_backing_fd < 0) return false;
  char* begin = h.begin.load(std::memory_order_relaxed);
  char* end = h.end.load(std::memory_order_relaxed);
  auto round = [&](std::size_t step) {
    std::size_t off = static_cast<std::size_t>(need - begin);
    char* r = begin + (off + step - 1) / step * step;
    return r > end ? end : r;
  };
  auto base = reinterpret_cast<std::uintptr_t>(h.object.load(std::memory_order_relaxed));
  for (std::size_t step : {kBackingStep, kPage}) {
    char* to = round(step);
    off_t from_off = static_cast<off_t>(reinterpret_cast<std::uintptr_t>(backed) - base);
    off_t len = static_cast<off_t>(to - backed);
    int rc;
    while ((rc = posix_fallocate(g_backing_fd, from_off, len)) == EINTR) {
    }
    if (rc == 0) {
      h.backed.store(to, std::memory_order_release);
      return true;
    }
  }
  return false;
}

Block* Pop(HeapState& h, int c) {
  Block* b = h.free_head[c].load(std::memory_order_acquire);
  if (!b) return nullptr;
  Step();
  h.free_head[c].store(b->next.load(std::memory_order_relaxed), std::memory_order_release);  // commit
  Step();
  b->word.store(Word(kUsed, c), std::memory_order_relaxed);
  return b;
}

Block* Cut(HeapState& h, int c) {
  char* at = h.bump.load(std::memory_order_relaxed);
  std::size_t size = ClassSize(c);
  if (static_cast<std::size_t>(h.end.load(std::memory_order_relaxed) - at) < size) return nullptr;
  if (!Back(h, at + size)) return nullptr;
  auto* b = reinterpret_cast<Block*>(at);
  b->word.store(Word(kUsed, c), std::memory_order_relaxed);
  b->freed_ms.store(0, std::memory_order_relaxed);
  b->next.store(nullptr, std::memory_order_relaxed);
  Step();
  h.bump.store(at + size, std::memory_order_release);  // commit
  return b;
}

void Push(HeapState& h, Block* b) {
  int c = ClassOfBlock(b);
  b->word.store(Word(kFree, c), std::memory_order_relaxed);
  b->next.store(h.free_head[c].load(std::memory_order_relaxed), std::memory_order_relaxed);
  Step();
  h.free_head[c].store(b, std::memory_order_release);  // commit
}

// The largest class that fits in bytes and leaves no 16-byte sliver; -1
// when bytes is under the smallest block.
int LargestClassIn(std::size_t bytes) {
  for (int c = kClasses - 1; c >= 0; --c) {
    std::size_t size = ClassSize(c);
    if (size <= bytes && bytes - size != 16) return c;
  }
  return -1;
}

// With the bump region used up: a free block of a bigger class is cut in
// two or more. The pieces behind the front get their headers first, then
// the front block's header shrinks it to class c (the heap still walks
// whole at every step), then the pieces go onto their free lists.
Block* Split(HeapState& h, int c) {
  for (int big = c + 1; big < kClasses; ++big) {
    if (!h.free_head[big].load(std::memory_order_relaxed)) continue;
    Block* b = Pop(h, big);
    std::size_t rest = ClassSize(big) - ClassSize(c);
    if (rest < 32) return b;  // a block of the bigger class does as well
    Block* pieces[64];
    int n = 0;
    char* at = reinterpret_cast<char*>(b) + ClassSize(c);
    while (rest >= 32 && n < 64) {
      int pc = LargestClassIn(rest);
      auto* piece = reinterpret_cast<Block*>(at);
      piece->word.store(Word(kFree, pc), std::memory_order_relaxed);
      piece->freed_ms.store(0, std::memory_order_relaxed);
      piece->next.store(nullptr, std::memory_order_relaxed);
      pieces[n++] = piece;
      at += ClassSize(pc);
      rest -= ClassSize(pc);
    }
    if (rest != 0) {
      // Cannot happen with these classes; keep the block whole.
      b->word.store(Word(kUsed, big), std::memory_order_relaxed);
      return b;
    }
    Step();
    b->word.store(Word(kUsed, c), std::memory_order_release);  // commit: b is of class c
    for (int i = 0; i < n; ++i) Push(h, pieces[i]);
    return b;
  }
  return nullptr;
}

}  // namespace

void SetBackingFd(int fd) { g_backing_fd = fd; }

void NewChange() { g_now_uses = 0; }

void Create(HeapState& h, char* object, char* begin, char* end, char* backed_end) {
  h.object.store(object);
  h.begin.store(begin);
  h.end.store(end);
  h.bump.store(begin);
  h.backed.store(backed_end < begin ? begin : backed_end);
  for (auto& f : h.free_head) f.store(nullptr);
  h.sentinel.word.store(Word(kWaiting, 0));
  h.sentinel.freed_ms.store(0);
  h.sentinel.next.store(nullptr);
  h.pending_head.store(&h.sentinel);
  h.pending_tail.store(&h.sentinel);
  h.pending_bytes.store(0);
}

void* Alloc(HeapState& h, std::size_t size) {
  int c = ClassOf(size + kHeaderSize);
  if (c < 0) return nullptr;
  // Two ripe blocks at most: more than the one a change frees per block it
  // makes, so reclaiming keeps up, and little cold memory is touched.
  ReclaimRipe(h, 2);
  Block* b = Pop(h, c);
  if (!b) {
    // Ripe blocks are reused before new memory is cut.
    ReclaimRipe(h, 64);
    b = Pop(h, c);
  }
  if (!b) b = Cut(h, c);
  if (!b) {
    ReclaimRipe(h, 0);
    b = Pop(h, c);
  }
  if (!b) b = Split(h, c);
  return b ? reinterpret_cast<char*>(b) + kHeaderSize : nullptr;
}

void Free(HeapState& h, void* p) {
  Block* b = HeaderOf(h, p);
  if (!b || StateOf(b) != kUsed) return;
  int c = ClassOfBlock(b);
  b->freed_ms.store(NowMs(), std::memory_order_relaxed);
  b->next.store(nullptr, std::memory_order_relaxed);
  b->word.store(Word(kWaiting, c), std::memory_order_relaxed);
  Step();
  Block* tail = h.pending_tail.load(std::memory_order_relaxed);
  tail->next.store(b, std::memory_order_release);  // commit: b waits
  Step();
  h.pending_tail.store(b, std::memory_order_release);
  h.pending_bytes.fetch_add(ClassSize(c), std::memory_order_relaxed);
}

void ReclaimRipe(HeapState& h, std::size_t max) {
  std::uint32_t now = 0;
  for (std::size_t n = 0; max == 0 || n < max; ++n) {
    Block* head = h.pending_head.load(std::memory_order_relaxed);
    // The youngest block stays (the tail must always be a waiting block).
    if (head == h.pending_tail.load(std::memory_order_relaxed)) {
      h.pending_bytes.store(0, std::memory_order_relaxed);
      return;
    }
    Block* next = head->next.load(std::memory_order_acquire);
    if (!next) return;
    if (n == 0) now = NowMs();
    if (!Ripe(next, now)) return;
    Step();
    h.pending_head.store(next, std::memory_order_release);  // commit: next is the new dummy
    std::uint64_t bytes = h.pending_bytes.load(std::memory_order_relaxed);
    std::size_t sz = ClassSize(ClassOfBlock(next));
    h.pending_bytes.store(bytes > sz ? bytes - sz : 0, std::memory_order_relaxed);
    if (head != &h.sentinel) Push(h, head);
  }
}

std::uint32_t WaitBeforeChange(HeapState& h) {
  if (h.pending_bytes.load(std::memory_order_relaxed) <= LEXPOOL_STORE_FREE_BOUND) return 0;
  ReclaimRipe(h, 0);
  if (h.pending_bytes.load(std::memory_order_relaxed) <= LEXPOOL_STORE_FREE_BOUND) return 0;
  Block* head = h.pending_head.load(std::memory_order_relaxed);
  Block* oldest = head->next.load(std::memory_order_acquire);
  if (!oldest) return 0;
  std::uint32_t age = NowMs() - oldest->freed_ms.load(std::memory_order_relaxed);
  std::uint32_t due = LEXPOOL_STORE_FREE_DELAY_MS + kClockSlackMs;
  return age >= due ? 1 : due - age;
}

std::size_t PendingBlocks(const HeapState& h) {
  std::size_t n = 0;
  const Block* tail = h.pending_tail.load(std::memory_order_relaxed);
  for (const Block* b = h.pending_head.load(std::memory_order_relaxed); b != tail && b; b = b->next.load())
    ++n;
  return n;
}

std::size_t UsableSize(const void* p) {
  const auto* b = reinterpret_cast<const Block*>(static_cast<const char*>(p) - kHeaderSize);
  return ClassSize(ClassOfBlock(b)) - kHeaderSize;
}

void Walk(const HeapState& h, std::vector<BlockInfo>* blocks, std::vector<std::string>* faults) {
  auto fault = [&](const char* what, const void* where) {
    char text[160];
    std::snprintf(text, sizeof text, "%s at %p", what, where);
    faults->push_back(text);
  };
  char* begin = h.begin.load();
  char* bump = h.bump.load();
  std::set<const Block*> all;
  for (char* at = begin; at < bump;) {
    auto* b = reinterpret_cast<const Block*>(at);
    std::uint32_t st = StateOf(b);
    int c = ClassOfBlock(b);
    if (c >= kClasses || (st != kUsed && st != kWaiting && st != kFree)) {
      fault("a block with a broken header", b);
      return;
    }
    std::size_t size = ClassSize(c);
    if (static_cast<std::size_t>(bump - at) < size) {
      fault("a block past the bump pointer", b);
      return;
    }
    all.insert(b);
    blocks->push_back({at + kHeaderSize, size - kHeaderSize,
                       st == kUsed ? BlockState::Used : st == kWaiting ? BlockState::Waiting : BlockState::Free});
    at += size;
  }
  if (h.backed.load() < bump) fault("blocks beyond the backed pages", bump);
  std::set<const Block*> seen;
  for (int c = 0; c < kClasses; ++c) {
    for (const Block* b = h.free_head[c].load(); b; b = b->next.load()) {
      if (!all.count(b)) {
        fault("a free list leads outside the heap", b);
        break;
      }
      if (!seen.insert(b).second) {
        fault("a block twice in the free lists", b);
        break;
      }
      if (StateOf(b) != kFree || ClassOfBlock(b) != c) fault("a listed free block not marked free", b);
    }
  }
  const Block* tail = h.pending_tail.load();
  bool tail_seen = false;
  for (const Block* b = h.pending_head.load(); b; b = b->next.load()) {
    if (b != &h.sentinel) {
      if (!all.count(b)) {
        fault("the waiting queue leads outside the heap", b);
        break;
      }
      if (!seen.insert(b).second) {
        fault("a block both waiting and free, or waiting twice", b);
        break;
      }
      if (StateOf(b) != kWaiting) fault("a waiting block not marked waiting", b);
    }
    if (b == tail) tail_seen = true;
  }
  if (!tail_seen) fault("the waiting queue's tail is not in the queue", tail);
}

std::uint64_t g_kill_at = 0;

void CountStep() {
  if (++g_steps == g_kill_at) raise(SIGKILL);
}

void LoadKillHook() {
#ifdef QUILL_STORE_KILL_HOOK
  const char* at = std::getenv("QUILLARET_STORE_KILL_AT");
  g_kill_at = at ? std::strtoull(at, nullptr, 10) : 0;
  g_steps = 0;
#endif
}

}  // namespace quill::lexpool::heap
