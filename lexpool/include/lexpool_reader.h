/* lexpool_reader.h: the text reader and the tag scanner of liblexpool.so
 * (included by lexpool.h).
 *
 * A program reads a text one buffer-ful at a time: FILEREADOK opens it and
 * reads the first buffer-ful, GOTABUFFERFUL the next ones, until
 * AtEndOfFile. Each buffer-ful is processed with the suite's text settings
 * before the program sees it (select between and within texts, section
 * cutting, line-start blanking, tag translation, tags to ignore); what is
 * removed becomes blanks, so buffer position p is file position
 * BufferfulPos + p. The bytes from buffer position NextPos - BufferfulPos on
 * are read again at the start of the next buffer-ful: every byte of the
 * file from the start position on is delivered (below NextPos - BufferfulPos
 * of its buffer-ful, or in the last buffer-ful) exactly once, and every
 * buffer-ful before the end moves on by at least one byte.
 *
 * Markers cut off by the end of a buffer-ful (its last 198 bytes at most)
 * are blanked there and read whole with the next one. A cut or wanted
 * section that starts in a buffer-ful and doesn't end in it ends the text
 * there and is read again from its start marker; one longer than a
 * buffer-ful is carried on (the next buffer-ful goes on inside it); one still
 * open at the end of the file runs to the end. A tag cut off by the end is
 * read again from its opener.
 *
 * The read buffer, TTextFileData, the open file, the tags-found table and
 * the other reading state belong to the calling program (its own memory,
 * not the shared store): programs of one suite read at the same time
 * without disturbing each other. The settings are taken from the store when
 * FILEREADOK opens a file and hold for that file.
 *
 * Files are DOS paths through the suite's DOS view, opened read-only.
 * Anything that is not a regular file, and a file over 2147483647 bytes,
 * gives 3050. While a text is open the reader holds an open-file-description
 * read lock on it (fcntl F_OFD_SETLK, F_RDLCK); a writer that holds a
 * conflicting lock gives 3050. Only writers that take such locks are seen:
 * Linux has no deny-write sharing.
 *
 * A file's NUL bytes are read as blanks, so the text of a buffer-ful is
 * never cut short by one.
 */
#ifndef LEXPOOL_READER_H
#define LEXPOOL_READER_H

#include <stdint.h>

#include "lexpool.h"

enum {
  LEXPOOL_READ_BUFFER_SIZE = 31745, /* indices 0..31744 */
  LEXPOOL_BIG_BUFFERFUL = 31743,
  LEXPOOL_SMALL_BUFFERFUL = 9998,
  LEXPOOL_TAGS_FOUND_ENTRIES = 2013,
  LEXPOOL_TAGS_RECORDED_MAX = 2011,
  LEXPOOL_TAG_END_MARK = 32767,
  LEXPOOL_ERR_FILE_NOT_FOUND = 3012,
  LEXPOOL_ERR_FILE_NOT_OPENED = 3050
};

#pragma pack(push, 1)

/* TTextFileData, the reading state. The two far pointers of the 16-bit
   record are native pointers here, so on Linux (64-bit) the record is 44
   bytes, packed, with these offsets: */
typedef struct TTextFileData {
  char* BufferStart;        /* 0: index 0 of the read buffer */
  char* BufferEnd;          /* 8: index 31744, its last byte */
  uint16_t JumpBack;        /* 16: bytes of this buffer-ful read again with the next */
  int32_t TotalJumpedBack;  /* 18: since FILEREADOK */
  int32_t FileSize;         /* 22 */
  int32_t BufferfulPos;     /* 26: file position of this buffer-ful's first byte */
  int32_t NextPos;          /* 30: file position of the next read */
  int32_t FailedOpens;      /* 34: files of this program that failed to open; never reset */
  uint16_t BytesRead;       /* 38 */
  uint16_t UsableLength;    /* 40: the processed text's length (to its first NUL) */
  uint8_t AtEndOfFile;      /* 42: read to the end (closed), or reading stopped */
  uint8_t LastReadOK;       /* 43 */
} TTextFileData;

/* One entry of the tags-found table, 4 bytes. */
typedef struct TTagBufferInfo {
  uint16_t TagIndex;    /* 0: index in the tag table (GETTAGCOLLECTIONWORD) */
  uint16_t TagPosition; /* 2: buffer index of the tag's opener + 1; 32767 after the last */
} TTagBufferInfo;

#pragma pack(pop)

LEXPOOL_STATIC_ASSERT(sizeof(TTextFileData) == 44, "TTextFileData");
LEXPOOL_STATIC_ASSERT(sizeof(TTagBufferInfo) == 4, "TTagBufferInfo");

/* Opens FileName (a DOS path) and reads its first buffer-ful: 31743 bytes
   when BigBuffer, else 9998; from StartPos when 0 < StartPos < the file's
   size. 0 = opened (also when select between texts rejected it, see
   GETTHISTEXTFILEWANTED, or the first read failed, see LastReadOK), 3050 =
   the file is there but can't be opened, 3012 = no such file (also a null
   or unusable name). A file this program had open is closed first. */
LEXPOOL_API uint16_t FILEREADOK(uint8_t BigBuffer, const char* FileName, int32_t StartPos);  /* 13 */
/* Reads and processes the next buffer-ful of Size - 2 bytes (31745 after a
   big buffer-ful, 10000 after a small one; at most 31743; nothing below 2).
   False when the read failed (also when no file is open). Every buffer-ful
   not at the end moves on by at least one byte. */
LEXPOOL_API uint8_t GOTABUFFERFUL(uint16_t Size);  /* 124 */
LEXPOOL_API void TEXTFILE_CLOSE(void);  /* 237 */
/* NextPos -= N (at most down to 0); TotalJumpedBack += the bytes moved. */
LEXPOOL_API void TEXTFILE_JUMP_BACK(uint16_t N);  /* 238 */
/* NextPos := Pos, clamped to 0..FileSize. */
LEXPOOL_API void TEXTFILE_JUMP_TO(int32_t Pos);  /* 239 */
/* The live reading state of this program. */
LEXPOOL_API TTextFileData* TEXTFILEDATA(void);  /* 236 */

/* The tags-found table of the last buffer-ful: entries 1 to
   min(N_TAGS_FOUND_IN_THIS_BUFFERFUL(), 2011); the entry after the last
   has TagPosition 32767; entry 0 is never written. */
LEXPOOL_API TTagBufferInfo* GETTAGBUFFERINFO(void);  /* 91 */
/* Wanted tags found in the last buffer-ful (stops rising at 65535). */
LEXPOOL_API uint16_t N_TAGS_FOUND_IN_THIS_BUFFERFUL(void);  /* 134 */

#endif /* LEXPOOL_READER_H */
