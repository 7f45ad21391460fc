// A second program of the suite for the registry tests: prints what it
// reads from the registry (and with "set", registers and unregisters first).
#include <cstdio>
#include <cstring>

#include "ImageSum.h"
#include "lexpool.h"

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
