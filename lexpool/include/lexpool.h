/*
 * lexpool.h: the C interface of liblexpool.so, the suite's shared settings
 * library.
 *
 * Every program of a suite (named by the environment variable
 * QUILLARET_SUITE, default "default") sees one store: a value set by one
 * program is the value every other program reads. The library attaches to
 * the store on the first call of any export, so a program names its suite
 * before that call, and detaches when the program exits. Every export runs
 * under the store's lock; none fails as seen by its caller.
 *
 * Types: Integer int16_t, Word uint16_t, Longint int32_t, Byte and Boolean
 * uint8_t (0 False, 1 True), PChar char*, window and bitmap handles
 * uint16_t, object references void*, length-prefixed texts unsigned char*
 * (length byte first, no terminator), the 6-byte real double. A record over
 * 4 bytes goes in by pointer (the library copies it and never changes it);
 * a record result over 4 bytes is written to a buffer the caller passes
 * first.
 *
 * Texts answered as char* point into the store (heap copies, fixed texts)
 * or at constant fallbacks: callers read them and neither change nor free
 * them. A heap copy stays valid at least until the next SET of the same
 * setting or CLEARUPHEAP; a fixed text or a record pointer stays valid while
 * the program is attached. The store is mapped at one address in every
 * program, so such a pointer means the same in every program.
 *
 * Records keep their 16-bit byte layout: packed, little-endian, offsets as
 * documented beside each field. None of the records below holds a pointer,
 * so their Linux layout and size are the original ones.
 */
#ifndef LEXPOOL_H
#define LEXPOOL_H

#include <stddef.h>
#include <stdint.h>

#include "lexpool_store.h"

#ifdef __cplusplus
#define LEXPOOL_API extern "C" __attribute__((visibility("default")))
#define LEXPOOL_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define LEXPOOL_API extern __attribute__((visibility("default")))
#define LEXPOOL_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

#pragma pack(push, 1)

/* THorizons, 4 bytes; passed by value. */
typedef struct THorizons {
  uint16_t Left;  /* 0: words to the left of the node */
  uint16_t Right; /* 2: words to the right */
} THorizons;

/* TTextSettings, 176 bytes: how the texts are read. The eight texts are
   char[21] slots (at most 20 characters, NUL-terminated), the markers in
   stored form (wildcards 25 "*", 23 "?", 24 "#"; real CR, LF, TAB). */
typedef struct TTextSettings {
  uint16_t CodePage;              /* 0 */
  uint8_t Language;               /* 2: 0..52, 12 English */
  uint8_t CodePageFamily;         /* 3: sort family 0..5 */
  uint8_t Reserved;               /* 4 */
  uint8_t IgnoreTags;             /* 5 */
  uint8_t HyphenSeparatesWords;   /* 6 */
  uint8_t NumbersIncluded;        /* 7 */
  char TagsToIgnore[21];          /* 8   (slot 25) */
  char StartOfSentence[21];       /* 29  (slot 26) */
  char EndOfSentence[21];         /* 50  (slot 27) */
  char StartOfParagraph[21];      /* 71  (slot 28) */
  char EndOfParagraph[21];        /* 92  (slot 29) */
  char StartOfHeading[21];        /* 113 (slot 30) */
  char EndOfHeading[21];          /* 134 (slot 31) */
  char AcceptableLetters[21];     /* 155 (slot 32) */
} TTextSettings;

/* TConcSaveRec, 270 bytes: the concordance defaults. The three words are
   length-prefixed texts of at most 80, 80 and 79 characters. */
typedef struct TConcSaveRec {
  unsigned char SearchWord[81];    /* 0 */
  unsigned char ExclusionWord[81]; /* 81 */
  unsigned char ContextWord[80];   /* 162 */
  uint8_t Unnamed242;              /* 242: not interpreted, 12 at load */
  THorizons CollocHorizons;        /* 243 */
  THorizons ContextHorizons;       /* 247 */
  uint8_t TextFormat;              /* 251: 0 plain text, 1 HTML, 2 SGML */
  uint8_t Blanking;                /* 252 */
  uint8_t SeekCollocates;          /* 253 */
  uint8_t Unnamed254;              /* 254 */
  uint8_t Unnamed255;              /* 255 */
  uint8_t Unnamed256[2];           /* 256 */
  uint8_t CollocMinLength;         /* 258 */
  uint8_t Unnamed259;              /* 259 */
  uint16_t CollocMinFreq;          /* 260 */
  uint8_t Unnamed262[2];           /* 262 */
  uint16_t Unnamed264;             /* 264 */
  uint8_t Unnamed266[2];           /* 266 */
  uint8_t MainSort;                /* 268: sort key 0..15 */
  uint8_t SecondSort;              /* 269 */
} TConcSaveRec;

/* TMutualInfoSettings, 19 bytes, fields back to back (unaligned). */
typedef struct TMutualInfoSettings {
  uint8_t Procedure;     /* 0 */
  uint8_t ComputeLog2;   /* 1 */
  uint8_t IgnoreBreaks;  /* 2 */
  int16_t LeftHorizon;   /* 3 */
  int16_t RightHorizon;  /* 5 */
  int32_t MinFrequency;  /* 7 */
  float MinMutualInfo;   /* 11 */
  float MaxPercent;      /* 15 */
} TMutualInfoSettings;

/* TPhraseOptions, 7 bytes; the analysis programs give the fields meaning. */
typedef struct TPhraseOptions {
  uint16_t Word0; /* 0 */
  uint16_t Word2; /* 2 */
  uint8_t Byte4;  /* 4 */
  uint8_t Byte5;  /* 5 */
  uint8_t Byte6;  /* 6 */
} TPhraseOptions;

/* TDefaultColours, 128 bytes: 32 RGB values (red in the low byte). Entry i
   (0..13) is the foreground, 18 + i the background of colour item i. */
typedef struct TDefaultColours {
  uint32_t Colours[32]; /* 0 */
} TDefaultColours;

/* TColumnsShown, 12 Booleans. */
typedef struct TColumnsShown {
  uint8_t Shown[12]; /* 0 */
} TColumnsShown;

/* TKWDisplay, 6 Booleans. */
typedef struct TKWDisplay {
  uint8_t Shown[6]; /* 0 */
} TKWDisplay;

/* TButtonOptions, 6 bytes: a set of 0..47 (n is bit n mod 8 of byte n div 8). */
typedef struct TButtonOptions {
  uint8_t Bits[6]; /* 0 */
} TButtonOptions;

/* The 16-bit LOGFONT, 50 bytes. */
typedef struct TLogFont16 {
  int16_t lfHeight;         /* 0 */
  int16_t lfWidth;          /* 2 */
  int16_t lfEscapement;     /* 4 */
  int16_t lfOrientation;    /* 6 */
  int16_t lfWeight;         /* 8 */
  uint8_t lfItalic;         /* 10 */
  uint8_t lfUnderline;      /* 11 */
  uint8_t lfStrikeOut;      /* 12 */
  uint8_t lfCharSet;        /* 13 */
  uint8_t lfOutPrecision;   /* 14 */
  uint8_t lfClipPrecision;  /* 15 */
  uint8_t lfQuality;        /* 16 */
  uint8_t lfPitchAndFamily; /* 17 */
  char lfFaceName[32];      /* 18: at most 31 characters */
} TLogFont16;

#pragma pack(pop)

LEXPOOL_STATIC_ASSERT(sizeof(THorizons) == 4, "THorizons");
LEXPOOL_STATIC_ASSERT(sizeof(TTextSettings) == 176, "TTextSettings");
LEXPOOL_STATIC_ASSERT(sizeof(TConcSaveRec) == 270, "TConcSaveRec");
LEXPOOL_STATIC_ASSERT(sizeof(TMutualInfoSettings) == 19, "TMutualInfoSettings");
LEXPOOL_STATIC_ASSERT(sizeof(TPhraseOptions) == 7, "TPhraseOptions");
LEXPOOL_STATIC_ASSERT(sizeof(TDefaultColours) == 128, "TDefaultColours");
LEXPOOL_STATIC_ASSERT(sizeof(TColumnsShown) == 12, "TColumnsShown");
LEXPOOL_STATIC_ASSERT(sizeof(TKWDisplay) == 6, "TKWDisplay");
LEXPOOL_STATIC_ASSERT(sizeof(TButtonOptions) == 6, "TButtonOptions");
LEXPOOL_STATIC_ASSERT(sizeof(TLogFont16) == 50, "TLogFont16");

/* The exports; the number after each is its ordinal. */

/* Plain values: GET answers the stored value, SET stores it unchecked.
   Boolean and Byte values. */
LEXPOOL_API uint8_t GETRANDOMISING(void);  /* 81 */
LEXPOOL_API void SETRANDOMISING(uint8_t Value);  /* 208 */
LEXPOOL_API uint8_t GETTALLYREXCASESENSITIVE(void);  /* 122 */
LEXPOOL_API void SETTALLYREXCASESENSITIVE(uint8_t Value);  /* 234 */
LEXPOOL_API uint8_t GETEXACTWORDLENGTH(void);  /* 44 */
LEXPOOL_API void SETEXACTWORDLENGTH(uint8_t Value);  /* 170 */
LEXPOOL_API uint8_t GETSAVINGFOUNDTEXTFILESASFAVOURITES(void);  /* 84 */
LEXPOOL_API void SETSAVINGFOUNDTEXTFILESASFAVOURITES(uint8_t Value);  /* 211 */
LEXPOOL_API uint8_t GETSAVINGFILEORDERINDEX(void);  /* 83 */
LEXPOOL_API void SETSAVINGFILEORDERINDEX(uint8_t Value);  /* 210 */
LEXPOOL_API uint8_t GETTEXTSELECTINGWITHIN(void);  /* 110 */
LEXPOOL_API void SETTEXTSELECTINGWITHIN(uint8_t Value);  /* 226 */
LEXPOOL_API uint8_t GETTEXTSELECTINGATALL(void);  /* 109 */
LEXPOOL_API void SETTEXTSELECTINGATALL(uint8_t Value);  /* 225 */
LEXPOOL_API uint8_t GETCUTLOWCASE(void);  /* 23 */
LEXPOOL_API void SETCUTLOWCASE(uint8_t Value);  /* 148 */
LEXPOOL_API uint8_t ISDOUBLINGWORDS(void);  /* 127 */
LEXPOOL_API void SETISDOUBLINGWORDS(uint8_t Value);  /* 177 */
LEXPOOL_API uint8_t PRINTSBLACKANDWHITE(void);  /* 136 */
LEXPOOL_API void SETPRINTBLACKANDWHITE(uint8_t Value);  /* 205 */
LEXPOOL_API uint8_t GETRETRIEVELASTFILE(void);  /* 82 */
LEXPOOL_API void SETRETRIEVELASTFILE(uint8_t Value);  /* 209 */
LEXPOOL_API uint8_t ISCONCFILENAMEWANTED(void);  /* 126 */
LEXPOOL_API void SETCONCFILENAMEWANTED(uint8_t Value);  /* 143 */
LEXPOOL_API uint8_t GETDEFAULTNUMBERING(void);  /* 38 */
LEXPOOL_API void SETDEFAULTNUMBERING(uint8_t Value);  /* 163 */
LEXPOOL_API uint8_t GETPRINTCONFIRMATION(void);  /* 79 */
LEXPOOL_API void SETPRINTCONFIRMATION(uint8_t Value);  /* 206 */
LEXPOOL_API uint8_t GETCLOSE_STATWINDOW(void);  /* 17 */
LEXPOOL_API void SETCLOSE_STATWINDOW(uint8_t Value);  /* 140 */
LEXPOOL_API uint8_t GETDEFAULTBLANKING(void);  /* 26 */
LEXPOOL_API void SETDEFAULTBLANKING(uint8_t Value);  /* 152 */
LEXPOOL_API uint8_t GETDEFAULTSEEKCOLLOCATES(void);  /* 40 */
LEXPOOL_API void SETDEFAULTSEEKCOLLOCATES(uint8_t Value);  /* 165 */
LEXPOOL_API uint8_t GETLINESCANPARAM(void);  /* 20 */
LEXPOOL_API void SETLINESCANPARAM(uint8_t Value);  /* 145 */
LEXPOOL_API uint8_t GETKEYNESSPROC(void);  /* 53 */
LEXPOOL_API void SETKEYNESSPROC(uint8_t Value);  /* 180 */
LEXPOOL_API uint8_t GETLEMMAMATCHACTIONWANTED(void);  /* 56 */
LEXPOOL_API void SETLEMMAMATCHACTIONWANTED(uint8_t Value);  /* 183 */
LEXPOOL_API uint8_t GETMATCHACTIONWANTED(void);  /* 59 */
LEXPOOL_API void SETMATCHACTIONWANTED(uint8_t Value);  /* 186 */
LEXPOOL_API uint8_t GETMATCHBASIS(void);  /* 60 */
LEXPOOL_API void SETMATCHBASIS(uint8_t Value);  /* 187 */
LEXPOOL_API uint8_t GETSAVINGTALLYREXINDEX(void);  /* 85 */
/* True only when Value is True and the index file name has a drive ("X:...", over 2 characters). */
LEXPOOL_API void SETSAVINGTALLYREXINDEX(uint8_t Value);  /* 212 */
LEXPOOL_API uint8_t GETCUTTING_SECTION(void);  /* 25 */
/* True only when Value is True and pair 1 or 2 has a non-empty start and end. */
LEXPOOL_API void SETCUTTING_SECTION(uint8_t Value);  /* 150 */

/* Word values (GETDEFAULTCOLLOCMINLENGTH widens the Byte of TConcSaveRec). */
LEXPOOL_API uint16_t GETDEFAULTCOLLOCMINLENGTH(void);  /* 29 */
LEXPOOL_API void SETDEFAULTCOLLOCMINLENGTH(uint8_t Value);  /* 155 */
LEXPOOL_API uint16_t GETTALLYREXINDEXHIGHFREQNUM(void);  /* 123 */
LEXPOOL_API void SETTALLYREXINDEXHIGHFREQNUM(uint16_t Value);  /* 235 */
LEXPOOL_API uint16_t GETTOKENLIMIT(void);  /* 113 */
LEXPOOL_API void SETTOKENLIMIT(uint16_t Value);  /* 228 */
LEXPOOL_API uint16_t GETMINKWDBFREQ(void);  /* 68 */
LEXPOOL_API void SETMINKWDBFREQ(uint16_t Value);  /* 195 */
LEXPOOL_API uint16_t GETMAXKEYWORDS(void);  /* 64 */
LEXPOOL_API void SETMAXKEYWORDS(uint16_t Value);  /* 191 */
LEXPOOL_API uint16_t GETMINKEYWORDSFREQ(void);  /* 69 */
LEXPOOL_API void SETMINKEYWORDSFREQ(uint16_t Value);  /* 196 */
LEXPOOL_API uint16_t GETMINIMUMASSOCIATEFREQUENCY(void);  /* 71 */
LEXPOOL_API void SETMINIMUMASSOCIATEFREQUENCY(uint16_t Value);  /* 198 */
LEXPOOL_API uint16_t GETMINIMUMWORDFREQUENCY(void);  /* 73 */
LEXPOOL_API void SETMINIMUMWORDFREQUENCY(uint16_t Value);  /* 200 */
LEXPOOL_API uint16_t GETMINIMUMWORDLENGTH(void);  /* 74 */
LEXPOOL_API void SETMINIMUMWORDLENGTH(uint16_t Value);  /* 201 */
LEXPOOL_API uint16_t GETMAXIMUMWORDLENGTH(void);  /* 67 */
LEXPOOL_API void SETMAXIMUMWORDLENGTH(uint16_t Value);  /* 194 */
LEXPOOL_API uint16_t GETCONCCHARSINSAVEAS(void);  /* 18 */
LEXPOOL_API void SETCONCCHARSINSAVEAS(uint16_t Value);  /* 142 */
LEXPOOL_API uint16_t GETRANDOMRANGE(void);  /* 80 */
LEXPOOL_API void SETRANDOMRANGE(uint16_t Value);  /* 207 */
LEXPOOL_API uint16_t GETCUTSTARTOFTEXTLINE(void);  /* 24 */
LEXPOOL_API void SETCUTSTARTOFTEXTLINE(uint16_t Value);  /* 149 */
LEXPOOL_API uint16_t GETDEFAULTCONCLINESWANTED(void);  /* 31 */
LEXPOOL_API void SETDEFAULTCONCLINESWANTED(uint16_t Value);  /* 157 */
LEXPOOL_API uint16_t GETWORDCLUSTERSIZE(void);  /* 118 */
LEXPOOL_API void SETWORDCLUSTERSIZE(uint16_t Value);  /* 232 */
LEXPOOL_API uint16_t GETDEFAULTCOLLOCMINFREQ(void);  /* 28 */
LEXPOOL_API void SETDEFAULTCOLLOCMINFREQ(uint16_t Value);  /* 154 */

/* Longint values. */
LEXPOOL_API int32_t GETMAXIMUMPRINTFREQUENCY(void);  /* 65 */
LEXPOOL_API void SETMAXIMUMPRINTFREQUENCY(int32_t Value);  /* 192 */
LEXPOOL_API int32_t GETMINIMUMPRINTFREQUENCY(void);  /* 72 */
LEXPOOL_API void SETMINIMUMPRINTFREQUENCY(int32_t Value);  /* 199 */
LEXPOOL_API int32_t GETMAXIMUMWORDFREQUENCY(void);  /* 66 */
LEXPOOL_API void SETMAXIMUMWORDFREQUENCY(int32_t Value);  /* 193 */
LEXPOOL_API int32_t GETTOTALBYTES(void);  /* 116 */
LEXPOOL_API void SETTOTALBYTES(int32_t Value);  /* 230 */

/* Reals: kept in the store as the 6-byte real; converted at the boundary
   (the nearest 6-byte real is stored; out-of-range magnitudes are clamped). */
LEXPOOL_API double GETKWPLOTGREYPERCENT(void);  /* 52 */
LEXPOOL_API void SETKWPLOTGREYPERCENT(double Value);  /* 179 */
LEXPOOL_API double GETMIN_X2(void);  /* 70 */
LEXPOOL_API void SETMIN_X2(double Value);  /* 197 */

/* Flags of the reader and of the Controller's start-up. */
/* False right after the reader rejected a text by select-between-texts. */
LEXPOOL_API uint8_t GETTHISTEXTFILEWANTED(void);  /* 112 */
/* Each of these four sets its own flag True. */
LEXPOOL_API void SETCOLOURSDONE(void);  /* 141 */
LEXPOOL_API void SETDEFDIRDONE(void);  /* 151 */
LEXPOOL_API void SETFONTDONE(void);  /* 172 */
LEXPOOL_API void SETALLSETTINGSDONE(void);  /* 137 */

/* Heap texts. SET copies the argument (null makes the setting absent; when
   the store is full the old value stays); GET answers the copy or, while the
   setting is absent, its fallback: " " unless noted. */
LEXPOOL_API char* GETTALLYREXINDEXFILENAME(void);  /* 119 */
LEXPOOL_API void SETTALLYREXINDEXFILENAME(const char* Name);  /* 233 */
LEXPOOL_API char* GETFAVOURITETEXTFILESFILENAME(void);  /* 46 */
LEXPOOL_API void SETFAVOURITETEXTFILESFILENAME(const char* Name);  /* 171 */
LEXPOOL_API char* GETDEFAULTFILEMANAGER(void);  /* 36 */
LEXPOOL_API void SETDEFAULTFILEMANAGER(const char* Name);  /* 169 */
LEXPOOL_API char* GETINTERNETBROWSER(void);  /* 50 */
LEXPOOL_API void SETINTERNETBROWSER(const char* Name);  /* 176 */
LEXPOOL_API char* GETLASTFILENAME(void);  /* 54 */
/* Upper-cases "a" to "z" only. */
LEXPOOL_API void SETLASTFILENAME(const char* Name);  /* 181 */
LEXPOOL_API char* GETTAGFILENAME(void);  /* 93 */
LEXPOOL_API void SETTAGFILENAME(const char* Name);  /* 218 */
LEXPOOL_API char* GETTAGTRANSLATEFILENAME(void);  /* 95 */
LEXPOOL_API void SETTAGTRANSLATEFILENAME(const char* Name);  /* 219 */
LEXPOOL_API char* GETMATCHLISTFILENAME(void);  /* 62 */
LEXPOOL_API void SETMATCHLISTFILENAME(const char* Name);  /* 189 */
LEXPOOL_API char* GETLEMMAFILENAME(void);  /* 55 */
LEXPOOL_API void SETLEMMAFILENAME(const char* Name);  /* 182 */
/* Fallback "C:". SET: null or "" makes it absent; one trailing "\" is dropped. */
LEXPOOL_API char* GETDEFAULTTEXTDIR(void);  /* 42 */
LEXPOOL_API void SETDEFAULTTEXTDIR(const char* Name);  /* 167 */
/* Fallback "*.*". SET: null or "" makes it absent; "." is appended unless the value holds one. */
LEXPOOL_API char* GETDEFAULTTEXTSPECS(void);  /* 43 */
LEXPOOL_API void SETDEFAULTTEXTSPECS(const char* Name);  /* 168 */
/* Fallback null. */
LEXPOOL_API char* GETPARSEINPUTPCHAR(void);  /* 77 */
LEXPOOL_API void SETPARSEINPUTPCHAR(const char* Name);  /* 203 */
/* List 0 Tallyrex, 1 Linescan, 2 Salienta; above 2 GET answers " " and SET does nothing. */
LEXPOOL_API char* GETSTOPFILENAME(uint8_t List);  /* 89 */
LEXPOOL_API void SETSTOPFILENAME(uint8_t List, const char* Name);  /* 216 */
/* I 1..12; fallback null; an I outside 1..12 is refused (GET null, SET nothing). */
LEXPOOL_API char* GETTEXTSELECTATALLSTRING(int16_t I);  /* 106 */
LEXPOOL_API void SETTEXTSELECTATALLSTRING(int16_t I, const char* S);  /* 222 */
/* Pair 1..12 (1 and 2 are used); fallback null; outside 1..12 refused. */
LEXPOOL_API char* GETTEXTSELECTWITHINSTARTSTRING(int16_t Pair);  /* 108 */
LEXPOOL_API void SETTEXTSELECTWITHINSTARTSTRING(int16_t Pair, const char* S);  /* 224 */
LEXPOOL_API char* GETTEXTSELECTWITHINENDSTRING(int16_t Pair);  /* 107 */
LEXPOOL_API void SETTEXTSELECTWITHINENDSTRING(int16_t Pair, const char* S);  /* 223 */

/* Fixed texts: GET answers the live text in the store; SET copies the
   argument cut to the capacity. */
/* Capacity 50; SET(null) empties it. */
LEXPOOL_API char* GETMATCHFIFTYCHAR(void);  /* 61 */
LEXPOOL_API void SETMATCHFIFTYCHAR(const char* Template);  /* 188 */
/* Pair 1..2, capacity 50; SET(Pair, null) stores "start of file"; a Pair outside 1..2: GET "", SET nothing. */
LEXPOOL_API char* GETSECTIONCUTSTART(int16_t Pair);  /* 87 */
LEXPOOL_API void SETSECTIONCUTSTART(int16_t Pair, const char* Marker);  /* 214 */
/* Pair 1..2, capacity 50; SET(Pair, null) empties it; a Pair outside 1..2: GET "", SET nothing. */
LEXPOOL_API char* GETSECTIONCUTEND(int16_t Pair);  /* 86 */
LEXPOOL_API void SETSECTIONCUTEND(int16_t Pair, const char* Marker);  /* 213 */
/* Capacity 30; SET(null) leaves it unchanged. */
LEXPOOL_API char* GETCLEAVONEOTMARKER(void);  /* 88 */
LEXPOOL_API void SETCLEAVONEOTMARKER(const char* Marker);  /* 215 */
/* "Name,Points", capacity 50; SET(null) leaves it unchanged. */
LEXPOOL_API char* GETFONTFAMILY(void);  /* 47 */
LEXPOOL_API void SETFONTFAMILY(const char* Text);  /* 173 */

/* Records. Live pointers stay valid while the program is attached; writes
   through them are seen by every program at once. SET copies the caller's
   record whole. Text slots are NUL-terminated at their last byte and length
   bytes clamped to their capacity on the way in, and again whenever a live
   record is handed out. */
LEXPOOL_API TTextSettings* GETTEXTSETTINGS(void);  /* 111 */
LEXPOOL_API void SETTEXTSETTINGS(const TTextSettings* Settings);  /* 227 */
LEXPOOL_API TConcSaveRec* GETCONCSAVEREC(void);  /* 19 */
LEXPOOL_API void SETCONCSAVEREC(const TConcSaveRec* Settings);  /* 144 */
LEXPOOL_API TPhraseOptions* GETPHRASEOPTIONS(void);  /* 78 */
LEXPOOL_API void SETPHRASEOPTIONS(const TPhraseOptions* Settings);  /* 204 */
LEXPOOL_API TDefaultColours* GETDEFAULTCOLOURS(void);  /* 30 */
LEXPOOL_API void SETDEFAULTCOLOURS(const TDefaultColours* Settings);  /* 156 */
LEXPOOL_API TKWDisplay* GETDEFAULTKWDISPLAY(void);  /* 37 */
LEXPOOL_API void SETDEFAULTKWDISPLAY(const TKWDisplay* Settings);  /* 162 */
/* TColumnsShown of Linescan, Salienta, Tallyrex: live pointers, no setter. */
LEXPOOL_API TColumnsShown* DEFAULTCOLUMNSLINESCAN(void);  /* 10 */
LEXPOOL_API TColumnsShown* DEFAULTCOLUMNSSALIENTA(void);  /* 11 */
LEXPOOL_API TColumnsShown* DEFAULTCOLUMNSTALLYREX(void);  /* 12 */
/* Copies out into the caller's buffer. */
LEXPOOL_API void GETMUTUALINFOSETTINGS(TMutualInfoSettings* Result);  /* 75 */
LEXPOOL_API void SETMUTUALINFOSETTINGS(const TMutualInfoSettings* Settings);  /* 202 */
/* Index 0..1; another Index: GET writes a zeroed record, SET does nothing. */
LEXPOOL_API void GETLOGFONT(TLogFont16* Result, uint8_t Index);  /* 58 */
LEXPOOL_API void SETLOGFONT(uint8_t Index, const TLogFont16* Font);  /* 185 */

/* Single fields of the live TConcSaveRec. */
/* Length-prefixed texts (string[80], string[80], string[79]); SET of null or "" leaves the field unchanged, a longer text is cut. */
LEXPOOL_API unsigned char* GETDEFAULTSEARCHWORD(void);  /* 39 */
LEXPOOL_API void SETDEFAULTSEARCHWORD(const char* Word);  /* 164 */
LEXPOOL_API unsigned char* GETDEFAULTEXCLUSIONWORD(void);  /* 35 */
LEXPOOL_API void SETDEFAULTEXCLUSIONWORD(const char* Word);  /* 161 */
LEXPOOL_API unsigned char* GETDEFAULTCONTEXTWORD(void);  /* 33 */
LEXPOOL_API void SETDEFAULTCONTEXTWORD(const char* Word);  /* 159 */
/* Pointers to CollocHorizons and ContextHorizons. */
LEXPOOL_API THorizons* GETDEFAULTCOLLOCHORIZONS(void);  /* 27 */
LEXPOOL_API void SETDEFAULTCOLLOCHORIZONS(THorizons Horizons);  /* 153 */
LEXPOOL_API THorizons* GETDEFAULTCONTEXTHORIZONS(void);  /* 32 */
LEXPOOL_API void SETDEFAULTCONTEXTHORIZONS(THorizons Horizons);  /* 158 */
/* Pointer to MainSort, SecondSort; SET stores the low byte as MainSort, the high byte as SecondSort. */
LEXPOOL_API uint8_t* GETDEFAULTSORT(void);  /* 41 */
LEXPOOL_API void SETDEFAULTSORT(uint16_t Sort);  /* 166 */

/* Object references: the library keeps the address and never reads through
   it. An address is valid in every program only when the object lives in
   the store (allocate it with lexpool_store_alloc). */
LEXPOOL_API void* GETMATCHCOLLPTR(void);  /* 63 */
LEXPOOL_API void SETMATCHCOLLPTR(void* P);  /* 190 */
LEXPOOL_API void* GETLEMMACOLLPTR(void);  /* 57 */
LEXPOOL_API void SETLEMMACOLLPTR(void* P);  /* 184 */
LEXPOOL_API void* GETGRIDHEADINGSPTR(void);  /* 49 */
LEXPOOL_API void SETGRIDHEADINGSPTR(void* P);  /* 175 */

/* The found-texts file (the calling program's own). */
/* Creates (empties) the favourites file when saving found texts as
   favourites is on and the file name is set; True when open. A file opened
   earlier by this program is closed first; the file is closed when the
   program exits. */
LEXPOOL_API uint8_t OPENEDSAVINGFOUNDTEXTFILE(void);  /* 135 */
LEXPOOL_API void CLOSESAVINGFOUNDTEXTFILE(void);  /* 9 */

/* Version and life cycle. */
/* "3.00.00". */
LEXPOOL_API char* GETLEXPOOLVERSION(void);  /* 121 */
/* Frees the heap texts (not the select strings) and clears the grid-headings reference. */
LEXPOOL_API void CLEARUPHEAP(void);  /* 8 */
/* Exit procedure; answers 1. */
LEXPOOL_API int16_t WEP(int16_t ExitCode);  /* 240 */

#include "lexpool_reader.h"

/* Lower-case helpers for programs on Linux. */

/* The library's string table (5555 and 5556 "3.00.00", 10000 "Overwrite?",
   10001 "Merge?") with LoadString's rules: copies at most Size - 1 bytes of
   string Id into Buffer, NUL-terminated, and answers the number of bytes
   copied; 0 (and Buffer[0] = 0 when Size > 0) for an unknown Id. */
LEXPOOL_API int lexpool_load_string(unsigned Id, char* Buffer, int Size);

/* The library's version text ("3.00.00", as FileVersion, ProductVersion and
   LexpoolVersion of its version resource). */
LEXPOOL_API const char* lexpool_version(void);

/* The exports with their fixed ordinals, in ordinal order. */
typedef void (*LexpoolProc)(void);
typedef struct LexpoolOrdinal {
  const char* Name;
  uint16_t Ordinal;
  LexpoolProc Proc;
} LexpoolOrdinal;
LEXPOOL_API const LexpoolOrdinal* lexpool_ordinal_table(size_t* Count);
/* The export of an ordinal; null when none has it. */
LEXPOOL_API LexpoolProc lexpool_proc_by_ordinal(uint16_t Ordinal);

#include "lexpool_registry.h"
#include "lexpool_lists.h"
#include "lexpool_collection.h"

#endif /* LEXPOOL_H */
