// Heap texts and fixed texts.
#include "lexpool/include/lexpool.h"
#include "lexpool/settings/Settings.h"

using quill::lexpool::SetFixedText;
using quill::lexpool::SetHeapText;
using quill::lexpool::SettingsGuard;
using quill::lexpool::TextRule;
namespace lp = quill::lexpool;

namespace {
// Constant fallbacks, the same in every process's view.
char kBlank[] = " ";
char kEmpty[] = "";
char kDrive[] = "C:";
char kAllFiles[] = "*.*";
char kStartOfFile[] = "start of file";

char* Or(char* text, char* fallback) { return text != nullptr ? text : fallback; }
}  // namespace

#define LEXPOOL_HEAP_TEXT(GET, SET, FIELD, FALLBACK, RULE) \
  char* GET(void) {                                         \
    SettingsGuard g;                                        \
    return Or(g.S().FIELD, FALLBACK);                       \
  }                                                         \
  void SET(const char* Name) {                              \
    SettingsGuard g;                                        \
    SetHeapText(g.S().FIELD, Name, RULE);                   \
  }

LEXPOOL_HEAP_TEXT(GETTALLYREXINDEXFILENAME, SETTALLYREXINDEXFILENAME, TallyrexIndexFileName, kBlank, TextRule::Plain)
LEXPOOL_HEAP_TEXT(GETFAVOURITETEXTFILESFILENAME, SETFAVOURITETEXTFILESFILENAME, FavouriteTextFilesFileName, kBlank,
                  TextRule::Plain)
LEXPOOL_HEAP_TEXT(GETDEFAULTFILEMANAGER, SETDEFAULTFILEMANAGER, DefaultFileManager, kBlank, TextRule::Plain)
LEXPOOL_HEAP_TEXT(GETINTERNETBROWSER, SETINTERNETBROWSER, InternetBrowser, kBlank, TextRule::Plain)
LEXPOOL_HEAP_TEXT(GETLASTFILENAME, SETLASTFILENAME, LastFileName, kBlank, TextRule::UpperCase)
LEXPOOL_HEAP_TEXT(GETTAGFILENAME, SETTAGFILENAME, TagFileName, kBlank, TextRule::Plain)
LEXPOOL_HEAP_TEXT(GETTAGTRANSLATEFILENAME, SETTAGTRANSLATEFILENAME, TagTranslateFileName, kBlank, TextRule::Plain)
LEXPOOL_HEAP_TEXT(GETMATCHLISTFILENAME, SETMATCHLISTFILENAME, MatchListFileName, kBlank, TextRule::Plain)
LEXPOOL_HEAP_TEXT(GETLEMMAFILENAME, SETLEMMAFILENAME, LemmaFileName, kBlank, TextRule::Plain)
LEXPOOL_HEAP_TEXT(GETDEFAULTTEXTDIR, SETDEFAULTTEXTDIR, DefaultTextDir, kDrive, TextRule::DropBackslash)
LEXPOOL_HEAP_TEXT(GETDEFAULTTEXTSPECS, SETDEFAULTTEXTSPECS, DefaultTextSpecs, kAllFiles, TextRule::AppendPoint)
LEXPOOL_HEAP_TEXT(GETPARSEINPUTPCHAR, SETPARSEINPUTPCHAR, ParseInputPChar, nullptr, TextRule::Plain)

char* GETSTOPFILENAME(uint8_t List) {
  SettingsGuard g;
  if (List >= lp::kStopLists) return kBlank;
  return Or(g.S().StopFileName[List], kBlank);
}
void SETSTOPFILENAME(uint8_t List, const char* Name) {
  SettingsGuard g;
  if (List >= lp::kStopLists) return;
  SetHeapText(g.S().StopFileName[List], Name);
}

// The select strings are numbered 1..12; another number is refused.
#define LEXPOOL_SELECT_STRING(GET, SET, FIELD, ARG)            \
  char* GET(int16_t ARG) {                                     \
    SettingsGuard g;                                           \
    if (ARG < 1 || ARG > lp::kSelectStrings) return nullptr;   \
    return g.S().FIELD[ARG - 1];                               \
  }                                                            \
  void SET(int16_t ARG, const char* S) {                       \
    SettingsGuard g;                                           \
    if (ARG < 1 || ARG > lp::kSelectStrings) return;           \
    SetHeapText(g.S().FIELD[ARG - 1], S);                      \
  }

LEXPOOL_SELECT_STRING(GETTEXTSELECTATALLSTRING, SETTEXTSELECTATALLSTRING, TextSelectAtAllString, I)
LEXPOOL_SELECT_STRING(GETTEXTSELECTWITHINSTARTSTRING, SETTEXTSELECTWITHINSTARTSTRING, TextSelectWithinStartString,
                      Pair)
LEXPOOL_SELECT_STRING(GETTEXTSELECTWITHINENDSTRING, SETTEXTSELECTWITHINENDSTRING, TextSelectWithinEndString, Pair)

char* GETMATCHFIFTYCHAR(void) {
  SettingsGuard g;
  return g.S().MatchFiftyChar;
}
void SETMATCHFIFTYCHAR(const char* Template) {
  SettingsGuard g;
  SetFixedText(g.S().MatchFiftyChar, lp::kMatchTemplateCapacity, Template);
}

namespace {
bool ValidPair(int16_t pair) { return pair >= 1 && pair <= lp::kSectionCutPairs; }
}  // namespace

char* GETSECTIONCUTSTART(int16_t Pair) {
  SettingsGuard g;
  if (!ValidPair(Pair)) return kEmpty;
  return g.S().SectionCutStart[Pair - 1];
}
void SETSECTIONCUTSTART(int16_t Pair, const char* Marker) {
  SettingsGuard g;
  if (!ValidPair(Pair)) return;
  SetFixedText(g.S().SectionCutStart[Pair - 1], lp::kSectionCutCapacity, Marker ? Marker : kStartOfFile);
}
char* GETSECTIONCUTEND(int16_t Pair) {
  SettingsGuard g;
  if (!ValidPair(Pair)) return kEmpty;
  return g.S().SectionCutEnd[Pair - 1];
}
void SETSECTIONCUTEND(int16_t Pair, const char* Marker) {
  SettingsGuard g;
  if (!ValidPair(Pair)) return;
  SetFixedText(g.S().SectionCutEnd[Pair - 1], lp::kSectionCutCapacity, Marker);
}

char* GETCLEAVONEOTMARKER(void) {
  SettingsGuard g;
  return g.S().CleavonEotMarker;
}
void SETCLEAVONEOTMARKER(const char* Marker) {
  SettingsGuard g;
  if (Marker == nullptr) return;
  SetFixedText(g.S().CleavonEotMarker, lp::kCleavonEotCapacity, Marker);
}

char* GETFONTFAMILY(void) {
  SettingsGuard g;
  return g.S().FontFamily;
}
void SETFONTFAMILY(const char* Text) {
  SettingsGuard g;
  if (Text == nullptr) return;
  SetFixedText(g.S().FontFamily, lp::kFontFamilyCapacity, Text);
}
