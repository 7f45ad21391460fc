// Records, single fields of the concordance record, object references.
#include <cstring>

#include "lexpool/include/lexpool.h"
#include "lexpool/records/Records.h"
#include "lexpool/settings/Settings.h"

using quill::lexpool::SettingsGuard;
namespace lp = quill::lexpool;

namespace {
// Records with text fields are made sound before they are stored.
void Sanitise(TTextSettings& s) { lp::SanitiseTextSettings(s); }
// Overload resolution prefers these two exact matches over the empty template below, which takes
// any other record type. A new record with text slots needs its own overload above CopyIn. Without
// one, the empty template is chosen with no compile error and the record is stored as it came.
void Sanitise(TConcSaveRec& r) { lp::SanitiseConcSaveRec(r); }
template <typename T>
void Sanitise(T&) {}

// Copies the caller's record (which may be the live record itself) in.
template <typename T>
void CopyIn(T& field, const T* from) {
  // A null record leaves the stored one as it was.
  if (from == nullptr) return;
  T copy;
  // Working on a local copy means the const input is never altered, and the store receives the
  // record only once it is sound. It also keeps source and destination apart when from is the
  // address of field itself.
  std::memcpy(&copy, from, sizeof copy);
  Sanitise(copy);
  field = copy;
}
}  // namespace

// A live record is made sound again each time it is handed out, since
// programs write it in place.
#define LEXPOOL_LIVE_RECORD(GET, SET, TYPE, FIELD) \
  TYPE* GET(void) {                                \
    SettingsGuard g;                               \
    Sanitise(g.S().FIELD);                         \
    return &g.S().FIELD;                           \
  }                                                \
  void SET(const TYPE* Settings) {                 \
    SettingsGuard g;                               \
    CopyIn(g.S().FIELD, Settings);                 \
  }

// In each pair the lock covers only the call. Once the getter returns, the program reads and
// writes through the pointer without it. The last three record types get the empty Sanitise, so
// their bytes pass unchanged.
LEXPOOL_LIVE_RECORD(GETTEXTSETTINGS, SETTEXTSETTINGS, TTextSettings, TextSettings)
LEXPOOL_LIVE_RECORD(GETCONCSAVEREC, SETCONCSAVEREC, TConcSaveRec, ConcSaveRec)
LEXPOOL_LIVE_RECORD(GETPHRASEOPTIONS, SETPHRASEOPTIONS, TPhraseOptions, PhraseOptions)
LEXPOOL_LIVE_RECORD(GETDEFAULTCOLOURS, SETDEFAULTCOLOURS, TDefaultColours, DefaultColours)
LEXPOOL_LIVE_RECORD(GETDEFAULTKWDISPLAY, SETDEFAULTKWDISPLAY, TKWDisplay, KWDisplay)

TColumnsShown* DEFAULTCOLUMNSLINESCAN(void) {
  // The guard ends at return, but the address lies in the store and outlives it. With no setter,
  // this pointer is how a program changes the columns.
  SettingsGuard g;
  return &g.S().ColumnsLinescan;
}
TColumnsShown* DEFAULTCOLUMNSSALIENTA(void) {
  SettingsGuard g;
  return &g.S().ColumnsSalienta;
}
TColumnsShown* DEFAULTCOLUMNSTALLYREX(void) {
  SettingsGuard g;
  return &g.S().ColumnsTallyrex;
}

void GETMUTUALINFOSETTINGS(TMutualInfoSettings* Result) {
  SettingsGuard g;
  // The caller gets a snapshot, so editing Result changes nothing in the store until
  // SETMUTUALINFOSETTINGS is called.
  if (Result != nullptr) std::memcpy(Result, &g.S().MutualInfoSettings, sizeof *Result);
}
void SETMUTUALINFOSETTINGS(const TMutualInfoSettings* Settings) {
  SettingsGuard g;
  CopyIn(g.S().MutualInfoSettings, Settings);
}

// Index 0..1; another Index reads a zeroed record and stores nothing.
void GETLOGFONT(TLogFont16* Result, uint8_t Index) {
  SettingsGuard g;
  if (Result == nullptr) return;
  // Index is unsigned, so the upper bound is the whole range check. Index 2 yields 50 zero bytes
  // instead of leaving the caller's buffer unset.
  if (Index >= lp::kLogFonts) {
    std::memset(Result, 0, sizeof *Result);
    return;
  }
  std::memcpy(Result, &g.S().LogFonts[Index], sizeof *Result);
}
void SETLOGFONT(uint8_t Index, const TLogFont16* Font) {
  SettingsGuard g;
  if (Index >= lp::kLogFonts || Font == nullptr) return;
  TLogFont16 copy;
  std::memcpy(&copy, Font, sizeof copy);
  // Sanitise has no overload for TLogFont16, so CopyIn would store the font unchecked. That is why
  // the copy and the direct call are spelled out here.
  lp::SanitiseLogFont(copy);
  g.S().LogFonts[Index] = copy;
}

// The words of the concordance record: length-prefixed fields. SET of null
// or "" leaves the field as it is.
namespace {
void StoreWord(unsigned char* field, std::size_t max, const char* word) {
  if (word == nullptr || word[0] == '\0') return;
  // strnlen stops at max, so a long word is never scanned beyond what fits. With a max of 79, a
  // word of 100 characters gives a view of its first 79.
  lp::StorePString(field, max, std::string_view(word, strnlen(word, max)));
}
}  // namespace

// The concordance words are handed out live, made sound first.
#define LEXPOOL_CONC_WORD(GET, SET, FIELD, MAX)           \
  unsigned char* GET(void) {                             \
    SettingsGuard g;                                     \
    Sanitise(g.S().ConcSaveRec);                         \
    return g.S().ConcSaveRec.FIELD;                      \
  }                                                      \
  void SET(const char* Word) {                           \
    SettingsGuard g;                                     \
    StoreWord(g.S().ConcSaveRec.FIELD, lp::MAX, Word);   \
  }

// Each getter makes the whole concordance record sound, not just its own word, and answers the
// address of the length byte. An empty word cannot be stored through these setters; that takes
// SETCONCSAVEREC or a write through the live pointer.
LEXPOOL_CONC_WORD(GETDEFAULTSEARCHWORD, SETDEFAULTSEARCHWORD, SearchWord, kSearchWordMax)
LEXPOOL_CONC_WORD(GETDEFAULTEXCLUSIONWORD, SETDEFAULTEXCLUSIONWORD, ExclusionWord, kExclusionWordMax)
LEXPOOL_CONC_WORD(GETDEFAULTCONTEXTWORD, SETDEFAULTCONTEXTWORD, ContextWord, kContextWordMax)

THorizons* GETDEFAULTCOLLOCHORIZONS(void) {
  SettingsGuard g;
  // This points into the same record that GETCONCSAVEREC hands out, so a change made through
  // either pointer shows in both.
  return &g.S().ConcSaveRec.CollocHorizons;
}
void SETDEFAULTCOLLOCHORIZONS(THorizons Horizons) {
  SettingsGuard g;
  g.S().ConcSaveRec.CollocHorizons = Horizons;
}
THorizons* GETDEFAULTCONTEXTHORIZONS(void) {
  SettingsGuard g;
  return &g.S().ConcSaveRec.ContextHorizons;
}
void SETDEFAULTCONTEXTHORIZONS(THorizons Horizons) {
  SettingsGuard g;
  g.S().ConcSaveRec.ContextHorizons = Horizons;
}

uint8_t* GETDEFAULTSORT(void) {
  SettingsGuard g;
  // The caller reads two bytes from here, which relies on SecondSort following MainSort directly
  // in the packed record.
  return &g.S().ConcSaveRec.MainSort;
}
void SETDEFAULTSORT(uint16_t Sort) {
  SettingsGuard g;
  // For example, 0x0302 stores 2 as MainSort and 3 as SecondSort, the same byte order as a
  // little-endian word read at GETDEFAULTSORT's pointer.
  g.S().ConcSaveRec.MainSort = static_cast<uint8_t>(Sort & 0xff);
  g.S().ConcSaveRec.SecondSort = static_cast<uint8_t>(Sort >> 8);
}

// The getter works without the lock, so its Acquire must stay matched with the Publish in the
// setter.
#define LEXPOOL_REFERENCE(GET, SET, FIELD) \
  void* GET(void) {                        \
    lp::ReadGuard g;                       \
    return lp::Acquire(g.S().FIELD);       \
  }                                        \
  void SET(void* P) {                      \
    SettingsGuard g;                       \
    lp::Publish(g.S().FIELD, P);           \
  }

LEXPOOL_REFERENCE(GETMATCHCOLLPTR, SETMATCHCOLLPTR, MatchColl)
LEXPOOL_REFERENCE(GETLEMMACOLLPTR, SETLEMMACOLLPTR, LemmaColl)
LEXPOOL_REFERENCE(GETGRIDHEADINGSPTR, SETGRIDHEADINGSPTR, GridHeadings)
