/* lexpool_collection.h: the text collection of liblexpool.so (included by
 * lexpool.h): the texts the user chose and their directories, one
 * collection for the whole suite.
 *
 * Entry N and directory N are 1-based. Both collections hold at most 16368
 * entries; both are absent until INITTEXTCOLLECTIONS. Names are compared
 * ignoring the case of the letters a to z only; other bytes compare by
 * their unsigned code.
 *
 * TFileDetails keeps the field order of the 16-bit record, but ShortName is
 * a native pointer, so on Linux (64-bit) the record is 18 bytes, packed:
 *   offset  0  FileSize   int32_t  size of the file in bytes
 *   offset  4  FileWords  int32_t  words counted by an analysis program (0 when chosen)
 *   offset  8  DirNum     uint16_t 1-based number of the text's directory
 *   offset 10  ShortName  char*    NUL-terminated file name without directory
 *
 * GETTEXTCOLLFILEDETAILS hands out the live record of an entry inside the
 * store: a program may write FileWords there, and every program sees it.
 * The other fields are for reading: the library keeps its own copies of the
 * size, the directory number and the name, answers and looks up from those,
 * and puts them back into the live record each time it hands it out. The
 * library frees only its own copy of the name.
 */
#ifndef LEXPOOL_COLLECTION_H
#define LEXPOOL_COLLECTION_H

#include "lexpool.h"

#pragma pack(push, 1)

/* One chosen text, 18 bytes on Linux (layout above). */
typedef struct TFileDetails {
  int32_t FileSize;  /* 0 */
  int32_t FileWords; /* 4 */
  uint16_t DirNum;   /* 8 */
  char* ShortName;   /* 10 */
} TFileDetails;

#pragma pack(pop)

LEXPOOL_STATIC_ASSERT(sizeof(TFileDetails) == 18, "TFileDetails size");
LEXPOOL_STATIC_ASSERT(offsetof(TFileDetails, FileSize) == 0, "TFileDetails.FileSize");
LEXPOOL_STATIC_ASSERT(offsetof(TFileDetails, FileWords) == 4, "TFileDetails.FileWords");
LEXPOOL_STATIC_ASSERT(offsetof(TFileDetails, DirNum) == 8, "TFileDetails.DirNum");
LEXPOOL_STATIC_ASSERT(offsetof(TFileDetails, ShortName) == 10, "TFileDetails.ShortName");

/* Most entries per collection. */
#define LEXPOOL_MAX_TEXTS 16368
/* Longest full name GETTEXTCOLLFULLFILENAME answers (characters). */
#define LEXPOOL_MAX_FULL_NAME 150

/* CLEARTEXTCOLLECTIONS, then both collections present and empty. */
LEXPOOL_API void INITTEXTCOLLECTIONS(void);  /* 125 */
/* Releases both collections with their entries (they become absent) and
   sets total bytes (GETTOTALBYTES) to 0. */
LEXPOOL_API void CLEARTEXTCOLLECTIONS(void);  /* 7 */

/* Appends a copy of *Details (the library copies the name; the caller keeps
   and frees its own) and adds FileSize to total bytes. False, nothing
   added, when the collection is absent or full, Details is null, DirNum
   names no directory of the directory collection, or ShortName is null,
   empty, ".", "..", or holds "\", "/" or ":". There is no duplicate test
   (ask ALREADYINTEXTNAMECOLLECTION first). Total bytes is summed in 64 bits
   and answered by GETTOTALBYTES saturated to 2147483647 (and -2147483648);
   a value given to SETTOTALBYTES is where the next addition goes on from. */
LEXPOOL_API uint8_t ADDTOTEXTNAMECOLLECTION(const TFileDetails* Details);  /* 2 */
/* The number of the first entry with Details's FileSize, DirNum and
   ShortName (ignoring case); FileWords takes no part. -1 when there is
   none, when ShortName is null or empty, or the collection is absent. */
LEXPOOL_API int16_t GETTEXTCOLLNUM(const TFileDetails* Details);  /* 101 */
/* GETTEXTCOLLNUM(Details) > 0. */
LEXPOOL_API uint8_t ALREADYINTEXTNAMECOLLECTION(const TFileDetails* Details);  /* 3 */
/* Number of entries; 0 when absent. */
LEXPOOL_API int16_t GETTEXTCOLLCOUNT(void);  /* 96 */
/* The live record of entry N (valid until the collections are cleared);
   null when N is out of range or the collection is absent. */
LEXPOOL_API TFileDetails* GETTEXTCOLLFILEDETAILS(int16_t N);  /* 97 */
/* FileSize of entry N as added; -1 when out of range or absent. */
LEXPOOL_API int32_t GETTEXTCOLLFILESIZE(int16_t N);  /* 98 */
/* FileWords of entry N's live record; -1 when out of range or absent. */
LEXPOOL_API int32_t GETTEXTCOLLFILEWORDS(int16_t N);  /* 99 */
/* The library's copy of entry N's short name (valid until the collections
   are cleared); null when out of range or absent. */
LEXPOOL_API char* GETTEXTCOLLSHORTFILENAME(int16_t N);  /* 102 */
/* Directory N's name followed by entry N's short name, in a 151-byte buffer
   of the calling program (no other program's call changes it; this
   program's next call reuses it). Null when N is out of range, the
   collection is absent, the entry's directory is missing, or the whole name
   does not fit in 150 characters: a long name is never cut, since a cut
   name would name another file. */
LEXPOOL_API char* GETTEXTCOLLFULLFILENAME(int16_t N);  /* 100 */

/* Appends a copy of Dir (as given; callers pass it with its trailing "\")
   unless Dir is null or empty, the directory collection is absent or full,
   or it holds Dir already, ignoring case. */
LEXPOOL_API void ADDTOTEXTDIRCOLLECTION(const char* Dir);  /* 1 */
/* The number of the directory equal to Dir ignoring case; -1 when there is
   none, Dir is null or empty, or the collection is absent. */
LEXPOOL_API int16_t GETTEXTDIRNUM(const char* Dir);  /* 105 */
/* Number of directories; 0 when absent. */
LEXPOOL_API int16_t GETTEXTDIRCOUNT(void);  /* 103 */
/* The library's copy of directory N as it was added (valid until the
   collections are cleared); null when out of range or absent. */
LEXPOOL_API char* GETTEXTDIRNAME(int16_t N);  /* 104 */

#endif /* LEXPOOL_COLLECTION_H */
