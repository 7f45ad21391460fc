/*
 * Keeps distinct strings in ascending byte order in memory from the list's own arena. Lookup and
 * insertion share one binary search, so the order must hold at all times.
 */
#include "qdeck/sortorders/MatchStringList.h"

#include <cstring>

namespace quill::qdeck {

TMatchStringList* TMatchStringList::Create(ArenaId arena) {
  auto* list = static_cast<TMatchStringList*>(ArenaAlloc(arena, sizeof(TMatchStringList)));
  if (!list) return nullptr;
  std::memset(static_cast<void*>(list), 0, sizeof(TMatchStringList));
  // The zeroed block is already an empty list; AddSorted needs Arena to allocate its copies.
  list->Arena = arena;
  return list;
}

int32_t TMatchStringList::LowerBound(const char* s) const {
  int32_t lo = 0, hi = Count;
  while (lo < hi) {
    int32_t mid = lo + (hi - lo) / 2;
    if (std::strcmp(Items[mid], s) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

int32_t TMatchStringList::IndexOf(const char* s) const {
  int32_t i = LowerBound(s);
  return i < Count && std::strcmp(Items[i], s) == 0 ? i : -1;
}

TMatchStringList::AddResult TMatchStringList::AddSorted(const char* s) {
  // The same index serves the duplicate test and the insertion, which keeps the order.
  int32_t i = LowerBound(s);
  if (i < Count && std::strcmp(Items[i], s) == 0) return AddResult::Duplicate;
  char* copy = ArenaStrDup(Arena, s);
  if (!copy) return AddResult::NoMemory;
  if (!Insert(i, copy)) {
    // The copy is not in the list yet, so Free would not reach it.
    ArenaFree(Arena, copy);
    return AddResult::NoMemory;
  }
  return AddResult::Added;
}

// Only gives blocks back: a program still reading the list by its address
// sees it whole until the store reclaims them.
void TMatchStringList::Free() {
  // Kept in a local because the list's own block goes back last.
  ArenaId arena = Arena;
  for (int32_t i = 0; i < Count; ++i) ArenaFree(arena, Items[i]);
  FreeArray();
  ArenaFree(arena, this);
}

}  // namespace quill::qdeck
