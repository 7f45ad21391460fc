// A second program of the suite for the list tests.
//   check WORD  prints: ISINSTOPWORDS(0, WORD) GETSTOPWANTED(0) ARETAGSWANTED
//               and the address and text of tag list entry 0
//   load NAME   names NAME as stop list 2's file and prints N_STOPWORDS(2)
#include <cstdio>
#include <cstring>

#include "lexpool.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "check") == 0) {
    const char* tag = GETTAGCOLLECTIONWORD(0);
    std::printf("%u %u %u %p %s\n", unsigned{ISINSTOPWORDS(0, argv[2])}, unsigned{GETSTOPWANTED(0)},
                unsigned{ARETAGSWANTED()}, static_cast<const void*>(tag), tag ? tag : "(nil)");
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "load") == 0) {
    SETSTOPFILENAME(2, argv[2]);
    std::printf("%d\n", int{N_STOPWORDS(2)});
    return 0;
  }
  return 2;
}
