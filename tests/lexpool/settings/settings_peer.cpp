// A second program of the suite for the settings tests: prints what it reads
// from the store (and with "set", changes values first).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lexpool.h"

namespace {

// "hammer ID MS": for MS milliseconds sets a Word and a heap text of its own
// and reads both back, each time checking that what it reads is a value
// some hammer wrote whole. Prints the rounds and the bad reads.
int Hammer(int id, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  long rounds = 0, bad = 0;
  char text[32];
  while (std::chrono::steady_clock::now() < end) {
    ++rounds;
    SETTOKENLIMIT(static_cast<uint16_t>(id * 1000 + rounds % 1000));
    std::snprintf(text, sizeof text, "P%d-%ld", id, rounds);
    SETLASTFILENAME(text);
    unsigned word = GETTOKENLIMIT();
    if (word / 1000 < 1 || word / 1000 > 8) ++bad;
    const char* last = GETLASTFILENAME();
    int who = 0;
    long n = 0;
    char rest = 0;
    if (std::sscanf(last, "P%d-%ld%c", &who, &n, &rest) != 2 || who < 1 || who > 8 || n < 1) ++bad;
  }
  std::printf("rounds %ld bad %ld\n", rounds, bad);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3 && std::strcmp(argv[1], "hammer") == 0) return Hammer(std::atoi(argv[2]), std::atoi(argv[3]));
  if (argc > 1 && std::strcmp(argv[1], "set") == 0) {
    SETTOKENLIMIT(4321);
    SETTAGFILENAME("C:\\PEER.TAG");
    GETTEXTSETTINGS()->Language = 7;
  }
  const char* last = GETLASTFILENAME();
  std::printf("%u %s %p %p %u %p\n", unsigned{GETTOKENLIMIT()}, last, static_cast<const void*>(last),
              static_cast<void*>(GETTEXTSETTINGS()), unsigned{GETTEXTSETTINGS()->CodePage}, GETGRIDHEADINGSPTR());
  return 0;
}
