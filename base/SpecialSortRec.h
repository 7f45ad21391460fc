// One multi-letter sort unit of a language line (or a single letter).
//
// Packed, 11 bytes:
//   offset 0  Key            uint8_t  the sort key standing for the item
//   offset 1  NextLetterKey  uint8_t  key of the single letter after a unit; 0 for a letter
//   offset 2  Text           uint8_t[9] length byte, then at most 8 characters
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace quill {

#pragma pack(push, 1)
struct TSpecialSortRec {
  uint8_t Key;
  uint8_t NextLetterKey;
  uint8_t Text[9];
};
#pragma pack(pop)

static_assert(std::is_standard_layout_v<TSpecialSortRec>);
static_assert(std::is_trivially_copyable_v<TSpecialSortRec>);
static_assert(offsetof(TSpecialSortRec, Key) == 0);
static_assert(offsetof(TSpecialSortRec, NextLetterKey) == 1);
static_assert(offsetof(TSpecialSortRec, Text) == 2);
static_assert(sizeof(TSpecialSortRec) == 11);

}  // namespace quill
