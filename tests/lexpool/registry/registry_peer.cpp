// A second program of the suite for the registry tests: prints what it
// reads from the registry (and with "set", registers and unregisters first).
#include <cstdio>
#include <cstring>

#include "lexpool.h"

// A checksum of a bitmap's image, as this program sees it.
static unsigned long ImageSum(uint16_t h) {
  int w = 0, ht = 0;
  if (!lexpool_bitmap_info(h, &w, &ht)) return 0;
  const uint32_t* p = lexpool_bitmap_pixels(h);
  unsigned long sum = 0;
  for (int i = 0; i < w * ht; ++i) sum = sum * 31 + p[i];
  return sum;
}

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "set") == 0) {
    SETWND(2, 0x0202);
    SETWND(1, 0);
    SETDEFAULTDIR(2, "c:\\peer\\");
    return 0;
  }
  uint16_t b = GETBUTTONBITMAP(0);
  std::printf("%u %s %s %s %u %lu\n", unsigned{GETWND(1)}, GETFULLTOOLNAME(1), GETDEFAULTDIR(9), GETTOOLEXTENSION(0),
              unsigned{b}, ImageSum(b));
  return 0;
}
