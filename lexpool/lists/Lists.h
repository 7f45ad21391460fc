// The word lists of the store: three stop lists (0 Tallyrex, 1 Linescan,
// 2 Salienta), the tag list and the tag-translate list, each with a hash
// index for its look-ups, and the tag table that the tag scanner searches.
// All plain data in the store; the behaviour lives in StoreWordList.cpp.
//
// TStoreWordList (40 bytes):
//   offset  0  List      TResortList*  the list, nullptr while absent; its
//                                      items are TPCharHolder* in ArenaId::Store
//   offset  8  Pool      char*         one block holding the holders and texts
//                                      that a load put in (nullptr: none); a
//                                      holder outside it was added on its own
//   offset 16  PoolSize  uint32_t      bytes of Pool
//   offset 24  Index     TWordIndex*   the look-up index (nullptr: none)
//   offset 32  (reserved)
// The list is present only while List is set: a change takes List away
// first and sets it last, so a program killed in between leaves it absent.
//
// TWordIndex: Capacity (uint32_t, a power of two), Used (uint32_t, filled
// slots, at most half), then Capacity TWordIndexSlot (16 bytes: offset 0
// Hash, uint32_t, of the text; offset 8 Text, const char*, the entry's own
// text, nullptr for an empty slot), open addressing with linear probing. A
// bigger index replaces the old one by one pointer store. The index refers
// to the texts, not to positions, so sorting the list keeps it.
//
// Tag table, read by the tag scanner under the store's lock:
//   TagTable[0 .. TagTableCount-1], TTagTableEntry (16 bytes):
//     offset 0  Text    const char*  the text of a tag list entry (the entry's
//                                    own copy, NUL-terminated, stored form of
//                                    marker notation: 23 "?", 24 "#", 25 "*")
//     offset 8  Length  uint16_t     strlen(Text)
//   in ascending unsigned byte order of the texts (strcmp order). The count
//   is set to 0 before the entries change and to n once they are written.
//   TagTableCount is 0..1006; it is 0 whenever
//   the tag list is absent, empty, or replaced without a new build. The texts
//   stay valid while the tag list stays in place (a replaced list is freed
//   late, through the store's deferred free).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/ResortList.h"

namespace quill::lexpool {

struct TStoreState;

inline constexpr int kStopListCount = 3;
inline constexpr int32_t kMaxListEntries = 16368;
inline constexpr int kTagTableSize = 1006;
inline constexpr std::size_t kMaxEntryLength = 50;

struct TWordIndexSlot {
  uint32_t Hash;
  const char* Text;
};

struct TWordIndex {
  uint32_t Capacity;
  uint32_t Used;
  TWordIndexSlot* Slots() { return reinterpret_cast<TWordIndexSlot*>(this + 1); }
  const TWordIndexSlot* Slots() const { return reinterpret_cast<const TWordIndexSlot*>(this + 1); }
};
static_assert(sizeof(TWordIndex) == 8);

struct TStoreWordList {
  TResortList* List;
  char* Pool;
  uint32_t PoolSize;
  TWordIndex* Index;
  uint64_t Reserved;
};

struct TTagTableEntry {
  const char* Text;
  uint16_t Length;
};

struct TListsState {
  TStoreWordList StopLists[kStopListCount];
  TStoreWordList TagList;
  TStoreWordList TagTranslateList;
  uint8_t StopWanted[kStopListCount];
  uint8_t TagsWanted;
  uint8_t TagTranslationsWanted;
  int16_t TagTableCount;
  TTagTableEntry TagTable[kTagTableSize];
};

static_assert(std::is_standard_layout_v<TListsState> && std::is_trivially_copyable_v<TListsState>);
static_assert(sizeof(TWordIndexSlot) == 16 && offsetof(TWordIndexSlot, Text) == 8);
static_assert(sizeof(TStoreWordList) == 40);
static_assert(offsetof(TStoreWordList, Index) == 24);
static_assert(sizeof(TTagTableEntry) == 16 && offsetof(TTagTableEntry, Length) == 8);

// --- under the store's lock ------------------------------------------------

// Entry count of a list; 0 while absent.
int32_t EntryCount(const TStoreWordList& w);
// The text of entry Index, nullptr when absent or out of range.
char* EntryText(const TStoreWordList& w, int32_t index);
// True when S equals an entry (whole text, byte for byte); false for nullptr.
bool ContainsEntry(const TStoreWordList& w, const char* s);

// Makes the list absent, then frees it with its holders, texts and index.
void DropList(TStoreWordList& w);
// Replaces the list by a new one holding Entries (texts of 1..50 bytes,
// distinct), in this order. False when the store is full: the list is then
// left empty (or absent when even that cannot be made).
bool PutList(TStoreWordList& w, const char* const* entries, std::size_t count);
// Adds a copy of S unless it is there already or the list holds
// kMaxListEntries; creates the list when absent. False when the store is full.
bool AddEntry(TStoreWordList& w, const char* s);

// Sorts the tag list (ascending) and fills the tag table from it; an absent
// list gives an empty table.
void BuildTagTable(TListsState& l);
void EmptyTagTable(TListsState& l);

// CLEARUPHEAP's parts: stop list n (its file name is freed by the caller);
// the tag and tag-translate lists and the tag table.
void ClearUpStopList(TStoreState& s, int n);
void ClearUpTagLists(TStoreState& s);

}  // namespace quill::lexpool
