// A second program of the suite for the settings tests: prints what it reads
// from the store (and with "set", changes values first).
#include <cstdio>
#include <cstring>

#include "lexpool.h"

int main(int argc, char** argv) {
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
