#include "lexpool/collection/TextCollection.h"

#include <cstring>

#include "lexpool/settings/Settings.h"
#include "lexpool/store/Fnv1a.h"

namespace quill::lexpool {

namespace {

inline unsigned char FoldAz(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

uint32_t TextKeyHash(int32_t size, uint16_t dir, const char* name) {
  uint32_t h = kFnv1aOffset;
  uint32_t u = static_cast<uint32_t>(size);
  for (int i = 0; i < 4; ++i) h = Fnv1aByte(h, (u >> (8 * i)) & 0xffu);
  h = Fnv1aByte(h, dir & 0xffu);
  h = Fnv1aByte(h, dir >> 8);
  return HashFolded(name, h);
}

uint32_t DirHash(const char* dir) { return HashFolded(dir, kFnv1aOffset); }

inline int32_t Saturate32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace

bool SameNameFolded(const char* a, const char* b) {
  auto* x = reinterpret_cast<const unsigned char*>(a);
  auto* y = reinterpret_cast<const unsigned char*>(b);
  for (;; ++x, ++y) {
    if (FoldAz(*x) != FoldAz(*y)) return false;
    if (*x == 0) return true;
  }
}

uint32_t HashFolded(const char* s, uint32_t seed) {
  uint32_t h = seed;
  for (auto* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) h = Fnv1aByte(h, FoldAz(*p));
  // Final avalanche, so the low bits that pick the slot depend on every byte.
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}

// ---- TCollIndex

bool TCollIndex::Reserve(ArenaId arena, int32_t needed) {
  TCollIndexTable* old = Table;
  int32_t used = old ? old->Used : 0;
  int64_t want = (int64_t{needed > used ? needed : used + 1}) * 2;
  if (old && old->Capacity >= want) return true;
  int64_t cap = old ? old->Capacity : 64;
  while (cap < want) cap *= 2;
  std::size_t bytes = sizeof(TCollIndexTable) + sizeof(TIndexSlot) * static_cast<std::size_t>(cap);
  auto* table = static_cast<TCollIndexTable*>(ArenaAlloc(arena, bytes));
  if (!table) return false;
  std::memset(static_cast<void*>(table), 0, bytes);
  table->Capacity = static_cast<int32_t>(cap);
  // Each key is indexed once, so the order of re-insertion is free.
  uint32_t mask = static_cast<uint32_t>(cap) - 1;
  TIndexSlot* slots = table->Slots();
  for (int32_t i = 0; old && i < old->Capacity; ++i) {
    const TIndexSlot& s = old->Slots()[i];
    if (s.Entry == 0) continue;
    uint32_t j = s.Hash & mask;
    while (slots[j].Entry != 0) j = (j + 1) & mask;
    slots[j] = s;
    ++table->Used;
  }
  // The full table replaces the old one, which is freed after.
  Publish(Table, table);
  StoreStep();
  ArenaFree(arena, old);
  return true;
}

void TCollIndex::Insert(uint32_t hash, int32_t entry) {
  TCollIndexTable* t = Table;
  uint32_t mask = static_cast<uint32_t>(t->Capacity) - 1;
  uint32_t i = hash & mask;
  TIndexSlot* slots = t->Slots();
  while (slots[i].Entry != 0) i = (i + 1) & mask;
  slots[i].Hash = hash;
  Publish(slots[i].Entry, entry);
  Publish(t->Used, t->Used + 1);
}

void TCollIndex::Free(ArenaId arena) {
  TCollIndexTable* old = Table;
  Publish(Table, static_cast<TCollIndexTable*>(nullptr));
  ArenaFree(arena, old);
}

// ---- TFileDetailsHolder

TFileDetailsHolder* TFileDetailsHolder::Create(ArenaId arena, const TFileDetails& details) {
  // One block: the holder, then its copy of the name.
  const char* name = details.ShortName;
  std::size_t n = name ? std::strlen(name) + 1 : 0;
  auto* h = static_cast<TFileDetailsHolder*>(ArenaAlloc(arena, sizeof(TFileDetailsHolder) + n));
  if (!h) return nullptr;
  std::memset(static_cast<void*>(h), 0, sizeof(TFileDetailsHolder));
  h->Arena = arena;
  if (name) {
    h->Name = reinterpret_cast<char*>(h) + sizeof(TFileDetailsHolder);
    std::memcpy(h->Name, name, n);
  }
  h->Size = details.FileSize;
  h->Dir = details.DirNum;
  h->Details.FileWords = details.FileWords;
  h->Refresh();
  return h;
}

void TFileDetailsHolder::Refresh() {
  Details.FileSize = Size;
  Details.DirNum = Dir;
  Details.ShortName = Name;
}

void TFileDetailsHolder::Release() {
  Name = nullptr;
  Details.ShortName = nullptr;
  ArenaFree(Arena, this);  // the name copy goes with it
}

// ---- TFileDetailsHolderList

namespace {
// An empty list with its index, zeroed plain data in Arena; nullptr when full.
template <class List>
List* CreateIndexedList(ArenaId arena) {
  auto* list = static_cast<List*>(ArenaAlloc(arena, sizeof(List)));
  if (!list) return nullptr;
  std::memset(static_cast<void*>(list), 0, sizeof(List));
  list->Arena = arena;
  list->Index.Init();
  return list;
}

// ReleaseAll of both collections (which are unlinked by then): releases
// every holder from index 0 upwards, the index, then the list.
template <class List>
void ReleaseIndexedList(List* list) {
  for (int32_t i = 0; i < list->Count; ++i)
    if (list->Items[i]) list->Items[i]->Release();
  ArenaId arena = list->Arena;
  list->Index.Free(arena);
  list->Clear();
  ArenaFree(arena, list);
}

// Indexes a new entry (number Count + 1) unless an equal one is indexed
// already, then appends it: the list's count is what links it, so a program
// killed in between leaves a slot that names no entry yet.
template <class List, class Holder, class Same>
void IndexAndAdd(List& list, Holder* h, uint32_t hash, bool indexed, Same same) {
  int32_t number = list.Count + 1;
  if (indexed && list.Index.Find(hash, [&](int32_t e) { return e <= list.Count && same(list.Items[e - 1]); }) == 0)
    list.Index.Insert(hash, number);
  StoreStep();
  list.Add(h);  // cannot fail after Grow
}
}  // namespace

TFileDetailsHolderList* TFileDetailsHolderList::Create(ArenaId arena) {
  return CreateIndexedList<TFileDetailsHolderList>(arena);
}

bool TFileDetailsHolderList::AddDetails(const TFileDetails& details) {
  if (Count >= kMaxTexts) return false;
  if (!Grow(Count + 1) || !Index.Reserve(Arena, Count + 1)) return false;
  TFileDetailsHolder* h = TFileDetailsHolder::Create(Arena, details);
  if (!h) return false;
  bool named = h->Name != nullptr && h->Name[0] != 0;
  // Only the first of equal entries is indexed: it is the one look-ups answer.
  IndexAndAdd(*this, h, named ? TextKeyHash(h->Size, h->Dir, h->Name) : 0, named,
              [&](const TFileDetailsHolder* o) {
                return o->Size == h->Size && o->Dir == h->Dir && o->Name && SameNameFolded(o->Name, h->Name);
              });
  return true;
}

int32_t TFileDetailsHolderList::Find(int32_t size, uint16_t dir, const char* name) const {
  if (name == nullptr || name[0] == 0) return 0;
  return Index.Find(TextKeyHash(size, dir, name), [&](int32_t e) {
    if (e > Count) return false;
    const TFileDetailsHolder* o = Items[e - 1];
    return o->Size == size && o->Dir == dir && o->Name != nullptr && SameNameFolded(o->Name, name);
  });
}

void TFileDetailsHolderList::ReleaseAll() { ReleaseIndexedList(this); }

// ---- TDir_Info_List

TDir_Info_List* TDir_Info_List::Create(ArenaId arena) { return CreateIndexedList<TDir_Info_List>(arena); }

int32_t TDir_Info_List::Find(const char* dir) const {
  if (dir == nullptr || dir[0] == 0) return 0;
  return Index.Find(DirHash(dir), [&](int32_t e) {
    if (e > Count) return false;
    const TPCharHolder* o = Items[e - 1];
    return o && o->Text && SameNameFolded(o->Text, dir);
  });
}

bool TDir_Info_List::AddDir(const char* dir) {
  if (dir == nullptr || dir[0] == 0 || Count >= kMaxTexts || Find(dir) != 0) return false;
  if (!Grow(Count + 1) || !Index.Reserve(Arena, Count + 1)) return false;
  TPCharHolder* h = TPCharHolder::CreateCopy(Arena, dir);
  if (!h) return false;
  IndexAndAdd(*this, h, DirHash(h->Text), true, [](const TPCharHolder*) { return false; });
  return true;
}

void TDir_Info_List::ReleaseAll() { ReleaseIndexedList(this); }

// ---- the store's collections

bool IsAcceptableShortName(const char* name) {
  if (name == nullptr || name[0] == 0) return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  return std::strpbrk(name, "\\/:") == nullptr;
}

void ReleaseTextCollections(TStoreState& s) {
  TTextCollectionState& c = s.TextCollection;
  TFileDetailsHolderList* texts = c.Texts;
  TDir_Info_List* dirs = c.Dirs;
  // Absent first: a program killed while releasing leaves no reference to
  // a freed block, and nothing that a later clear would free again.
  Publish(c.Texts, static_cast<TFileDetailsHolderList*>(nullptr));
  Publish(c.Dirs, static_cast<TDir_Info_List*>(nullptr));
  StoreStep();
  if (texts) texts->ReleaseAll();
  if (dirs) dirs->ReleaseAll();
}

void ClearTextCollections(TStoreState& s) {
  ReleaseTextCollections(s);
  s.TextCollection.TotalBytesSum = 0;
  Publish(s.TotalBytes, int32_t{0});
}

void InitTextCollections(TStoreState& s) {
  ClearTextCollections(s);
  TTextCollectionState& c = s.TextCollection;
  TFileDetailsHolderList* texts = TFileDetailsHolderList::Create(ArenaId::Store);
  TDir_Info_List* dirs = TDir_Info_List::Create(ArenaId::Store);
  if (!texts || !dirs) {  // both or neither
    if (texts) texts->ReleaseAll();
    if (dirs) dirs->ReleaseAll();
    return;
  }
  Publish(c.Texts, texts);
  Publish(c.Dirs, dirs);
}

bool AddText(TStoreState& s, const TFileDetails& details) {
  TTextCollectionState& c = s.TextCollection;
  if (!c.Texts || !c.Dirs) return false;
  if (details.DirNum < 1 || details.DirNum > c.Dirs->Count) return false;
  if (!IsAcceptableShortName(details.ShortName)) return false;
  if (!c.Texts->AddDetails(details)) return false;
  // A value set through SETTOTALBYTES is where the sum goes on from.
  if (s.TotalBytes != Saturate32(c.TotalBytesSum)) c.TotalBytesSum = s.TotalBytes;
  c.TotalBytesSum += details.FileSize;
  Publish(s.TotalBytes, Saturate32(c.TotalBytesSum));
  return true;
}

bool FullFileName(const TStoreState& s, int32_t n, char* buffer) {
  const TTextCollectionState& c = s.TextCollection;
  if (!c.Texts) return false;
  const TFileDetailsHolder* h = c.Texts->Entry(n);
  if (!h || !h->Name || !c.Dirs) return false;
  const char* dir = c.Dirs->Name(h->Dir);
  if (!dir) return false;
  std::size_t dl = std::strlen(dir);
  std::size_t nl = std::strlen(h->Name);
  if (dl > kMaxFullName || nl > kMaxFullName - dl) return false;
  std::memcpy(buffer, dir, dl);
  std::memcpy(buffer + dl, h->Name, nl);
  buffer[dl + nl] = 0;
  return true;
}

}  // namespace quill::lexpool
