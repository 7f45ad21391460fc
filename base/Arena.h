// Where the memory of a plain-data object comes from.
//
// Lists and holders may live in process memory or inside the suite's shared
// store. Their data records an ArenaId, never a pointer to code, so the same
// bytes are usable from every process that maps the store.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quill {

enum class ArenaId : uint8_t { Process = 0, Store = 1 };

struct ArenaOps {
  void* (*alloc)(std::size_t size);  // nullptr when out of memory
  void (*free)(void* p);             // p may be nullptr
};

// nullptr when the arena is out of memory or (Store) not installed.
void* ArenaAlloc(ArenaId arena, std::size_t size);
void ArenaFree(ArenaId arena, void* p);
// A NUL-terminated copy of s in the arena; nullptr when out of memory or s is nullptr.
char* ArenaStrDup(ArenaId arena, const char* s);

// The library installs its store heap here when it attaches.
void SetStoreArena(const ArenaOps* ops);

}  // namespace quill
