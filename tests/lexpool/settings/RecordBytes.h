// Bytes of a record as the 16-bit program laid them out, and small writers
// that put a text or a little-endian word at an offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace quill::lexpool::test {

using Bytes = std::vector<uint8_t>;

template <typename T>
Bytes BytesOf(const T& v) {
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  return Bytes(p, p + sizeof v);
}

inline void Put(Bytes& b, std::size_t at, const char* text) { std::memcpy(b.data() + at, text, std::strlen(text)); }

inline void PutWord(Bytes& b, std::size_t at, uint16_t w) {
  b[at] = static_cast<uint8_t>(w);
  b[at + 1] = static_cast<uint8_t>(w >> 8);
}

}  // namespace quill::lexpool::test
