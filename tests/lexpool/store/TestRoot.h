// The root object that the store's tests and their peer program put in the
// store: a few counters and a heap text.
#pragma once

#include <cstdint>
#include <cstring>

#include "lexpool/store/Store.h"

namespace quill::lexpool::test {

inline constexpr std::uint64_t kTestRootTag = 0x5445535452554f54ull;
inline constexpr int kMaxPeers = 8;

struct TestRoot {
  std::uint64_t tag;
  std::int64_t value;
  std::int64_t counters[kMaxPeers];
  std::int64_t total;
  char* text;
};

inline void TestInitialiser(void** root) {
  auto* r = static_cast<TestRoot*>(StoreAlloc(sizeof(TestRoot)));
  if (!r) return;
  std::memset(r, 0, sizeof *r);
  r->tag = kTestRootTag;
  r->text = StoreStrDup("fresh");
  *root = r;
}

}  // namespace quill::lexpool::test
