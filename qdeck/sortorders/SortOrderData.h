// The built-in data of the sort orders: the collation strings of the six
// families, the letter lists of each code page and the family symbols.
#pragma once

#include <cstdint>

namespace quill::qdeck {

struct TByteList {
  const uint8_t* Bytes;
  uint8_t Length;
};

// Position i (1-based) of family f holds BuiltInCollation(f).Bytes[i - 1];
// positions past Length are empty.
TByteList BuiltInCollation(uint8_t family);

struct TCodePageLetters {
  TByteList Lower;
  TByteList Upper;
  TByteList Currency;
};

// The letter lists of a code page (code page 0 has those of 1252); three
// empty lists for a code page not listed.
TCodePageLetters CodePageLetters(uint16_t code_page);

// The family's symbols for the palette.
TByteList FamilySymbols(uint8_t family);

}  // namespace quill::qdeck
