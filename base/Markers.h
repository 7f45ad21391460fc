// Marker notation: display form ("*", "?", "#", "<Enter>", "<Tab>") and the
// stored form (codes 25, 23, 24, CR LF, TAB) that the suite matches against.
#pragma once

#include <cstdint>

namespace quill {

inline constexpr char kWildStar = 25;   // "*": one or more characters
inline constexpr char kWildAny = 23;    // "?": any one character
inline constexpr char kWildDigit = 24;  // "#": one decimal digit

// A marker holds at most this many characters; longer texts are cut first.
inline constexpr int kMarkerMaxLength = 50;

// Both conversions share one 51-byte result buffer per program (thread):
// a result stays valid until the next call of either. nullptr reads as "".
const char* DisplayToMarker(const char* s);
const char* MarkerToDisplay(const char* s);

uint8_t CodePageToCharset(uint16_t code_page);
uint8_t SortFamilyToCharset(uint8_t family);

}  // namespace quill
