// Heap texts and fixed texts.
#include <cstring>

#include "lexpool/include/lexpool.h"
#include "lexpool/settings/Settings.h"

using quill::lexpool::Acquire;
using quill::lexpool::ReadGuard;
using quill::lexpool::SetFixedText;
using quill::lexpool::SetHeapText;
using quill::lexpool::SettingsGuard;
using quill::lexpool::TextRule;
namespace lp = quill::lexpool;

namespace {
// Fallbacks are per-program copies renewed at every call, so a caller that
// writes into one changes no later answer.
char* Blank() {
  // The array holds exactly the blank and its terminator, so a longer fallback needs a larger
  // array. Being thread_local, it outlives the call, and strcpy answers its address.
  thread_local char text[2];
  return std::strcpy(text, " ");
}
// Used for section pairs out of range, so the caller gets a readable text rather than null.
char* Empty() {
  thread_local char text[1];
  text[0] = '\0';
  return text;
}
// There is no trailing backslash, which matches the form TextRule::DropBackslash gives a stored
// directory.
char* Drive() {
  thread_local char text[3];
  return std::strcpy(text, "C:");
}
char* AllFiles() {
  thread_local char text[4];
  return std::strcpy(text, "*.*");
}
const char kStartOfFile[] = "start of file";

// Both arguments are evaluated before the call, so the fallback is rewritten even when the stored
// text is answered. Only null selects the fallback; a stored empty text is answered as it is.
char* Or(char* text, char* fallback) { return text != nullptr ? text : fallback; }
}  // namespace

// A heap text: its pointer read without the lock (the text it points to
// stays readable for the store's free delay however it is replaced).
#define LEXPOOL_HEAP_TEXT(GET, SET, FIELD, FALLBACK, RULE) \
  char* GET(void) {                                         \
    ReadGuard g;                                            \
    return Or(Acquire(g.S().FIELD), FALLBACK);              \
  }                                                         \
  void SET(const char* Name) {                              \
    SettingsGuard g;                                        \
    SetHeapText(g.S().FIELD, Name, RULE);                   \
  }

// Within one thread, all absent settings with the Blank fallback answer the same array, so their
// pointers compare equal. ParseInputPChar has no fallback, so its callers must expect null.
LEXPOOL_HEAP_TEXT(GETTALLYREXINDEXFILENAME, SETTALLYREXINDEXFILENAME, TallyrexIndexFileName, Blank(), TextRule::Plain)
LEXPOOL_HEAP_TEXT(GETFAVOURITETEXTFILESFILENAME, SETFAVOURITETEXTFILESFILENAME, FavouriteTextFilesFileName, Blank(),
                  TextRule::Plain)
LEXPOOL_HEAP_TEXT(GETDEFAULTFILEMANAGER, SETDEFAULTFILEMANAGER, DefaultFileManager, Blank(), TextRule::Plain)
LEXPOOL_HEAP_TEXT(GETINTERNETBROWSER, SETINTERNETBROWSER, InternetBrowser, Blank(), TextRule::Plain)
LEXPOOL_HEAP_TEXT(GETLASTFILENAME, SETLASTFILENAME, LastFileName, Blank(), TextRule::UpperCase)
LEXPOOL_HEAP_TEXT(GETTAGFILENAME, SETTAGFILENAME, TagFileName, Blank(), TextRule::Plain)
LEXPOOL_HEAP_TEXT(GETTAGTRANSLATEFILENAME, SETTAGTRANSLATEFILENAME, TagTranslateFileName, Blank(), TextRule::Plain)
LEXPOOL_HEAP_TEXT(GETMATCHLISTFILENAME, SETMATCHLISTFILENAME, MatchListFileName, Blank(), TextRule::Plain)
LEXPOOL_HEAP_TEXT(GETLEMMAFILENAME, SETLEMMAFILENAME, LemmaFileName, Blank(), TextRule::Plain)
LEXPOOL_HEAP_TEXT(GETDEFAULTTEXTDIR, SETDEFAULTTEXTDIR, DefaultTextDir, Drive(), TextRule::DropBackslash)
LEXPOOL_HEAP_TEXT(GETDEFAULTTEXTSPECS, SETDEFAULTTEXTSPECS, DefaultTextSpecs, AllFiles(), TextRule::AppendPoint)
LEXPOOL_HEAP_TEXT(GETPARSEINPUTPCHAR, SETPARSEINPUTPCHAR, ParseInputPChar, nullptr, TextRule::Plain)

char* GETSTOPFILENAME(uint8_t List) {
  // List is unsigned, so only the upper bound needs a test. It comes before the guard, so a
  // refused number never touches the store.
  if (List >= lp::kStopLists) return Blank();
  ReadGuard g;
  return Or(Acquire(g.S().StopFileName[List]), Blank());
}
void SETSTOPFILENAME(uint8_t List, const char* Name) {
  SettingsGuard g;
  if (List >= lp::kStopLists) return;
  SetHeapText(g.S().StopFileName[List], Name);
}

// The select strings are numbered 1..12; another number is refused.
#define LEXPOOL_SELECT_STRING(GET, SET, FIELD, ARG)            \
  char* GET(int16_t ARG) {                                     \
    if (ARG < 1 || ARG > lp::kSelectStrings) return nullptr;   \
    ReadGuard g;                                               \
    return Acquire(g.S().FIELD[ARG - 1]);                      \
  }                                                            \
  void SET(int16_t ARG, const char* S) {                       \
    SettingsGuard g;                                           \
    if (ARG < 1 || ARG > lp::kSelectStrings) return;           \
    SetHeapText(g.S().FIELD[ARG - 1], S);                      \
  }

// Numbers are shifted down by one for the array: 1 reads element 0 and 12 reads element 11, while
// 0, 13 and negative numbers are refused. A valid number whose string is absent also answers null,
// so callers cannot tell the two cases apart.
LEXPOOL_SELECT_STRING(GETTEXTSELECTATALLSTRING, SETTEXTSELECTATALLSTRING, TextSelectAtAllString, I)
LEXPOOL_SELECT_STRING(GETTEXTSELECTWITHINSTARTSTRING, SETTEXTSELECTWITHINSTARTSTRING, TextSelectWithinStartString,
                      Pair)
LEXPOOL_SELECT_STRING(GETTEXTSELECTWITHINENDSTRING, SETTEXTSELECTWITHINENDSTRING, TextSelectWithinEndString, Pair)

char* GETMATCHFIFTYCHAR(void) {
  ReadGuard g;
  // The text is an array inside the store, so the address is never null and does not change when
  // SETMATCHFIFTYCHAR writes new content.
  return g.S().MatchFiftyChar;
}
void SETMATCHFIFTYCHAR(const char* Template) {
  SettingsGuard g;
  SetFixedText(g.S().MatchFiftyChar, lp::kMatchTemplateCapacity, Template);
}

namespace {
// Pair is signed, so both ends matter: 0 or a negative number would index before the array once 1
// is subtracted.
bool ValidPair(int16_t pair) { return pair >= 1 && pair <= lp::kSectionCutPairs; }
}  // namespace

char* GETSECTIONCUTSTART(int16_t Pair) {
  // An invalid pair gets a per-thread text, so a caller that writes into it does not reach the
  // store.
  if (!ValidPair(Pair)) return Empty();
  ReadGuard g;
  return g.S().SectionCutStart[Pair - 1];
}
void SETSECTIONCUTSTART(int16_t Pair, const char* Marker) {
  SettingsGuard g;
  if (!ValidPair(Pair)) return;
  // Only null is replaced by the default. An empty Marker is stored as empty, and
  // SETCUTTING_SECTION then does not count this pair as set.
  SetFixedText(g.S().SectionCutStart[Pair - 1], lp::kSectionCutCapacity, Marker ? Marker : kStartOfFile);
}
char* GETSECTIONCUTEND(int16_t Pair) {
  if (!ValidPair(Pair)) return Empty();
  ReadGuard g;
  return g.S().SectionCutEnd[Pair - 1];
}
void SETSECTIONCUTEND(int16_t Pair, const char* Marker) {
  SettingsGuard g;
  if (!ValidPair(Pair)) return;
  // Null is passed on and empties the marker. The CuttingSection flag is not worked out again
  // here; SETCUTTING_SECTION judges the markers as they stand when it is called.
  SetFixedText(g.S().SectionCutEnd[Pair - 1], lp::kSectionCutCapacity, Marker);
}

char* GETCLEAVONEOTMARKER(void) {
  ReadGuard g;
  return g.S().CleavonEotMarker;
}
void SETCLEAVONEOTMARKER(const char* Marker) {
  SettingsGuard g;
  // SetFixedText would empty the text on null, as it does for SETSECTIONCUTEND, so null must be
  // caught here to keep the old marker. An empty Marker still goes through and clears it.
  if (Marker == nullptr) return;
  SetFixedText(g.S().CleavonEotMarker, lp::kCleavonEotCapacity, Marker);
}

char* GETFONTFAMILY(void) {
  ReadGuard g;
  return g.S().FontFamily;
}
void SETFONTFAMILY(const char* Text) {
  SettingsGuard g;
  // The same early return as in SETCLEAVONEOTMARKER: null keeps the current font, while an empty
  // Text replaces it.
  if (Text == nullptr) return;
  SetFixedText(g.S().FontFamily, lp::kFontFamilyCapacity, Text);
}
