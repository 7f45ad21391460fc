// The 6-byte real: byte 0 the exponent biased by 129 (0 means zero), then a
// 39-bit mantissa with an implicit leading 1, the sign in the top bit of the
// last byte. Value = (-1)^s x 1.m x 2^(e - 129).
#pragma once

#include <cstdint>

namespace quill::lexpool {

#pragma pack(push, 1)
struct TReal48 {
  uint8_t Bytes[6];
};
#pragma pack(pop)
static_assert(sizeof(TReal48) == 6);

// Exact: every 6-byte real is a double.
double Real48ToDouble(TReal48 r);
// The nearest 6-byte real (ties to even). Zero, NaN and magnitudes below
// the smallest 6-byte real give zero; magnitudes above the largest (and
// infinities) give the largest, with the sign kept.
TReal48 DoubleToReal48(double d);

}  // namespace quill::lexpool
