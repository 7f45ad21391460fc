// The settings layer over the shared store: the guard every export body
// runs in, the start-up defaults, and the operations that both the exports
// and start-up use (start-up runs under the store's lock already).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "lexpool/settings/StoreState.h"
#include "lexpool/store/Store.h"

namespace quill::lexpool {

// Once per process, before the first export takes the store's lock: reads
// what start-up needs from files (the SYSTEM.INI code page).
void PrepareSettings();

// Holds the store's lock for its lifetime and gives the settings root.
class SettingsGuard {
 public:
  SettingsGuard() = default;
  TStoreState& S() const { return *state_; }

 private:
  struct Prepare {
    Prepare() { PrepareSettings(); }
  };
  // Checks the root, and puts in a code page left pending at start-up.
  static TStoreState* CheckedRoot(void* root);

  Prepare prepare_;
  StoreGuard guard_;
  TStoreState* state_ = CheckedRoot(guard_.Root());
};

// For a GET of a scalar, a text pointer or an object reference: once this
// process is attached (one branch) the root is read without the lock, each
// field by one aligned atomic load (Acquire), the writers storing it with
// Publish under the lock. Until then it takes a SettingsGuard, which
// attaches.
class ReadGuard {
 public:
  ReadGuard() : state_(static_cast<TStoreState*>(StoreReadRoot())) {
    if (__builtin_expect(state_ == nullptr, 0)) state_ = &guard_.emplace().S();
  }
  TStoreState& S() const { return *state_; }

 private:
  std::optional<SettingsGuard> guard_;
  TStoreState* state_;
};

// The store's initialiser: allocates the root in the store heap and sets
// every default in the start-up order.
void InitialiseStore(void** root);

// Releases what the store holds on its heap (CLEARUPHEAP's steps).
void ClearUpHeap(TStoreState& s);

// Heap texts. A heap text is replaced only once its new copy is made: when
// the heap is full the old value stays. nullptr makes the setting absent.
enum class TextRule : uint8_t {
  Plain,
  UpperCase,        // "a".."z" become "A".."Z"
  DropBackslash,    // null or "" absent; one trailing "\" dropped
  AppendPoint,      // null or "" absent; "." appended unless one is there
};
void SetHeapText(char*& field, const char* value, TextRule rule = TextRule::Plain);
void FreeHeapText(char*& field);

// Fixed texts: copies at most capacity characters of value (read before the
// field changes, so value may point into the field itself).
void SetFixedText(char* field, std::size_t capacity, const char* value);

}  // namespace quill::lexpool
