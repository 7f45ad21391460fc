/* A program outside the suite, in plain C over lexpool_store.h: attaches to
 * the suite named by QUILLARET_SUITE and runs the command of its arguments.
 *   attach        prints attach=<code> <error>
 *   read ADDR     prints the text at the store address ADDR (hex) */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "lexpool_store.h"

int main(int argc, char** argv) {
  int code = lexpool_attach();
  if (argc >= 2 && strcmp(argv[1], "attach") == 0) {
    printf("attach=%d %s\n", code, lexpool_attach_error());
    return 0;
  }
  if (argc >= 3 && strcmp(argv[1], "read") == 0) {
    const char* p = (const char*)(size_t)strtoull(argv[2], NULL, 16);
    if (code != LEXPOOL_STORE_OK || !lexpool_in_store(p)) {
      printf("not-in-store %s\n", lexpool_attach_error());
      return 1;
    }
    printf("text=%s\n", p);
    return 0;
  }
  return 2;
}
