/* lexpool_lists.h: the list files of liblexpool.so (included by lexpool.h).
 *
 * Five word lists for the whole suite, read from plain-text list files: the
 * stop lists 0 (Tallyrex), 1 (Linescan) and 2 (Salienta), the tag list and
 * the tag-translate list. Their file names are the settings GETSTOPFILENAME,
 * GETTAGFILENAME and GETTAGTRANSLATEFILENAME (naming a file loads nothing).
 * Entries are texts of 1 to 50 bytes in the stored form of marker notation
 * (wildcards 25 "*", 23 "?", 24 "#"; real CR LF and TAB), distinct.
 *
 * A list file is read line by line; a line ends at CR LF, LF or a lone CR
 * (no CR of the file is ever part of an entry). Of a line the first 300
 * bytes count. Stop list files: empty lines and lines starting with "[" are
 * skipped; a blank or a comma separates entries. Tag and tag-translate
 * files: empty lines are skipped; a comma separates entries (blanks belong
 * to them). Entries are cut to 50 bytes, then converted from display form;
 * empty entries and duplicates are skipped, entries after the 16368th are
 * ignored.
 *
 * Failure numbers (the texts belong to the calling programs):
 *   3006 stop list: no usable file name (absent, or its first byte below
 *        "A"), or the file can't be opened or read
 *   3007 tag or tag-translate list: no usable file name, the file can't be
 *        opened or read, or it holds 1006 or more entries
 *   3093 stop list file holds no entry
 *   3097 tag or tag-translate file holds no entry
 * A load that fails leaves its list empty (and, for the tag list, the tag
 * table empty), exactly as a file without entries does, so a failed list
 * never reads as wanted. 3006 and 3007 are also answered when the store is
 * too full to take the list.
 *
 * Texts answered as char* belong to the library; they stay valid while the
 * list stays in place (a replaced list is freed late).
 */
#ifndef LEXPOOL_LISTS_H
#define LEXPOOL_LISTS_H

#include <stdint.h>

#include "lexpool.h"

/* Loads stop list List (0..2) from its file: the entry count, 3006 or 3093;
   0 for another List. The list's switch stays as it is. */
LEXPOOL_API int16_t N_STOPWORDS(uint8_t List);  /* 131 */
/* Loads the tag list and sorts it into the tag table: min(count, 1006),
   3007 or 3097 (the tag table then empty). */
LEXPOOL_API int16_t N_TAGWORDS(void);  /* 133 */
/* Loads the tag-translate list (file order); its entry 0's first character
   becomes the lead character of tag translation: min(count, 1006), 3007 or
   3097. */
LEXPOOL_API int16_t N_TAGTRANSLATEWORDS(void);  /* 132 */

/* A switch reads True only while it is on and its list has entries. */
LEXPOOL_API uint8_t GETSTOPWANTED(uint8_t List);  /* 90 */
/* Switch := Value and the list has entries; nothing for a List over 2. */
LEXPOOL_API void SETSTOPWANTED(uint8_t List, uint8_t Value);  /* 217 */
LEXPOOL_API uint8_t ARETAGSWANTED(void);  /* 5 */
/* True with a loaded tag list: on, and the tag table rebuilt. Otherwise the
   tag list is dropped, the switch off and the tag table empty. */
LEXPOOL_API void SETTAGWANTED(uint8_t Value);  /* 221 */
LEXPOOL_API uint8_t ARETAGTRANSLATIONSWANTED(void);  /* 4 */
/* True with a loaded tag-translate list: on. Otherwise the list is dropped
   and the switch off. */
LEXPOOL_API void SETTAGTRANSLATEWANTED(uint8_t Value);  /* 220 */

/* Whether the text equals an entry (whole entry, byte for byte, stored
   form); False when the list is not loaded, the text is null or List is
   over 2. */
LEXPOOL_API uint8_t ISINSTOPWORDS(uint8_t List, const char* Word);  /* 128 */
LEXPOOL_API uint8_t ISINTAGWORDS(const char* S);  /* 130 */
LEXPOOL_API uint8_t ISINTAGTRANSLATEWORDS(const char* S);  /* 129 */

/* Entry Index (0-based) of the tag list, in sorted order once the tag table
   was built; null when absent or out of range. */
LEXPOOL_API char* GETTAGCOLLECTIONWORD(int16_t Index);  /* 92 */
/* Entry Index of the tag-translate list, in file order; null as above. */
LEXPOOL_API char* GETTAGTRANSLATECOLLECTIONWORD(int16_t Index);  /* 94 */
/* Adds the six markers of the text settings that are not made of control
   codes alone to the tag list (created when absent), then rebuilds the tag
   table. */
LEXPOOL_API void CHECKADDITIONSTOTAGCOLL(void);  /* 6 */

#endif /* LEXPOOL_LISTS_H */
