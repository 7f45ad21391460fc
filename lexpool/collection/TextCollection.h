// The text collection: the chosen texts (TFileDetailsHolderList of
// TFileDetailsHolder) and their directories (TDir_Info_List of
// TPCharHolder), each with a hash index beside it for the look-ups that run
// once per added file. All plain data, in the arena the list records (the
// store for the library's collections).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/Arena.h"
#include "base/PCharHolder.h"
#include "base/ResortList.h"
#include "lexpool/include/lexpool_collection.h"

namespace quill::lexpool {

struct TStoreState;

inline constexpr int32_t kMaxTexts = LEXPOOL_MAX_TEXTS;
inline constexpr std::size_t kMaxFullName = LEXPOOL_MAX_FULL_NAME;

// Names compare ignoring the case of a..z only.
bool SameNameFolded(const char* a, const char* b);
uint32_t HashFolded(const char* s, uint32_t seed);

// An open-addressing table (linear probing) of 1-based entry numbers with
// the hash of each entry's key. Capacity is a power of two, kept at least
// twice the number of filled slots; no slot is ever emptied. A bigger table
// replaces the old one by one pointer store. A slot may name an entry that
// the list does not hold (yet): look-ups check the entry itself.
struct TIndexSlot {
  uint32_t Hash;
  int32_t Entry;  // 0: empty
};

struct TCollIndexTable {
  int32_t Capacity;
  int32_t Used;
  TIndexSlot* Slots() { return reinterpret_cast<TIndexSlot*>(this + 1); }
  const TIndexSlot* Slots() const { return reinterpret_cast<const TIndexSlot*>(this + 1); }
};

struct TCollIndex {
  TCollIndexTable* Table;  // nullptr: empty
  uint64_t Reserved;

  void Init() {
    Table = nullptr;
    Reserved = 0;
  }
  // Room for Needed entries; false (index unchanged) when out of memory.
  bool Reserve(ArenaId arena, int32_t needed);
  // Needs room (Reserve first).
  void Insert(uint32_t hash, int32_t entry);
  // The first entry in probe order with Hash for which Match(entry) holds; 0
  // when none.
  template <class Match>
  int32_t Find(uint32_t hash, Match match) const {
    const TCollIndexTable* t = Table;
    if (!t) return 0;
    uint32_t mask = static_cast<uint32_t>(t->Capacity) - 1;
    for (uint32_t i = hash & mask;; i = (i + 1) & mask) {
      const TIndexSlot& slot = t->Slots()[i];
      if (slot.Entry == 0) return 0;
      if (slot.Hash == hash && match(slot.Entry)) return slot.Entry;
    }
  }
  void Free(ArenaId arena);
};

static_assert(std::is_trivially_copyable_v<TCollIndex>);

// One chosen text. Details is the live record handed out to programs; the
// holder's own copies of the size, directory number and name are what the
// library answers, looks up and frees.
//
// Linux layout (40 bytes, then the name copy in the same block):
//   offset  0  Details  TFileDetails (18 bytes, packed)
//   offset 24  Name     char*    the holder's own copy of the name (offset 40), or nil
//   offset 32  Size     int32_t
//   offset 36  Dir      uint16_t
//   offset 38  Arena    uint8_t  ArenaId of the holder and its name
struct TFileDetailsHolder {
  TFileDetails Details;
  char* Name;
  int32_t Size;
  uint16_t Dir;
  ArenaId Arena;

  // A holder of a copy of Details with a fresh copy of its name (a nil name
  // stays nil), in one block; nullptr when out of memory.
  static TFileDetailsHolder* Create(ArenaId arena, const TFileDetails& details);
  // Puts the holder's own size, directory and name back into Details.
  void Refresh();
  // Frees the holder with its own name copy (never Details.ShortName).
  void Release();
};

static_assert(std::is_standard_layout_v<TFileDetailsHolder>);
static_assert(offsetof(TFileDetailsHolder, Details) == 0);
static_assert(offsetof(TFileDetailsHolder, Name) == 24);
static_assert(offsetof(TFileDetailsHolder, Size) == 32);
static_assert(offsetof(TFileDetailsHolder, Dir) == 36);
static_assert(offsetof(TFileDetailsHolder, Arena) == 38);
static_assert(sizeof(TFileDetailsHolder) == 40);

// The text collection, entries in the order they were added.
//
// Linux layout (40 bytes):
//   offset  0  Items     TFileDetailsHolder**
//   offset  8  Count     int32_t  entries; an entry is in the list once counted
//   offset 12  Capacity  int32_t
//   offset 16  Arena     uint8_t
//   offset 24  Index     TCollIndex: key size, directory number and folded name
struct TFileDetailsHolderList : TListOps<TFileDetailsHolderList, TFileDetailsHolder*> {
  TFileDetailsHolder** Items;
  int32_t Count;
  int32_t Capacity;
  ArenaId Arena;
  TCollIndex Index;

  static TFileDetailsHolderList* Create(ArenaId arena);
  // Appends a holder made from Details; false (nothing changed) when the
  // list is full or out of memory. Checks no more than that.
  bool AddDetails(const TFileDetails& details);
  // The 1-based number of the first entry with this size, directory and
  // name (ignoring case); 0 when none or the name is nil or empty.
  int32_t Find(int32_t size, uint16_t dir, const char* name) const;
  // Entry N (1-based); nullptr when out of range.
  TFileDetailsHolder* Entry(int32_t n) const { return n >= 1 && n <= Count ? Items[n - 1] : nullptr; }
  // Releases every holder from index 0 upwards, the index, then the list.
  void ReleaseAll();
};

static_assert(std::is_standard_layout_v<TFileDetailsHolderList>);
static_assert(offsetof(TFileDetailsHolderList, Index) == 24);
static_assert(sizeof(TFileDetailsHolderList) == 40);

// The directory collection, names as the callers gave them, no two equal
// ignoring case. Same layout as TFileDetailsHolderList, the index keyed by
// the folded name.
struct TDir_Info_List : TListOps<TDir_Info_List, TPCharHolder*> {
  TPCharHolder** Items;
  int32_t Count;
  int32_t Capacity;
  ArenaId Arena;
  TCollIndex Index;

  static TDir_Info_List* Create(ArenaId arena);
  // Appends a copy of Dir unless it is nil or empty, there already
  // (ignoring case), the list is full or out of memory.
  bool AddDir(const char* dir);
  // 1-based number of the directory equal to Dir ignoring case; 0 when none.
  int32_t Find(const char* dir) const;
  const char* Name(int32_t n) const { return n >= 1 && n <= Count && Items[n - 1] ? Items[n - 1]->Text : nullptr; }
  void ReleaseAll();
};

static_assert(std::is_standard_layout_v<TDir_Info_List>);
static_assert(offsetof(TDir_Info_List, Index) == 24);
static_assert(sizeof(TDir_Info_List) == 40);

// The collection's part of the store: the two collections (nullptr when
// absent) and the exact sum behind TStoreState::TotalBytes, which holds it
// saturated to 32 bits for GETTOTALBYTES / SETTOTALBYTES.
struct TTextCollectionState {
  TFileDetailsHolderList* Texts;
  TDir_Info_List* Dirs;
  int64_t TotalBytesSum;
};

static_assert(std::is_trivially_copyable_v<TTextCollectionState>);

// A short name the library accepts: not nil or empty, not "." or "..", no
// "\", "/" or ":".
bool IsAcceptableShortName(const char* name);

// Makes both collections absent, then releases them with all their
// entries; total bytes stays (CLEARUPHEAP).
void ReleaseTextCollections(TStoreState& s);
// ReleaseTextCollections, then total bytes 0 (CLEARTEXTCOLLECTIONS).
void ClearTextCollections(TStoreState& s);
// ClearTextCollections, then both collections present and empty.
void InitTextCollections(TStoreState& s);
// Appends a text after the checks of ADDTOTEXTNAMECOLLECTION, adding its size to
// total bytes.
bool AddText(TStoreState& s, const TFileDetails& details);
// Directory N + entry N's name into Buffer (kMaxFullName + 1 bytes); false
// when there is no such entry or directory, or the whole does not fit.
bool FullFileName(const TStoreState& s, int32_t n, char* buffer);

}  // namespace quill::lexpool
