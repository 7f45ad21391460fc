// A second program of the suite for the collection tests.
//   list              prints every text: number, full name, size, words,
//                     and the addresses of its live record and short name
//   words N W         writes W into FileWords of text N's live record
//   fullname N        asks for text N's full name and prints it
//   add DIR NAME SIZE adds a directory and a text
//   num DIR NAME SIZE prints the directory's number and the text's number
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lexpool.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const char* what = argv[1];
  if (std::strcmp(what, "list") == 0) {
    std::printf("texts %d dirs %d bytes %d\n", GETTEXTCOLLCOUNT(), GETTEXTDIRCOUNT(), GETTOTALBYTES());
    for (int16_t n = 1; n <= GETTEXTCOLLCOUNT(); ++n) {
      const char* full = GETTEXTCOLLFULLFILENAME(n);
      std::printf("%d %s %d %d %p %p\n", n, full ? full : "(nil)", GETTEXTCOLLFILESIZE(n), GETTEXTCOLLFILEWORDS(n),
                  static_cast<void*>(GETTEXTCOLLFILEDETAILS(n)), static_cast<void*>(GETTEXTCOLLSHORTFILENAME(n)));
    }
  } else if (std::strcmp(what, "words") == 0 && argc == 4) {
    TFileDetails* d = GETTEXTCOLLFILEDETAILS(static_cast<int16_t>(std::atoi(argv[2])));
    if (!d) return 3;
    d->FileWords = std::atoi(argv[3]);
  } else if (std::strcmp(what, "fullname") == 0 && argc == 3) {
    const char* full = GETTEXTCOLLFULLFILENAME(static_cast<int16_t>(std::atoi(argv[2])));
    std::printf("%s\n", full ? full : "(nil)");
  } else if (std::strcmp(what, "add") == 0 && argc == 5) {
    ADDTOTEXTDIRCOLLECTION(argv[2]);
    TFileDetails d{};
    d.FileSize = std::atoi(argv[4]);
    d.DirNum = static_cast<uint16_t>(GETTEXTDIRNUM(argv[2]));
    d.ShortName = argv[3];
    if (!ADDTOTEXTNAMECOLLECTION(&d)) return 4;
  } else if (std::strcmp(what, "num") == 0 && argc == 5) {
    TFileDetails d{};
    d.FileSize = std::atoi(argv[4]);
    d.DirNum = static_cast<uint16_t>(GETTEXTDIRNUM(argv[2]));
    d.ShortName = argv[3];
    std::printf("%d %d\n", GETTEXTDIRNUM(argv[2]), GETTEXTCOLLNUM(&d));
  } else {
    return 2;
  }
  return 0;
}
