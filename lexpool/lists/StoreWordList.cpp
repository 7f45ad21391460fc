#include <cstring>
#include <new>

#include "base/PCharHolder.h"
#include "lexpool/lists/Lists.h"
#include "lexpool/settings/Settings.h"
#include "lexpool/store/Fnv1a.h"

namespace quill::lexpool {

namespace {

uint32_t HashText(const char* s) {
  uint32_t h = kFnv1aOffset;
  for (auto* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) h = Fnv1aByte(h, *p);
  return h ^ (h >> 15);
}

uint32_t CapacityFor(std::size_t entries) {
  uint32_t cap = 16;
  while (cap < 2 * entries) cap *= 2;
  return cap;
}

// A new empty index; nullptr when the store is full.
TWordIndex* NewIndex(uint32_t capacity) {
  std::size_t bytes = sizeof(TWordIndex) + sizeof(TWordIndexSlot) * capacity;
  auto* index = static_cast<TWordIndex*>(StoreAlloc(bytes));
  if (!index) return nullptr;
  std::memset(static_cast<void*>(index), 0, bytes);
  index->Capacity = capacity;
  return index;
}

// The slot is filled before Text is stored, and Used follows: a program
// killed in between leaves a slot that look-ups find whole or not at all.
void IndexInsert(TWordIndex* index, const char* text) {
  uint32_t h = HashText(text);
  uint32_t mask = index->Capacity - 1;
  TWordIndexSlot* slots = index->Slots();
  uint32_t i = h & mask;
  while (slots[i].Text) i = (i + 1) & mask;
  slots[i].Hash = h;
  Publish(slots[i].Text, text);
  Publish(index->Used, index->Used + 1);
}

bool InPool(const TStoreWordList& w, const void* p) {
  auto a = reinterpret_cast<std::uintptr_t>(p);
  auto b = reinterpret_cast<std::uintptr_t>(w.Pool);
  return w.Pool && a >= b && a < b + w.PoolSize;
}

const char* HolderText(const void* item) { return item ? static_cast<const TPCharHolder*>(item)->Text : nullptr; }

// Room in the index for one more entry; false when the store is full. A
// bigger index is filled first and then replaces the old one.
bool IndexRoomForOne(TStoreWordList& w) {
  TWordIndex* old = w.Index;
  if (old && 2 * (old->Used + 1) <= old->Capacity) return true;
  TWordIndex* index = NewIndex(CapacityFor(static_cast<std::size_t>(old ? old->Used : 0) + 1));
  if (!index) return false;
  if (old)
    for (uint32_t i = 0; i < old->Capacity; ++i)
      if (old->Slots()[i].Text) IndexInsert(index, old->Slots()[i].Text);
  Publish(w.Index, index);
  StoreStep();
  StoreFree(old);
  return true;
}

// Frees what a list that is no longer linked held.
void FreeUnlinked(const TStoreWordList& old) {
  if (old.List) {
    for (int32_t i = 0; i < old.List->Count; ++i) {
      void* item = old.List->Items[i];
      if (item && !InPool(old, item)) static_cast<TPCharHolder*>(item)->Release();
    }
    old.List->Free();
  }
  StoreFree(old.Pool);
  StoreFree(old.Index);
}

// Takes the list away (absent from here on), then clears the other fields.
TStoreWordList Unlink(TStoreWordList& w) {
  const TStoreWordList old = w;
  Publish(w.List, static_cast<TResortList*>(nullptr));
  StoreStep();
  w.Index = nullptr;
  w.Pool = nullptr;
  w.PoolSize = 0;
  return old;
}

}  // namespace

int32_t EntryCount(const TStoreWordList& w) { return w.List ? w.List->Count : 0; }

char* EntryText(const TStoreWordList& w, int32_t index) {
  if (!w.List || index < 0 || index >= w.List->Count) return nullptr;
  return static_cast<TPCharHolder*>(w.List->Items[index])->Text;
}

bool ContainsEntry(const TStoreWordList& w, const char* s) {
  const TWordIndex* index = w.Index;
  if (!s || !w.List || !index || index->Capacity == 0) return false;
  uint32_t h = HashText(s);
  uint32_t mask = index->Capacity - 1;
  const TWordIndexSlot* slots = index->Slots();
  for (uint32_t i = h & mask; slots[i].Text; i = (i + 1) & mask)
    if (slots[i].Hash == h && std::strcmp(slots[i].Text, s) == 0) return true;
  return false;
}

void DropList(TStoreWordList& w) { FreeUnlinked(Unlink(w)); }

bool PutList(TStoreWordList& w, const char* const* entries, std::size_t count) {
  FreeUnlinked(Unlink(w));
  // The new list is made whole while absent and linked last.
  TResortList* list = TResortList::Create(ArenaId::Store);
  if (!list) return false;
  std::size_t bytes = sizeof(TPCharHolder) * count;
  for (std::size_t i = 0; i < count; ++i) bytes += std::strlen(entries[i]) + 1;
  char* pool = nullptr;
  TWordIndex* index = nullptr;
  if (count > 0) {
    pool = bytes <= UINT32_MAX ? static_cast<char*>(StoreAlloc(bytes)) : nullptr;
    index = pool ? NewIndex(CapacityFor(count)) : nullptr;
    if (!index || !list->Grow(static_cast<int32_t>(count))) {
      StoreFree(pool);
      StoreFree(index);
      pool = nullptr;
      index = nullptr;
      count = 0;
    }
  }
  bool whole = count > 0 || bytes == 0;
  auto* holders = reinterpret_cast<TPCharHolder*>(pool);
  char* text = pool + sizeof(TPCharHolder) * count;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t n = std::strlen(entries[i]) + 1;
    std::memcpy(text, entries[i], n);
    holders[i].Text = text;
    holders[i].Arena = ArenaId::Store;
    list->Items[i] = &holders[i];
    IndexInsert(index, text);
    text += n;
  }
  list->Count = static_cast<int32_t>(count);
  w.Pool = pool;
  w.PoolSize = pool ? static_cast<uint32_t>(bytes) : 0;
  w.Index = index;
  StoreStep();
  Publish(w.List, list);
  return whole;
}

bool AddEntry(TStoreWordList& w, const char* s) {
  if (!w.List) {
    TResortList* list = TResortList::Create(ArenaId::Store);
    if (!list) return false;
    Publish(w.List, list);
  }
  if (ContainsEntry(w, s) || w.List->Count >= kMaxListEntries) return true;
  if (!IndexRoomForOne(w)) return false;
  if (!w.List->Grow(w.List->Count + 1)) return false;
  TPCharHolder* h = TPCharHolder::CreateCopy(ArenaId::Store, s);
  if (!h) return false;
  // In the index before the list: a program killed in between leaves a text
  // that look-ups find but the list does not hold, which only blocks adding
  // it again; the holder is linked by the list's count.
  IndexInsert(w.Index, h->Text);
  StoreStep();
  w.List->Add(h);
  return true;
}

void EmptyTagTable(TListsState& l) {
  Publish(l.TagTableCount, int16_t{0});
  std::memset(static_cast<void*>(l.TagTable), 0, sizeof l.TagTable);
}

void BuildTagTable(TListsState& l) {
  SortAscending[0] = true;
  EmptyTagTable(l);
  TResortList* list = l.TagList.List;
  if (!list) return;
  if (list->Count > 1) {
    // Sorted in a copy of the item array, which then replaces the list's
    // own: a sort cut short by a kill never leaves an item twice.
    // It keeps the capacity, so the list's Capacity stays true throughout.
    TResortList copy = *list;
    copy.Items = static_cast<void**>(StoreAlloc(sizeof(void*) * static_cast<std::size_t>(list->Capacity)));
    if (!copy.Items) return;
    std::memcpy(static_cast<void*>(copy.Items), list->Items, sizeof(void*) * static_cast<std::size_t>(list->Count));
    try {
      copy.Sort(0, copy.Count - 1);
    } catch (const std::bad_alloc&) {
      StoreFree(copy.Items);
      return;  // the sort's stack could not grow: no table rather than a half-sorted one
    }
    void** old = list->Items;
    Publish(list->Items, copy.Items);
    StoreStep();
    list->Sorted = copy.Sorted;
    list->Level = copy.Level;
    list->Pivot = nullptr;
    StoreFree(old);
  }
  int32_t n = list->Count < kTagTableSize ? list->Count : kTagTableSize;
  for (int32_t i = 0; i < n; ++i) {
    const char* text = HolderText(list->Items[i]);
    l.TagTable[i].Text = text;
    l.TagTable[i].Length = static_cast<uint16_t>(std::strlen(text));
  }
  Publish(l.TagTableCount, static_cast<int16_t>(n));
}

void ClearUpStopList(TStoreState& s, int n) { DropList(s.Lists.StopLists[n]); }

void ClearUpTagLists(TStoreState& s) {
  EmptyTagTable(s.Lists);
  DropList(s.Lists.TagList);
  DropList(s.Lists.TagTranslateList);
}

}  // namespace quill::lexpool
