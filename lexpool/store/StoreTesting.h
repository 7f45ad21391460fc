// Hooks for the store's own tests; not exported from the library.
#pragma once

#include <cstddef>

namespace quill::lexpool {

// Freed blocks still waiting before they may be reused; call under a
// StoreGuard.
std::size_t StoreTestPendingFrees();

}  // namespace quill::lexpool
