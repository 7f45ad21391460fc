#include <cstring>
#include <new>

#include "base/PCharHolder.h"
#include "lexpool/lists/Lists.h"
#include "lexpool/settings/Settings.h"

namespace quill::lexpool {

namespace {

uint32_t HashText(const char* s) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (auto* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) h = (h ^ *p) * 16777619u;
  return h ^ (h >> 15);
}

uint32_t CapacityFor(std::size_t entries) {
  uint32_t cap = 16;
  while (cap < 2 * entries) cap *= 2;
  return cap;
}

TWordIndexSlot* NewIndex(uint32_t capacity) {
  auto* slots = static_cast<TWordIndexSlot*>(StoreAlloc(sizeof(TWordIndexSlot) * capacity));
  if (slots) std::memset(static_cast<void*>(slots), 0, sizeof(TWordIndexSlot) * capacity);
  return slots;
}

void IndexInsert(TWordIndexSlot* slots, uint32_t capacity, const char* text) {
  uint32_t h = HashText(text);
  uint32_t i = h & (capacity - 1);
  while (slots[i].Text) i = (i + 1) & (capacity - 1);
  slots[i].Hash = h;
  slots[i].Text = text;
}

bool InPool(const TStoreWordList& w, const void* p) {
  auto a = reinterpret_cast<std::uintptr_t>(p);
  auto b = reinterpret_cast<std::uintptr_t>(w.Pool);
  return w.Pool && a >= b && a < b + w.PoolSize;
}

const char* HolderText(const void* item) { return item ? static_cast<const TPCharHolder*>(item)->Text : nullptr; }

// Room in the index for one more entry; false when the store is full.
bool IndexRoomForOne(TStoreWordList& w) {
  if (w.Index && 2 * (w.IndexUsed + 1) <= w.IndexCapacity) return true;
  uint32_t cap = CapacityFor(static_cast<std::size_t>(w.IndexUsed) + 1);
  TWordIndexSlot* slots = NewIndex(cap);
  if (!slots) return false;
  for (uint32_t i = 0; i < w.IndexCapacity; ++i)
    if (w.Index[i].Text) IndexInsert(slots, cap, w.Index[i].Text);
  StoreFree(w.Index);
  w.Index = slots;
  w.IndexCapacity = cap;
  return true;
}

}  // namespace

int32_t EntryCount(const TStoreWordList& w) { return w.List ? w.List->Count : 0; }

char* EntryText(const TStoreWordList& w, int32_t index) {
  if (!w.List || index < 0 || index >= w.List->Count) return nullptr;
  return static_cast<TPCharHolder*>(w.List->Items[index])->Text;
}

bool ContainsEntry(const TStoreWordList& w, const char* s) {
  if (!s || !w.Index || w.IndexCapacity == 0) return false;
  uint32_t h = HashText(s);
  uint32_t mask = w.IndexCapacity - 1;
  for (uint32_t i = h & mask; w.Index[i].Text; i = (i + 1) & mask)
    if (w.Index[i].Hash == h && std::strcmp(w.Index[i].Text, s) == 0) return true;
  return false;
}

void DropList(TStoreWordList& w) {
  // The list is absent before anything is freed, so a program that dies in
  // here leaves no reference to a freed block.
  const TStoreWordList old = w;
  w = TStoreWordList{};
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

bool PutList(TStoreWordList& w, const char* const* entries, std::size_t count) {
  DropList(w);
  w.List = TResortList::Create(ArenaId::Store);
  if (!w.List) return false;
  if (count == 0) return true;

  std::size_t bytes = sizeof(TPCharHolder) * count;
  for (std::size_t i = 0; i < count; ++i) bytes += std::strlen(entries[i]) + 1;
  uint32_t cap = CapacityFor(count);
  w.Pool = bytes <= UINT32_MAX ? static_cast<char*>(StoreAlloc(bytes)) : nullptr;
  w.Index = w.Pool ? NewIndex(cap) : nullptr;
  if (!w.Index || !w.List->Grow(static_cast<int32_t>(count))) {
    StoreFree(w.Pool);
    StoreFree(w.Index);
    w.Pool = nullptr;
    w.Index = nullptr;
    return false;
  }
  w.PoolSize = static_cast<uint32_t>(bytes);
  w.IndexCapacity = cap;

  auto* holders = reinterpret_cast<TPCharHolder*>(w.Pool);
  char* text = w.Pool + sizeof(TPCharHolder) * count;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t n = std::strlen(entries[i]) + 1;
    std::memcpy(text, entries[i], n);
    holders[i].Text = text;
    holders[i].Arena = ArenaId::Store;
    w.List->Items[i] = &holders[i];
    IndexInsert(w.Index, cap, text);
    text += n;
  }
  w.List->Count = static_cast<int32_t>(count);
  w.IndexUsed = static_cast<uint32_t>(count);
  return true;
}

bool AddEntry(TStoreWordList& w, const char* s) {
  if (!w.List && !(w.List = TResortList::Create(ArenaId::Store))) return false;
  if (ContainsEntry(w, s) || w.List->Count >= kMaxListEntries) return true;
  if (!IndexRoomForOne(w)) return false;
  int32_t index = AddTextCopy(*w.List, s);
  if (index < 0) return false;
  IndexInsert(w.Index, w.IndexCapacity, HolderText(w.List->Items[index]));
  ++w.IndexUsed;
  return true;
}

void EmptyTagTable(TListsState& l) {
  std::memset(static_cast<void*>(l.TagTable), 0, sizeof l.TagTable);
  l.TagTableCount = 0;
}

void BuildTagTable(TListsState& l) {
  SortAscending[0] = true;
  EmptyTagTable(l);
  TResortList* list = l.TagList.List;
  if (!list) return;
  if (list->Count > 1) {
    try {
      list->Sort(0, list->Count - 1);
    } catch (const std::bad_alloc&) {
      return;  // the sort's stack could not grow: no table rather than a half-sorted one
    }
  }
  int32_t n = list->Count < kTagTableSize ? list->Count : kTagTableSize;
  for (int32_t i = 0; i < n; ++i) {
    const char* text = HolderText(list->Items[i]);
    l.TagTable[i].Text = text;
    l.TagTable[i].Length = static_cast<uint16_t>(std::strlen(text));
  }
  l.TagTableCount = static_cast<int16_t>(n);
}

void ClearUpStopList(TStoreState& s, int n) { DropList(s.Lists.StopLists[n]); }

void ClearUpTagLists(TStoreState& s) {
  DropList(s.Lists.TagList);
  DropList(s.Lists.TagTranslateList);
  EmptyTagTable(s.Lists);
}

}  // namespace quill::lexpool
