// The FNV-1a hash (32 bits) that the store's look-up indexes are built on.
#pragma once

#include <cstdint>

namespace quill::lexpool {

inline constexpr std::uint32_t kFnv1aOffset = 2166136261u;
inline constexpr std::uint32_t kFnv1aPrime = 16777619u;

// One byte into the hash.
inline std::uint32_t Fnv1aByte(std::uint32_t h, std::uint32_t byte) { return (h ^ byte) * kFnv1aPrime; }

}  // namespace quill::lexpool
