/* Windows and messages of the Quillaret Tools suite, for analysis programs.
 *
 * A program registers its main window and gets a 16-bit handle, unique in
 * the suite (the suite is named by the environment variable QUILLARET_SUITE).
 * Messages for its windows make quill_user_fd() readable; the program then
 * calls quill_user_receive() until it answers 0, and answers every message
 * whose `sent` flag is set with quill_user_reply(). A window registered with
 * a handler has its messages handled by quill_user_dispatch() instead, and
 * also while the program itself waits in quill_user_send(), so that two
 * programs sending to each other go on. All calls belong to one thread.
 *
 * A program that leaves SIGINT, SIGTERM and SIGHUP at their default when it
 * registers its first window gives up its windows when one of them ends it:
 * the library's handler removes the windows' endpoints and the signal then
 * ends the program as before. A program with handlers of its own keeps them
 * and gives up its windows itself (quill_user_unregister) as it ends.
 *
 * Link with -lquill_user.
 */
#ifndef QUILL_USER_H
#define QUILL_USER_H

#include <stdint.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint16_t quill_hwnd;

#define QUILL_WM_USER 0x0400u
#define WM_RESTORECONTROLLER (QUILL_WM_USER + 0u)   /* 1024: restore the Controller */
#define WM_TOOLCOMMAND (QUILL_WM_USER + 1u)         /* 1025: wParam a command code */
#define WM_FORMULAENTERED (QUILL_WM_USER + 259u)    /* 1283: wParam 1, lParam 0 */

/* lParam of WM_TOOLCOMMAND: the sender's window in the low word, its tool
 * id in the high word. */
static inline uint32_t quill_tool_lparam(quill_hwnd sender_wnd, uint8_t tool_id) {
  return ((uint32_t)tool_id << 16) | (uint32_t)sender_wnd;
}
static inline quill_hwnd quill_lparam_sender_wnd(uint32_t lparam) { return (quill_hwnd)(lparam & 0xFFFFu); }
static inline uint8_t quill_lparam_tool_id(uint32_t lparam) { return (uint8_t)((lparam >> 16) & 0xFFu); }

typedef struct quill_message {
  quill_hwnd hwnd;    /* the window it is for */
  uint16_t msg;
  uint16_t wparam;
  uint32_t lparam;
  quill_hwnd sender;  /* the sender's window, 0 when it named none */
  pid_t pid;          /* the sender's process */
  int sent;           /* non-zero: the sender waits for quill_user_reply */
  uint32_t serial;    /* for quill_user_reply */
} quill_message;

/* Results of quill_user_send. */
#define QUILL_SEND_ANSWERED 0
#define QUILL_SEND_TIMED_OUT 1
#define QUILL_SEND_GONE 2 /* no such window, or its owner went */

/* A window's handler, called by quill_user_dispatch; its result answers a
 * sent message. */
typedef int32_t (*quill_handler)(const quill_message* message, void* context);

/* Registers a window; its handle, or 0 on failure. `handler` may be NULL:
 * the window's messages then come from quill_user_receive. */
quill_hwnd quill_user_register(quill_handler handler, void* context);
/* Frees a window of this program; 0 when it was not one. */
int quill_user_unregister(quill_hwnd hwnd);
/* Non-zero while the window's owner lives and has the window. */
int quill_user_is_window(quill_hwnd hwnd);

/* Posts a message (from `from`, 0 for the program's first window);
 * non-zero when it was delivered. */
int quill_user_post(quill_hwnd from, quill_hwnd hwnd, uint16_t msg, uint16_t wparam, uint32_t lparam);
/* Sends a message and waits at most timeout_ms for its answer, written to
 * *result when not NULL; QUILL_SEND_ANSWERED, _TIMED_OUT or _GONE. */
int quill_user_send(quill_hwnd from, quill_hwnd hwnd, uint16_t msg, uint16_t wparam, uint32_t lparam,
                    int timeout_ms, int32_t* result);

/* A descriptor that is readable while messages wait; -1 on failure. */
int quill_user_fd(void);
/* Reads one waiting message into *message without handling it: 1 when one
 * was read, 0 when none waits. */
int quill_user_receive(quill_message* message);
/* Answers a sent message; non-zero when the answer was delivered. */
int quill_user_reply(const quill_message* message, int32_t result);
/* Handles the waiting messages with their windows' handlers; their number. */
int quill_user_dispatch(void);

/* Requests to the window's owner. */
int quill_user_bring_to_top(quill_hwnd hwnd);
int quill_user_restore(quill_hwnd hwnd);
int quill_user_move(quill_hwnd hwnd, int left, int top, int width, int height, int repaint);
int quill_user_is_iconic(quill_hwnd hwnd);

#ifdef __cplusplus
}
#endif

#endif /* QUILL_USER_H */
