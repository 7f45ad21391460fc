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

#include <cstddef>
#include <cstdint>
#include <string>

namespace quill::lexpool {

// Address and size of the segment in every process.
inline constexpr std::uintptr_t kStoreAddress = 0x7e9000000000ull;
inline constexpr std::size_t kStoreSize = 256u << 20;

// Blocks that StoreFree keeps before the oldest is really freed.
inline constexpr std::size_t kFreeRingSize = 4096;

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

// Called under the store's lock whenever the store's contents are created
// (first attach of a suite, or a restart after a crash inside the
// allocator): sets *root to the freshly initialised state. Registered once
// per process by the settings layer before the first attach. An attach that
// finds the root still null runs it too.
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

// Store heap; call only while a StoreGuard is held. When the heap is full,
// StoreAlloc first reclaims blocks still waiting in the deferred-free ring.
// StoreFree takes only blocks of StoreAlloc (other pointers are ignored when
// they lie outside the heap).
void* StoreAlloc(std::size_t size);      // nullptr when the heap is full
void StoreFree(void* p);                 // deferred: reclaimed late; nullptr ignored
char* StoreStrDup(const char* s);        // nullptr when full or s is nullptr
bool InStore(const void* p);             // p lies inside the segment

// The name of this process's shared-memory object (for shm_open): from the
// user id and the suite name.
std::string StoreObjectName();

// How many times the contents were created since the segment was made
// (1 after the first attach); call under a StoreGuard.
std::uint64_t StoreGeneration();

}  // namespace quill::lexpool
