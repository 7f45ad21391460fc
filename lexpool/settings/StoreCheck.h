// The store's consistency checker: every block the settings refer to is a
// block in use of the heap, none is referred to twice, and every list and
// index agrees with its entries. Used by the tests of kills and concurrency.
#pragma once

#include <string>
#include <vector>

#include "lexpool/settings/StoreState.h"

namespace quill::lexpool {

// Under the store's lock. The faults found; empty when the store is whole.
std::vector<std::string> CheckStore(const TStoreState& s);

}  // namespace quill::lexpool
