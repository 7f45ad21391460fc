/*
 * Converts between the 6-byte real and double by splitting a number into sign, biased exponent and
 * 39-bit mantissa. Pack is the one place that lays out the bytes, lowest mantissa byte first.
 */
#include "lexpool/records/Real48.h"

#include <cmath>

namespace quill::lexpool {

namespace {
constexpr uint64_t kMantissaOne = uint64_t{1} << 39;
constexpr uint64_t kMantissaMask = kMantissaOne - 1;

// The mantissa must be below 2^39: its top seven bits share byte 5 with the sign.
TReal48 Pack(bool negative, unsigned exponent, uint64_t mantissa) {
  TReal48 r{};
  r.Bytes[0] = static_cast<uint8_t>(exponent);
  for (int i = 1; i <= 5; ++i) r.Bytes[i] = static_cast<uint8_t>(mantissa >> (8 * (i - 1)));
  r.Bytes[5] = static_cast<uint8_t>((r.Bytes[5] & 0x7f) | (negative ? 0x80 : 0));
  return r;
}
}  // namespace

double Real48ToDouble(TReal48 r) {
  if (r.Bytes[0] == 0) return 0.0;
  uint64_t mantissa = 0;
  for (int i = 5; i >= 1; --i) mantissa = (mantissa << 8) | r.Bytes[i];
  mantissa &= kMantissaMask;
  // The mantissa counts in units of 2^-39, hence the extra 39. For 1.0, byte 0 is 129 and the
  // mantissa 0: 2^39 x 2^-39.
  double v = std::ldexp(static_cast<double>(kMantissaOne | mantissa), int{r.Bytes[0]} - 129 - 39);
  return (r.Bytes[5] & 0x80) ? -v : v;
}

TReal48 DoubleToReal48(double d) {
  bool negative = std::signbit(d);
  double a = std::fabs(d);
  if (!(a > 0.0)) return TReal48{};  // zero and NaN
  if (std::isinf(a)) return Pack(negative, 255, kMantissaMask);
  int exp = 0;
  double m = std::frexp(a, &exp);  // a = m x 2^exp, m in [0.5, 1)
  // frexp gives 1.0 as 0.5 x 2^1, so the exponent becomes 129.
  int exponent = exp + 128;
  // m x 2^40 is exact; what lies above 2^39 is the mantissa with its fraction.
  double fraction = std::ldexp(m, 40) - static_cast<double>(kMantissaOne);
  uint64_t mantissa = static_cast<uint64_t>(std::nearbyint(fraction));
  // Rounding up filled all 39 bits: the value is the next power of two, which may push the
  // exponent past 255.
  if (mantissa == kMantissaOne) {
    mantissa = 0;
    ++exponent;
  }
  if (exponent < 1) return TReal48{};
  if (exponent > 255) return Pack(negative, 255, kMantissaMask);
  return Pack(negative, static_cast<unsigned>(exponent), mantissa);
}

}  // namespace quill::lexpool
