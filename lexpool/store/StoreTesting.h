// Hooks for the store's own tests; not exported from the library.
#pragma once

#include <cstddef>

namespace quill::lexpool {

// Sets or clears the "allocator busy" mark, as StoreAlloc does around the
// heap's own changes; call under a StoreGuard.
void StoreTestSetAllocatorBusy(bool on);

// Blocks waiting in the deferred-free ring; call under a StoreGuard.
std::size_t StoreTestPendingFrees();

}  // namespace quill::lexpool
