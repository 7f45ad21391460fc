// Values read one after the other from the front of a fuzz input, so that a
// seed input can be written by hand. Once the input is used up every value
// is the lowest allowed (false, 0, the range's low end).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace quill::fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t Remaining() const { return size_ - at_; }

  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

  bool Bool() { return (Byte() & 1) != 0; }

  // Lo..Hi inclusive, from as many little-endian bytes as the range needs.
  template <class T>
  T InRange(T lo, T hi) {
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    const U span = static_cast<U>(static_cast<U>(hi) - static_cast<U>(lo));
    U v = 0;
    for (std::size_t shift = 0; shift < sizeof(U) * 8 && (span >> shift) != 0; shift += 8)
      v = static_cast<U>(v | static_cast<U>(static_cast<U>(Byte()) << shift));
    if (span != std::numeric_limits<U>::max()) v = static_cast<U>(v % static_cast<U>(span + 1));
    return static_cast<T>(static_cast<U>(static_cast<U>(lo) + v));
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace quill::fuzz
