// Holders that put heap texts and records into lists, and the list of text
// holders. All plain data: other programs read them by address, and they
// may live in the shared store. Each holder records the arena it and what it
// owns come from.
//
// TPCharHolder (16 bytes):
//   offset 0  Text   char*    NUL-terminated text owned by the holder
//   offset 8  Arena  uint8_t  ArenaId of the holder and its text
//
// TPcharList, a list of TPCharHolder* (24 bytes):
//   offset  0  Items     TPCharHolder**
//   offset  8  Count     int32_t
//   offset 12  Capacity  int32_t
//   offset 16  Arena     uint8_t  ArenaId of the list, its array and its holders
//
// Tspecial_sorts_recHolder (12 bytes):
//   offset  0  Rec    TSpecialSortRec (11 bytes, by value)
//   offset 11  Arena  uint8_t
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/Arena.h"
#include "base/ResortList.h"
#include "base/SpecialSortRec.h"

namespace quill {

struct TPCharHolder {
  char* Text;
  ArenaId Arena;

  // A holder in Arena that owns P, a text allocated in the same arena.
  // nullptr when out of memory; P then stays the caller's.
  static TPCharHolder* Create(ArenaId arena, char* p);
  // A holder of a fresh copy of S; nullptr (nothing kept) when out of memory.
  static TPCharHolder* CreateCopy(ArenaId arena, const char* s);
  // Frees Text, then the holder.
  void Release();
};

static_assert(std::is_standard_layout_v<TPCharHolder>);
static_assert(std::is_trivially_copyable_v<TPCharHolder>);
static_assert(offsetof(TPCharHolder, Text) == 0);
static_assert(offsetof(TPCharHolder, Arena) == 8);
static_assert(sizeof(TPCharHolder) == 16);

struct TPcharList : TListOps<TPcharList, TPCharHolder*> {
  TPCharHolder** Items;
  int32_t Count;
  int32_t Capacity;
  ArenaId Arena;

  // A new empty list in Arena; nullptr when out of memory.
  static TPcharList* Create(ArenaId arena);
  void Init(ArenaId arena);
  // Adds a holder of a copy of S; its index, or -1 (list unchanged) when
  // out of memory.
  int32_t AddCopy(const char* s);
  // Releases every holder from index 0 upwards, then frees the list itself.
  void ReleaseAll();
};

static_assert(std::is_standard_layout_v<TPcharList>);
static_assert(std::is_trivially_copyable_v<TPcharList>);
static_assert(offsetof(TPcharList, Items) == 0);
static_assert(offsetof(TPcharList, Count) == 8);
static_assert(offsetof(TPcharList, Capacity) == 12);
static_assert(offsetof(TPcharList, Arena) == 16);
static_assert(sizeof(TPcharList) == 24);

struct Tspecial_sorts_recHolder {
  TSpecialSortRec Rec;
  ArenaId Arena;

  // A holder of a copy of Rec; nullptr when out of memory.
  static Tspecial_sorts_recHolder* Create(ArenaId arena, const TSpecialSortRec& rec);
  void Free();
};

static_assert(std::is_standard_layout_v<Tspecial_sorts_recHolder>);
static_assert(offsetof(Tspecial_sorts_recHolder, Rec) == 0);
static_assert(offsetof(Tspecial_sorts_recHolder, Arena) == 11);
static_assert(sizeof(Tspecial_sorts_recHolder) == 12);

// A TResortList of TPCharHolder: adds a holder of a copy of S in the
// list's arena; its index, or -1 (list unchanged) when out of memory.
int32_t AddTextCopy(TResortList& list, const char* s);
// Releases every holder of the list from index 0 upwards and empties it.
void ReleaseHolders(TResortList& list);
// ReleaseHolders, then frees the list itself.
void ReleaseAllHolders(TResortList* list);

}  // namespace quill
