// The suite's shared store: one POSIX shared-memory segment per user and
// suite, mapped at one fixed address in every process, with a heap inside.
// (Contract header: the store module completes it.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quill::lexpool {

// Address and size of the segment in every process.
inline constexpr std::uintptr_t kStoreAddress = 0x7e9000000000ull;
inline constexpr std::size_t kStoreSize = 256u << 20;

// Attaches this process to its suite's store (QUILLARET_SUITE) if it is not
// attached yet. False with *error when it cannot (a foreign or too-open
// segment, the address taken, ...); a process never runs with a second store.
bool EnsureAttached(std::string* error);

// Called under the store's lock whenever the store's contents are created
// (first attach of a suite, or a restart after a crash inside the
// allocator): sets *root to the freshly initialised state. Registered once
// per process by the settings layer before the first attach.
using StoreInitialiser = void (*)(void** root);
void SetStoreInitialiser(StoreInitialiser init);

// Holds the store's robust process-shared mutex for its lifetime, attaching
// first. Every export body runs inside one. When the process cannot attach,
// the constructor prints the reason to stderr and ends the process.
// Never hold one across file I/O.
class StoreGuard {
 public:
  StoreGuard();
  ~StoreGuard();
  StoreGuard(const StoreGuard&) = delete;
  StoreGuard& operator=(const StoreGuard&) = delete;
  // The settings layer's root object in the segment.
  void* Root() const;
};

// Store heap; call only while a StoreGuard is held.
void* StoreAlloc(std::size_t size);      // nullptr when the heap is full
void StoreFree(void* p);                 // deferred: reclaimed late; nullptr ignored
char* StoreStrDup(const char* s);        // nullptr when full or s is nullptr
bool InStore(const void* p);             // p lies inside the segment

}  // namespace quill::lexpool
