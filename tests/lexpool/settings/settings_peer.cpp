// A second program of the suite for the settings tests: prints what it reads
// from the store (and with "set", changes values first).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lexpool.h"

namespace {

// What the hammers write, each recognisable whole: a Word whose low byte
// is its high byte XOR 0xA5 (two writes mixed never pass), and a heap text
// "P<id>-<round>-<filler>#<checksum>" whose filler length varies with the
// round and whose checksum covers every byte before the "#".
uint16_t HammerWord(int id, long round) {
  unsigned high = static_cast<unsigned>(id) << 4 | static_cast<unsigned>(round & 15);
  return static_cast<uint16_t>(high << 8 | (high ^ 0xa5u));
}

bool WholeWord(unsigned word) {
  unsigned high = word >> 8;
  return (word & 0xffu) == (high ^ 0xa5u) && high >> 4 >= 1 && high >> 4 <= 8;
}

uint32_t Checksum(const char* s, std::size_t n) {
  uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(s[i])) * 16777619u;
  return h;
}

void HammerText(char* out, std::size_t size, int id, long round) {
  int len = std::snprintf(out, size, "P%d-%ld-", id, round);
  int filler = static_cast<int>(round % 37);
  for (int i = 0; i < filler && len + 12 < static_cast<int>(size); ++i) out[len++] = static_cast<char>('A' + (round + i) % 26);
  std::snprintf(out + len, size - static_cast<std::size_t>(len), "#%08X", Checksum(out, static_cast<std::size_t>(len)));
}

bool WholeText(const char* s) {
  const char* hash = s ? std::strchr(s, '#') : nullptr;
  int who = 0;
  long n = 0;
  if (!hash || std::sscanf(s, "P%d-%ld-", &who, &n) != 2 || who < 1 || who > 8 || n < 1) return false;
  char expect[80];
  HammerText(expect, sizeof expect, who, n);
  return std::strcmp(s, expect) == 0;
}

// "hammer ID MS": for MS milliseconds sets a Word and a heap text of its own
// and reads both back, each time checking that what it reads is a value
// some hammer wrote whole. Prints the rounds and the bad reads.
int Hammer(int id, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  long rounds = 0, bad = 0;
  char text[80];
  while (std::chrono::steady_clock::now() < end) {
    ++rounds;
    SETTOKENLIMIT(HammerWord(id, rounds));
    HammerText(text, sizeof text, id, rounds);
    SETLASTFILENAME(text);
    if (!WholeWord(GETTOKENLIMIT())) ++bad;
    if (!WholeText(GETLASTFILENAME())) ++bad;
  }
  std::printf("rounds %ld bad %ld\n", rounds, bad);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3 && std::strcmp(argv[1], "hammer") == 0) return Hammer(std::atoi(argv[2]), std::atoi(argv[3]));
  if (argc > 1 && std::strcmp(argv[1], "whole") == 0) {
    std::printf("word %d text %d\n", WholeWord(GETTOKENLIMIT()) ? 1 : 0, WholeText(GETLASTFILENAME()) ? 1 : 0);
    return 0;
  }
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
