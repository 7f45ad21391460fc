// A second program of the suite for the reader tests: chooses text N of the
// text collection, reads it through the reader with the suite's settings,
// and prints the result of FILEREADOK, whether the text was wanted, the
// number of buffer-fuls and then the delivered text.
//   reader_peer N big|small
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lexpool.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const char* name = GETTEXTCOLLFULLFILENAME(static_cast<int16_t>(std::atoi(argv[1])));
  if (name == nullptr) return 3;
  const bool big = std::strcmp(argv[2], "big") == 0;
  unsigned rc = FILEREADOK(big, name, 0);
  std::string delivered;
  int bufferfuls = 0;
  const TTextFileData* d = TEXTFILEDATA();
  while (rc == 0 && d->LastReadOK) {
    ++bufferfuls;
    std::size_t len = d->AtEndOfFile ? d->BytesRead : static_cast<std::size_t>(d->NextPos - d->BufferfulPos);
    delivered.append(d->BufferStart, len);
    if (d->AtEndOfFile) break;
    GOTABUFFERFUL(big ? 31745 : 10000);
  }
  std::printf("%u %u %d\n", rc, unsigned{GETTHISTEXTFILEWANTED()}, bufferfuls);
  std::fwrite(delivered.data(), 1, delivered.size(), stdout);
  return 0;
}
