/* The shared store of liblexpool.so for programs outside the suite.
 *
 * Every export of the library attaches to the store by itself on its first
 * call; these helpers let a program attach early (to learn why it cannot),
 * and put plain data in the store, where every program of the suite can read
 * it at the same address (objects handed over by address, such as the grid
 * headings given to SETGRIDHEADINGSPTR).
 *
 * The store is chosen by the environment variable QUILLARET_SUITE (default
 * "default"); set it before the first call. A program that forks shares its
 * parent's attachment; a program that must attach on its own is started with
 * exec (posix_spawn).
 *
 * An export that cannot attach has no way to report it: it writes the
 * reason to standard error and ends the program with exit code 70. A
 * program that wants to handle that case calls lexpool_attach() first. */
#ifndef LEXPOOL_STORE_H
#define LEXPOOL_STORE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A freed block of the store is never given out again before it has waited
 * this many milliseconds on the monotonic clock, however many blocks are
 * freed meanwhile: a text another program was handed stays readable that
 * long. */
#define LEXPOOL_STORE_FREE_DELAY_MS 2000

/* When the freed blocks still waiting pass this many bytes, a program that
 * is about to change the store waits (without the store's lock) until the
 * oldest have waited their time, rather than reuse a block early. */
#define LEXPOOL_STORE_FREE_BOUND (64u << 20)

/* Results of lexpool_attach. */
enum {
  LEXPOOL_STORE_OK = 0,
  LEXPOOL_STORE_ERR_FOLDER = 1,   /* the runtime folder is missing or not private */
  LEXPOOL_STORE_ERR_UNSAFE = 2,   /* the shared-memory object belongs to another user or is open to others */
  LEXPOOL_STORE_ERR_ADDRESS = 3,  /* the store's fixed address is taken in this process */
  LEXPOOL_STORE_ERR_LAYOUT = 4,   /* the object was made by another version of the library */
  LEXPOOL_STORE_ERR_SYSTEM = 5,   /* another system call failed */
  LEXPOOL_STORE_ERR_ELSEWHERE = 6, /* the store is held by programs with another runtime folder */
  LEXPOOL_STORE_ERR_FULL = 7       /* /dev/shm has no room for a new store */
};

/* Attaches this program to its suite's store, creating it with the defaults
 * when no program holds it. Returns LEXPOOL_STORE_OK (also when attached
 * already) or one of the numbers above; lexpool_attach_error then says why. */
int lexpool_attach(void);

/* The text of the last attach failure of this program, "" when none. The
 * text stays valid until the next failing attach. */
const char* lexpool_attach_error(void);

/* Detaches this program; the last program to detach discards the store.
 * Done at exit by itself; the next call of any export attaches again.
 * Call it while no other thread is inside the library; pointers into the
 * store must not be used after it. */
void lexpool_detach(void);

/* Allocates size bytes (suitably aligned for any type) in the store; they
 * are readable at the same address in every attached program. NULL when the
 * store is full or the program cannot attach. The memory is the caller's
 * until it gives it to lexpool_store_free; it is not zeroed. */
void* lexpool_store_alloc(size_t size);

/* Gives back a block of lexpool_store_alloc. The block is reclaimed only
 * after LEXPOOL_STORE_FREE_DELAY_MS, so a program still reading it is safe
 * for that long (see LEXPOOL_STORE_FREE_BOUND for a flood of frees). NULL,
 * pointers outside the store and blocks freed already are ignored. */
void lexpool_store_free(void* p);

/* 1 when p points into this program's store, else 0. */
int lexpool_in_store(const void* p);

#ifdef __cplusplus
}
#endif

#endif /* LEXPOOL_STORE_H */
