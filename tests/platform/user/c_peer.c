/* A plain C program on libquill_user.so, for the tests of its interface.
 *
 *   user_c_peer LOG handler|receive
 *
 * Registers a window (with a handler, or reading messages itself), writes
 * its handle to LOG.ready and logs every message to LOG. A sent message is
 * answered with wparam + 1; msg 1 ends the program; msg 100 posts
 * WM_TOOLCOMMAND with code wparam to window lparam, as tool 5.
 */
#include <poll.h>
#include <stdio.h>
#include <string.h>

#include "quill_user.h"

static FILE* log_file;
static quill_hwnd own;
static int quit;

static int32_t handle(const quill_message* m, void* context) {
  (void)context;
  fprintf(log_file, "msg %u %u %u %u %s\n", m->msg, m->wparam, (unsigned)m->lparam, m->sender,
          m->sent ? "sent" : "posted");
  fflush(log_file);
  if (m->msg == 1) quit = 1;
  if (m->msg == 100) quill_user_post(0, quill_lparam_sender_wnd(m->lparam), WM_TOOLCOMMAND, m->wparam,
                                     quill_tool_lparam(own, 5));
  return m->wparam + 1;
}

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  int receive = strcmp(argv[2], "receive") == 0;
  log_file = fopen(argv[1], "a");
  if (!log_file) return 2;
  own = quill_user_register(receive ? NULL : handle, NULL);
  if (own == 0) return 3;
  char ready[4096], tmp[4100];
  snprintf(ready, sizeof ready, "%s.ready", argv[1]);
  snprintf(tmp, sizeof tmp, "%s.tmp", ready);
  FILE* f = fopen(tmp, "w");
  fprintf(f, "%u\n", own);
  fclose(f);
  rename(tmp, ready);
  while (!quit) {
    struct pollfd p = {quill_user_fd(), POLLIN, 0};
    poll(&p, 1, 1000);
    if (!receive) {
      quill_user_dispatch();
      continue;
    }
    quill_message m;
    while (quill_user_receive(&m)) {
      int32_t answer = handle(&m, NULL);
      if (m.sent) quill_user_reply(&m, answer);
    }
  }
  quill_user_unregister(own);
  return 0;
}
