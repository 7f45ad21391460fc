/*
 * Converts zero-terminated text to one-byte sort keys and back, in place and without changing its
 * length, and upper-cases text through paired letter lists. Both conversions take the number of
 * units from the shared SortUnitCount, so the array passed in must hold at least that many.
 * InitCharTables empties the units and the pair lists, so anything put there earlier is lost,
 * while KeyTables keeps its contents.
 */
#include "qdeck/sortorders/CharTables.h"

#include <cstring>

#include "qdeck/sortorders/SortOrders.h"

namespace quill::qdeck {

uint8_t KeyTables[6][256];
TSpecialSortRec SortUnits[kMaxSortUnits];
int16_t SortUnitCount = 0;
// Low above high is an empty range: no byte passes the first-byte test until units widen it.
uint8_t UnitFirstLow = 255;
uint8_t UnitFirstHigh = 0;
TShortText<50> LowerLetters;
TShortText<50> UpperLetters;
TShortText<50> CurrencySymbols;
TShortText<180> PaletteSymbols;

namespace {

// Length of the longest unit matching at p, and its key; 0 when none does.
inline int MatchUnit(const uint8_t* p, const TSpecialSortRec* units, int count, uint8_t* key) {
  int best = 0;
  for (int u = 0; u < count; ++u) {
    const TSpecialSortRec& r = units[u];
    int len = r.Text[0] > 8 ? 8 : r.Text[0];
    // Only a longer unit replaces the match so far, so the earlier of two equal ones wins and an
    // empty unit never matches.
    if (len <= best || r.Text[1] != p[0]) continue;
    int i = 1;
    while (i < len && p[i] != 0 && p[i] == r.Text[1 + i]) ++i;
    if (i == len) {
      best = len;
      *key = r.Key;
    }
  }
  return best;
}

}  // namespace

void TextToSortKeys(char* text, const uint8_t keys[256], const TSpecialSortRec* units) {
  auto* p = reinterpret_cast<uint8_t*>(text);
  const int count = SortUnitCount;
  if (count <= 0) {
    for (; *p; ++p) *p = keys[*p];
    return;
  }
  const uint8_t low = UnitFirstLow;
  const uint8_t high = UnitFirstHigh;
  while (*p) {
    uint8_t ch = *p;
    if (ch >= low && ch <= high) {
      uint8_t key = 0;
      int len = MatchUnit(p, units, count, &key);
      if (len > 0) {
        // The key fills the unit's whole width: "ch" with key 5 becomes 5, 5, which SortKeysToText
        // turns back into "ch".
        std::memset(p, key, static_cast<std::size_t>(len));
        p += len;
        continue;
      }
    }
    *p++ = keys[ch];
  }
}

void SortKeysToText(char* keys, const uint8_t collation[256], const TSpecialSortRec* units) {
  auto* p = reinterpret_cast<uint8_t*>(keys);
  const int count = SortUnitCount;
  while (*p) {
    uint8_t v = *p;
    if (count > 0 && v < 32) {
      const TSpecialSortRec* found = nullptr;
      for (int u = 0; u < count; ++u) {
        if (units[u].Key == v) {
          found = &units[u];
          break;
        }
      }
      if (found) {
        int len = found->Text[0] > 8 ? 8 : found->Text[0];
        int i = 0;
        for (; i < len && p[i]; ++i) p[i] = found->Text[1 + i];
        // Moves on at least one byte, or a unit with empty text would loop forever.
        p += i > 0 ? i : 1;
        continue;
      }
    }
    uint8_t c = collation[v];
    *p++ = c < 32 ? '?' : c;
  }
}

uint8_t UpCaseAccented(uint8_t ch) {
  for (int i = 0; i < LowerLetters.Length; ++i)
    if (LowerLetters.Chars[i] == ch) return i < UpperLetters.Length ? UpperLetters.Chars[i] : ch;
  return ch;
}

char* UpCaseText(char* s) {
  // A plain letter the code page pairs itself (the Turkish dotted i) takes
  // its partner from the letter lists.
  bool lists_plain = false;
  for (int i = 0; i < LowerLetters.Length && !lists_plain; ++i)
    lists_plain = LowerLetters.Chars[i] >= 'a' && LowerLetters.Chars[i] <= 'z';
  for (auto* p = reinterpret_cast<uint8_t*>(s); *p; ++p) {
    if (*p >= 'a' && *p <= 'z') {
      // A plain letter without a partner in the lists falls back to subtracting 32, as 'a' 97 to
      // 'A' 65.
      uint8_t up = lists_plain ? UpCaseAccented(*p) : *p;
      *p = up != *p ? up : static_cast<uint8_t>(*p - 32);
    } else if (*p >= 128) {
      *p = UpCaseAccented(*p);
    }
  }
  return s;
}

void InitCharTables() {
  std::memset(SortUnits, 0, sizeof SortUnits);
  SortUnitCount = 0;
  UnitFirstLow = 255;
  UnitFirstHigh = 0;
  ClearPairLists();
}

}  // namespace quill::qdeck
