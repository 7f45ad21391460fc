#include "lexpool/reader/FindText.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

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

// How common a byte is in text and markup, higher for more common ones: a
// search tests the places where the needle's two least common bytes stand.
struct CommonnessTable {
  unsigned char of[256];
  constexpr CommonnessTable() : of() {
    constexpr char kLetters[] = "etaoinshrdlcumwfgypbvkjxqz";
    for (int c = 0; c < 256; ++c) {
      int r = 10;
      if (c > 32 && c < 127) r = 80;
      if (c >= 'A' && c <= 'Z') r = 100;
      if (c >= '0' && c <= '9') r = 120;
      // Markup and punctuation, more common than most letters, and often
      // next to one another.
      for (char m : {'<', '>', '/', '=', '"', '\r', '\n', '.', ','})
        if (c == m) r = 215;
      for (int i = 0; kLetters[i] != 0; ++i)
        if (kLetters[i] == c) r = 250 - 5 * i;
      if (c == ' ') r = 255;
      of[c] = static_cast<unsigned char>(r);
    }
  }
};
constexpr CommonnessTable kCommonness;
inline int Commonness(unsigned char c) { return kCommonness.of[c]; }

// The places of the needle's two least common bytes (different places).
void RarePair(const unsigned char* needle, std::size_t k, std::size_t& first, std::size_t& second) {
  first = 0;
  for (std::size_t i = 1; i < k; ++i)
    if (Commonness(needle[i]) < Commonness(needle[first])) first = i;
  second = first == 0 ? 1 : 0;
  for (std::size_t i = 0; i < k; ++i)
    if (i != first && (Commonness(needle[i]) < Commonness(needle[second]) ||
                       (Commonness(needle[i]) == Commonness(needle[second]) && needle[second] == needle[first] &&
                        needle[i] != needle[first])))
      second = i;
}

#if defined(__x86_64__)
// 64 places at a time are tried on the needle's two least common bytes;
// only those that pass both are compared in full (the masks are made only
// when one passes).
__attribute__((target("avx2"))) const unsigned char* FindAvx2(const unsigned char* hay, std::size_t n,
                                                              const unsigned char* needle, std::size_t k) {
  std::size_t a, b;
  RarePair(needle, k, a, b);
  const __m256i va = _mm256_set1_epi8(static_cast<char>(needle[a]));
  const __m256i vb = _mm256_set1_epi8(static_cast<char>(needle[b]));
  std::size_t i = 0;
  // The places i .. i + 63 whose needle lies wholly in hay.
  for (; i + k + 63 <= n; i += 64) {
    const unsigned char* pa = hay + i + a;
    const unsigned char* pb = hay + i + b;
    __m256i h[2];
    for (int q = 0; q < 2; ++q)
      h[q] = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pa + 32 * q)), va),
                              _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pb + 32 * q)), vb));
    const __m256i any = _mm256_or_si256(h[0], h[1]);
    if (_mm256_testz_si256(any, any)) [[likely]]
      continue;
    for (int q = 0; q < 2; ++q)
      for (uint32_t m = static_cast<uint32_t>(_mm256_movemask_epi8(h[q])); m != 0; m &= m - 1) {
        const std::size_t at = i + 32 * static_cast<std::size_t>(q) + static_cast<std::size_t>(__builtin_ctz(m));
        if (std::memcmp(hay + at, needle, k) == 0) return hay + at;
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
