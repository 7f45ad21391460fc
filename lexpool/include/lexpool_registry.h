/* The tool registry of liblexpool.so: the programs' windows, paths, data
 * directories and extensions, what the program in front reports about its
 * data, and the library's bitmaps.
 *
 * A tool number (TToolNumber) is 0..10: 0 Tallyrex, 1 Linescan, 2 Salienta,
 * 3 the Controller, 4 Cleavon, 5 Recaster, 6 the "Where am I?" window,
 * 7 Relabeller, 8 not used, 9 Glancer, 10 the file manager. A tool number
 * above 10 or a bitmap index outside its table is refused: SET does
 * nothing, GET answers 0, " " or "" as noted.
 *
 * Window handles are the suite's 16-bit window handles; the library only
 * stores the numbers.
 *
 * Bitmap handles are small non-zero numbers, the same in every program;
 * lexpool_bitmap_info and lexpool_bitmap_pixels turn one into an image. The
 * bitmaps belong to the library: CLEARUPHEAP sets every slot to 0. */
#ifndef LEXPOOL_REGISTRY_H
#define LEXPOOL_REGISTRY_H

#include "lexpool.h"

/* Main windows: 0 while the program does not run. */
LEXPOOL_API void SETWND(uint8_t Tool, uint16_t Wnd);  /* 231 */
LEXPOOL_API uint16_t GETWND(uint8_t Tool);  /* 117 */

/* Full program paths: heap texts, fallback " ". SET(Tool, null) makes the
   path absent. */
LEXPOOL_API void SETFULLTOOLNAME(uint8_t Tool, const char* Path);  /* 174 */
LEXPOOL_API char* GETFULLTOOLNAME(uint8_t Tool);  /* 48 */

/* Default data directories: heap texts, fallback " ". SET: null or ""
   makes it absent; the copy is upper-cased ("a" to "z" only) and loses one
   trailing "\". Tool 9 is the folder of the Controller's defaults file. */
LEXPOOL_API void SETDEFAULTDIR(uint8_t Tool, const char* Dir);  /* 160 */
LEXPOOL_API char* GETDEFAULTDIR(uint8_t Tool);  /* 34 */

/* Data file extensions: fixed texts of capacity 4 (5 bytes), answered as
   live pointers ("" for a refused tool). Defaults: 0 ".LST", 1 ".CNC",
   2 ".KWS", 3 ".QLT", 4 ".CLV", 5 ".RCS", 6 "", 7 ".RLB", 8 "", 9 ".GLN",
   10 ".FMG"; keywords database ".KDB". SET: null or "" leaves the extension
   unchanged; a text holding "." anywhere is stored cut to 4 characters;
   otherwise "." and its first 3 characters are stored. */
LEXPOOL_API void SETTOOLEXTENSION(uint8_t Tool, const char* Ext);  /* 229 */
LEXPOOL_API char* GETTOOLEXTENSION(uint8_t Tool);  /* 115 */
LEXPOOL_API void SETKWDBEXTENSION(const char* Ext);  /* 178 */
LEXPOOL_API char* GETKWDBEXTENSION(void);  /* 51 */

/* What the program in front reports. Calling tool: default 3 (a Tool above
   10 is refused). Current list: a TDataKind, default 25 ("no data in use").
   Current entries: default 0. Button options: a copy of the 6-byte set,
   empty by default (SET of null does nothing). The grid headings are
   GETGRIDHEADINGSPTR and SETGRIDHEADINGSPTR of lexpool.h. */
LEXPOOL_API void SETCALLINGTOOL(uint8_t Tool);  /* 139 */
LEXPOOL_API uint8_t GETCALLINGTOOL(void);  /* 16 */
LEXPOOL_API void SETCURRENTLIST(uint8_t Kind);  /* 147 */
LEXPOOL_API uint8_t GETCURRENTLIST(void);  /* 22 */
LEXPOOL_API void SETCURRENTENTRIES(int32_t N);  /* 146 */
LEXPOOL_API int32_t GETCURRENTENTRIES(void);  /* 21 */
LEXPOOL_API void SETBUTTONOPTIONS(const TButtonOptions* Options);  /* 138 */
LEXPOOL_API void GETBUTTONOPTIONS(TButtonOptions* Result);  /* 15 */

/* Bitmap tables, loaded at start-up; 0 after CLEARUPHEAP and for a refused
   index. Button bitmaps Index 0..42; tool bitmaps by tool (0 for 6, 8 and
   10); outline bitmaps Index 1..3 (1 the junction, 2 the corner, 3 the
   vertical line); extra-button bitmaps Index 1..10 (0 for 7 to 10). */
LEXPOOL_API uint16_t GETBUTTONBITMAP(uint8_t Index);  /* 14 */
LEXPOOL_API uint16_t GETTOOLBITMAP(uint8_t Tool);  /* 114 */
LEXPOOL_API uint16_t GETOUTLINEBITMAP(int16_t Index);  /* 76 */
LEXPOOL_API uint16_t GETEXTRABUTTONBITMAP(int16_t Index);  /* 45 */

/* Lower-case helpers: bitmaps as images. They work in every program and do
   not attach to the store. */

/* 1 when Bitmap is a bitmap of the library, with its size in *Width and
   *Height (either may be null); otherwise 0 and sizes 0. Every picture is
   16 x 16. */
LEXPOOL_API int lexpool_bitmap_info(uint16_t Bitmap, int* Width, int* Height);

/* The pixels of Bitmap: Width * Height 32-bit ARGB values (alpha 0xFF),
   rows top first, no padding (QImage::Format_ARGB32 with Width * 4 bytes a
   line); constant data valid while the library is loaded. Null when Bitmap
   is not a bitmap of the library. The background is silver 0xFFC0C0C0,
   which owner drawing replaces by its brush colour. */
LEXPOOL_API const uint32_t* lexpool_bitmap_pixels(uint16_t Bitmap);

/* LoadBitmap of the library's resources: the handle of the named bitmap
   (any of the 62, names ignoring case, for instance "collocdo_bitmap" and
   "slide_bitmap", which no table holds); 0 when there is none of that
   name. The handle needs no deleting. */
LEXPOOL_API uint16_t lexpool_load_bitmap_resource(const char* Name);

#endif /* LEXPOOL_REGISTRY_H */
