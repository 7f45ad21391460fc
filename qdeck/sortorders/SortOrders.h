// Language sort orders: the collation strings of the six families, the
// reconciliation of language and code page, the key tables' rebuild and
// the reader of the language information file langinfo.txt, whose line for
// the current language refines its family's collation and defines the
// multi-letter sort units.
#pragma once

#include <cstdint>
#include <string>

#include "base/ResortList.h"
#include "base/SortUnitRecord.h"
#include "qdeck/sortorders/CharTables.h"
#include "qdeck/sortorders/Languages.h"

namespace quill::qdeck {

// Full DOS name of langinfo.txt (opened through the DOS view of the files);
// start-up sets it.
extern std::string LangInfoPath;
// The code page named by the language line loaded last; 1252 at start.
extern uint16_t LangInfoCodePage;

// One collation string per family: position i (1..255) holds the character
// that sorts i-th, 0 an empty position; index 0 is unused.
extern uint8_t CollationStrings[6][256];

// An {x=yz} item: x sorts as yz.
struct TExpansion {
  uint8_t Char;
  char Text[3];  // up to 2 characters and a NUL
};
inline constexpr int kMaxExpansions = 10;
extern TExpansion Expansions[kMaxExpansions];
extern TExpansion ExpansionKeys[kMaxExpansions];  // Expansions in sort keys
extern int16_t ExpansionCount;

// The bracketed items of the line (PairVariants) and the item before each
// (PairBases), each followed by ","; after BuildSortKeyTable one key per item.
extern char PairBases[256];
extern char PairVariants[256];

void ClearPairLists();

// Letter lists, palette symbols and key tables for the code page; writes
// CodePage and CodePageFamily of the text settings.
void SetCodePage(uint16_t code_page);

// Rebuilds KeyTables and the key forms of pairs, expansions and the units'
// NextLetterKey, for the text settings' CodePageFamily.
void BuildSortKeyTable();

// Corrects CodePage when it doesn't suit Language (with the "Codepage reset
// to" message) and reloads the sort order when language or code page
// differ from what was applied last. True when it was (re)loaded.
bool SetLanguageAndCodePage(uint8_t& family, uint8_t& language, uint16_t& code_page);

// Applies the current language's line of langinfo.txt. False (with its
// message) when the file, the line or its format fails; the tables then stay
// those of the line loaded before, rebuilt for the code page in force.
// EInOutError when the file cannot be read.
bool LoadSpecialSort(uint8_t& family);

// Program start, after InitCharTables: built-in collation strings,
// LangInfoCodePage 1252, SetCodePage with the text settings' code page.
void InitSpecialSort();

// ---- The language line, parsed into scratch state first ----

// Everything one language line sets; committed only when the whole line
// parsed.
struct TLangLine {
  uint8_t Family = 0;
  uint8_t Collation[256] = {};  // the family's collation string, changed
  uint16_t CodePage = 0;        // LangInfoCodePage after the line
  TSpecialSortRec Units[kMaxSortUnits] = {};
  int16_t UnitCount = 0;
  int16_t RecordCount = 0;  // records in Units (units first)
  uint8_t FirstLow = 255, FirstHigh = 0;
  TExpansion Expansions[kMaxExpansions] = {};
  int16_t ExpansionCount = 0;
  char PairBases[256] = {};
  char PairVariants[256] = {};
};

// Does the line hold Name at one of its first five characters, followed by
// a blank or "]"?
bool LineNamesLanguage(const std::string& line, const char* name);

// Parses one language line for Family, starting from Collation (the
// family's current string) and CodePage (LangInfoCodePage in force). False
// when the line is of the wrong format; Out is then not to be used.
bool ParseLangInfoLine(const std::string& line, uint8_t family, const uint8_t collation[256], uint16_t code_page,
                       TLangLine& out);

// Puts a parsed line in force (collation, units, expansions, pairs,
// LangInfoCodePage); the caller then rebuilds the key tables.
void CommitLangLine(const TLangLine& line);

// The list that orders the sort units while a line is loaded: a TResortList
// of Tspecial_sorts_recHolder, compared by the length of Text until its
// first sort and by Text afterwards.
class TSpecial_SortList {
 public:
  TSpecial_SortList();
  ~TSpecial_SortList();
  TSpecial_SortList(const TSpecial_SortList&) = delete;
  TSpecial_SortList& operator=(const TSpecial_SortList&) = delete;

  void Add(const TSpecialSortRec& rec);  // std::bad_alloc when out of memory
  void Sort(int32_t lo, int32_t hi);
  int32_t Count() const { return list_->Count; }
  const TSpecialSortRec& Rec(int32_t i) const;
  TResortList& List() { return *list_; }

 private:
  TResortList* list_;
};

// Test support: the state applied last (language, code page), forgotten.
void ForgetAppliedSortOrder();

}  // namespace quill::qdeck
