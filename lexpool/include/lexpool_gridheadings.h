/* The column headings of a program's grid, for the Controller's formula
 * dialog.
 *
 * A program that asks the Controller for a formula (command 259) first
 * builds this list in the store, where the Controller reads it at the same
 * address: the list, its array of items and every heading text are
 * allocated with lexpool_store_alloc (lexpool_store.h). It hands the list's
 * address to SETGRIDHEADINGSPTR and its number of rows to SETCURRENTENTRIES,
 * and keeps the list alive (and unchanged) until it has the answer
 * (WM_FORMULAENTERED) or asks again.
 *
 * The Controller trusts nothing in it: a list, array or heading outside the
 * store, a count above LEXPOOL_GRID_MAX_COLUMNS or a heading with no NUL
 * within the store is left out. */
#ifndef LEXPOOL_GRIDHEADINGS_H
#define LEXPOOL_GRIDHEADINGS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The most items a list may hold; a list that claims more is not read. */
#define LEXPOOL_GRID_MAX_COLUMNS 16380

/* A column offered whatever its Value. */
#define LEXPOOL_GRID_KIND_ALWAYS 4

/* One column of the grid. */
typedef struct TGridColumnInfo {
  const char* Heading; /* NUL-terminated, in the store; NULL: no heading (left out) */
  uint8_t Kind;        /* LEXPOOL_GRID_KIND_ALWAYS: offered whatever its Value */
  float Value;         /* the column is offered when 0.0 or more */
  int16_t Column;      /* the column's number, shown before its heading */
} TGridColumnInfo;

/* The list: Count items at Items, in the order they are offered. */
typedef struct TGridHeadings {
  uint32_t Count;
  TGridColumnInfo* Items;
} TGridHeadings;

#ifdef __cplusplus
}
#endif

#endif /* LEXPOOL_GRIDHEADINGS_H */
