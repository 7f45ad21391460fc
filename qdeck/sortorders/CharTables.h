// Character tables and sort keys: a text becomes, character by character, a
// string of 8-bit keys whose byte order is the language's order, with case
// folded and multi-letter units given keys 1, 2, 3 ... of their own.
//
// Tables are globals with one copy each; SetCodePage and LoadSpecialSort
// (SortOrders.h) fill them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/SortUnitRecord.h"

namespace quill::qdeck {

// A length-prefixed text of at most N characters.
template <std::size_t N>
struct TShortText {
  uint8_t Length = 0;
  uint8_t Chars[N] = {};

  void Clear() { Length = 0; }
  void Append(const uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n && Length < N; ++i) Chars[Length++] = p[i];
  }
  template <std::size_t M>
  void Append(const TShortText<M>& t) { Append(t.Chars, t.Length); }
};

inline constexpr int kMaxSortUnits = 100;

// The sort key of each character, one table per family. Entries 32..255 as
// the sort order gives them; 1..31 (control characters) get the key of the
// blank, or a key above every unit's when the blank's would be one; 0 stays 0.
extern uint8_t KeyTables[6][256];

// The items of the loaded language line: SortUnits[0 .. SortUnitCount-1]
// are the multi-letter units in ascending order of their texts.
extern TSpecialSortRec SortUnits[kMaxSortUnits];
extern int16_t SortUnitCount;
extern uint8_t UnitFirstLow;   // 255 when no unit is loaded
extern uint8_t UnitFirstHigh;  // 0 when no unit is loaded

extern TShortText<50> LowerLetters;     // accented lower-case letters of the code page
extern TShortText<50> UpperLetters;     // their partners: UpperLetters[i] belongs to LowerLetters[i]
extern TShortText<50> CurrencySymbols;
extern TShortText<180> PaletteSymbols;  // what the symbols palette offers

// Text (NUL-terminated, changed in place) becomes sort keys through Keys
// (one of KeyTables) and Units (SortUnits, SortUnitCount in use). Where
// several units match at a position the longest wins.
void TextToSortKeys(char* text, const uint8_t keys[256], const TSpecialSortRec* units);

// Keys (NUL-terminated, changed in place) become readable upper-case text
// through Collation (a collation string, index 1..255) and Units.
void SortKeysToText(char* keys, const uint8_t collation[256], const TSpecialSortRec* units);

// The upper-case partner of Ch in the current code page, or Ch itself.
uint8_t UpCaseAccented(uint8_t ch);
// Upper-cases S in place ("a".."z" and the code page's accented letters); answers S.
char* UpCaseText(char* s);

// Program start: empties the unit table and the pair lists.
void InitCharTables();

}  // namespace quill::qdeck
