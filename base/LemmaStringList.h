// A lemma list: headwords, each with the list of its forms. Plain data that
// other programs read by address; it may live in the shared store.
//
// TLemmaEntry (16 bytes):
//   offset 0  Text   char*        the headword, NUL-terminated, owned by the list
//   offset 8  Forms  TPcharList*  the headword's forms, owned by the list
//
// TLemmaStringList (24 bytes):
//   offset  0  Items     TLemmaEntry*  Capacity entries, Count in use
//   offset  8  Count     int32_t
//   offset 12  Capacity  int32_t
//   offset 16  Arena     uint8_t  ArenaId of the list and all it owns
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/Arena.h"
#include "base/PCharHolder.h"
#include "base/ResortList.h"

namespace quill {

struct TLemmaEntry {
  char* Text;
  TPcharList* Forms;
};

static_assert(std::is_standard_layout_v<TLemmaEntry>);
static_assert(offsetof(TLemmaEntry, Text) == 0);
static_assert(offsetof(TLemmaEntry, Forms) == 8);
static_assert(sizeof(TLemmaEntry) == 16);

struct TLemmaStringList : TListOps<TLemmaStringList, TLemmaEntry> {
  TLemmaEntry* Items;
  int32_t Count;
  int32_t Capacity;
  ArenaId Arena;

  // A new empty, unsorted list in Arena; nullptr when out of memory.
  static TLemmaStringList* Create(ArenaId arena);

  // Adds a copy of Headword with Forms (a list of the same arena) as its
  // form list, which the lemma list owns from then on. The index, or -1
  // when out of memory: Forms then stays the caller's.
  int32_t AddObject(const char* headword, TPcharList* forms);
  // Adds a copy of Headword with a new, empty form list; that form list, or
  // nullptr (list unchanged) when out of memory.
  TPcharList* AddHeadword(const char* headword);

  // Releases every form list from index 0 upwards, with the headwords, then
  // frees the list itself.
  void Free();
};

static_assert(std::is_standard_layout_v<TLemmaStringList>);
static_assert(std::is_trivially_copyable_v<TLemmaStringList>);
static_assert(offsetof(TLemmaStringList, Items) == 0);
static_assert(offsetof(TLemmaStringList, Count) == 8);
static_assert(offsetof(TLemmaStringList, Capacity) == 12);
static_assert(offsetof(TLemmaStringList, Arena) == 16);
static_assert(sizeof(TLemmaStringList) == 24);

}  // namespace quill
