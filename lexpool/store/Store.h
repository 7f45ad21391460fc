// The suite's shared store: one POSIX shared-memory segment per user and
// suite, mapped at one fixed address in every process, with a heap inside.
//
// Life cycle (flock on files in the runtime folder): the first program to
// attach creates the store and runs the initialiser; every attached program
// holds a shared lock on "<suite>.store-users.lock"; the last to detach (it
// can take that lock exclusively) discards the store. A store whose programs
// all crashed is found unheld and started again from the defaults. The lock
// files stay in the folder (removing them would let two programs lock two
// different files of one name).
//
// flock locks belong to the open file, so they are shared across fork(): a
// forked child shares its parent's attachment and never detaches it; a
// program that must attach on its own is started with posix_spawn / exec.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quill::lexpool {

// Address and size of the segment in every process.
inline constexpr std::uintptr_t kStoreAddress = 0x7e9000000000ull;
inline constexpr std::size_t kStoreSize = 256u << 20;

// Attaches this process to its suite's store (QUILLARET_SUITE) if it is not
// attached yet. False with *error when it cannot (a foreign or too-open
// segment, the address taken, ...); a process never runs with a second store.
bool EnsureAttached(std::string* error);

// Why EnsureAttached failed, as the numbers of lexpool_store.h (0: attached).
int AttachStore(std::string* error);

// Ends this process's attachment: releases its lock, discards the store when
// it was the last program, unmaps it. Done at exit by itself; a later call
// of EnsureAttached attaches again. Does nothing while a StoreGuard is held
// in this thread, or in a forked child of the attached process; no other
// thread may be using the store.
void DetachStore();

// Called under the store's lock when the store's contents are created
// (first attach of a suite): sets *root to the freshly initialised state,
// which is linked only once the initialiser returns. Registered once per
// process by the settings layer before the first attach. An attach (or a
// lock recovered from a dead program) that finds the root still null runs
// it again.
using StoreInitialiser = void (*)(void** root);
void SetStoreInitialiser(StoreInitialiser init);

// Holds the store's robust process-shared mutex for its lifetime, attaching
// first. Every export body runs inside one. When the process cannot attach,
// the constructor prints the reason to stderr and ends the process.
// A guard inside a guard of the same thread is a no-op, so helpers may call
// helpers. Never hold one across file I/O.
class StoreGuard {
 public:
  StoreGuard();
  ~StoreGuard();
  StoreGuard(const StoreGuard&) = delete;
  StoreGuard& operator=(const StoreGuard&) = delete;
  // The settings layer's root object in the segment.
  void* Root() const;
};

// Store heap (StoreHeap.h); call only while a StoreGuard is held. A freed
// block is reused only after LEXPOOL_STORE_FREE_DELAY_MS (lexpool_store.h);
// a kill at any instruction inside these leaks at most the block in hand.
// StoreFree ignores nullptr, pointers outside the heap and blocks that are
// not in use. The heap is full when its pages cannot be backed (a full
// /dev/shm) as well as when the segment is used up.
void* StoreAlloc(std::size_t size);      // nullptr when the heap is full
void StoreFree(void* p);                 // reclaimed after the delay
char* StoreStrDup(const char* s);        // nullptr when full or s is nullptr
bool InStore(const void* p);             // p lies inside the segment

// The settings root for reads without the lock: set by the settings layer
// once this process is attached and its root checked; nullptr while
// detached.
extern std::atomic<void*> g_store_read_root;
inline void* StoreReadRoot() { return g_store_read_root.load(std::memory_order_acquire); }
void SetStoreReadRoot(void* root);

// The one aligned store that commits a change: everything written before it
// is seen by other programs (and by the next program after a kill) before
// the new value. Acquire is the matching load, whole without the lock.
template <class T>
inline void Publish(T& field, T value) {
  std::atomic_ref<T>(field).store(value, std::memory_order_release);
}
template <class T>
inline T Acquire(const T& field) {
  return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_acquire);
}

// One step of a multi-step change, for the kill hook (StoreHeap.h): data
// code calls it between the stores of a change that it orders by hand.
void StoreStep();

// The heap checker, under a StoreGuard: walks every block, the free lists
// and the waiting queue, and checks that each of refs (every block the
// store's data refers to) starts a block in use, none twice. The faults
// found; empty when the heap is consistent.
std::vector<std::string> CheckStoreHeap(const std::vector<const void*>& refs);

// The name of this process's shared-memory object (for shm_open): from the
// user id and the suite name.
std::string StoreObjectName();

// How many times the contents were created since the segment was made
// (1: they never are again after the first attach); call under a StoreGuard.
std::uint64_t StoreGeneration();

}  // namespace quill::lexpool
