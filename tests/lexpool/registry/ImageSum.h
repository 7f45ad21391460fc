// A checksum of a bitmap's image, as the calling program sees it: the
// registry test and its peer compare the same sum.
#pragma once

#include <cstdint>

#include "lexpool.h"

inline unsigned long ImageSum(uint16_t h) {
  int w = 0, ht = 0;
  if (!lexpool_bitmap_info(h, &w, &ht)) return 0;
  const uint32_t* p = lexpool_bitmap_pixels(h);
  unsigned long sum = 0;
  for (int i = 0; i < w * ht; ++i) sum = sum * 31 + p[i];
  return sum;
}
