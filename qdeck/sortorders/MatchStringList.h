// The match list: a sorted list of distinct NUL-terminated strings (match
// items in sort keys), duplicates ignored. Plain data that the analysis
// programs read by address; it may live in the shared store.
//
// TMatchStringList (24 bytes):
//   offset  0  Items     char**   Capacity entries, Count in use, ascending
//                                 byte order (unsigned codes)
//   offset  8  Count     int32_t
//   offset 12  Capacity  int32_t
//   offset 16  Arena     uint8_t  ArenaId of the list, its array and its strings
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/Arena.h"
#include "base/ResortList.h"

namespace quill::qdeck {

struct TMatchStringList : TListOps<TMatchStringList, char*> {
  char** Items;
  int32_t Count;
  int32_t Capacity;
  ArenaId Arena;

  // A new empty list in Arena; nullptr when out of memory.
  static TMatchStringList* Create(ArenaId arena);

  enum class AddResult { Added, Duplicate, NoMemory };
  // Puts a copy of S in its place; a string already there is dropped.
  AddResult AddSorted(const char* s);
  // The index of S, or -1.
  int32_t IndexOf(const char* s) const;

  // Frees every string, the array and the list itself.
  void Free();

 private:
  // The first index whose string is not below S.
  int32_t LowerBound(const char* s) const;
};

static_assert(std::is_standard_layout_v<TMatchStringList>);
static_assert(std::is_trivially_copyable_v<TMatchStringList>);
static_assert(offsetof(TMatchStringList, Items) == 0);
static_assert(offsetof(TMatchStringList, Count) == 8);
static_assert(offsetof(TMatchStringList, Capacity) == 12);
static_assert(offsetof(TMatchStringList, Arena) == 16);
static_assert(sizeof(TMatchStringList) == 24);

}  // namespace quill::qdeck
