#include "lexpool/reader/FindText.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quill::lexpool {

const unsigned char* FindBytesPortable(const unsigned char* hay, std::size_t n, const unsigned char* needle,
                                       std::size_t k) {
  if (k == 0 || k > n) return nullptr;
  if (k == 1) return static_cast<const unsigned char*>(std::memchr(hay, needle[0], n));
  return static_cast<const unsigned char*>(::memmem(hay, n, needle, k));
}

namespace {

#if defined(__x86_64__)
// 32 places at a time are tried on the needle's first, middle and last
// byte; only those that pass all three are compared in full.
__attribute__((target("avx2"))) const unsigned char* FindAvx2(const unsigned char* hay, std::size_t n,
                                                              const unsigned char* needle, std::size_t k) {
  const std::size_t mid = k / 2, last = k - 1;
  const __m256i first_b = _mm256_set1_epi8(static_cast<char>(needle[0]));
  const __m256i mid_b = _mm256_set1_epi8(static_cast<char>(needle[mid]));
  const __m256i last_b = _mm256_set1_epi8(static_cast<char>(needle[last]));
  std::size_t i = 0;
  // The loads reach hay[i + 31 + last].
  for (; i + last + 32 <= n; i += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + i + mid));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + i + last));
    const __m256i hit =
        _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi8(a, first_b), _mm256_cmpeq_epi8(b, mid_b)),
                         _mm256_cmpeq_epi8(c, last_b));
    for (uint32_t m = static_cast<uint32_t>(_mm256_movemask_epi8(hit)); m != 0; m &= m - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(m));
      if (std::memcmp(hay + at + 1, needle + 1, k - 2) == 0) return hay + at;
    }
  }
  return FindBytesPortable(hay + i, n - i, needle, k);
}
#endif

}  // namespace

const unsigned char* FindBytes(const unsigned char* hay, std::size_t n, const unsigned char* needle, std::size_t k) {
  if (k < 2 || k > n) return FindBytesPortable(hay, n, needle, k);
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return FindAvx2(hay, n, needle, k);
#endif
  return FindBytesPortable(hay, n, needle, k);
}

}  // namespace quill::lexpool
