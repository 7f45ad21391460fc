/*
 * Builds and tears down holders and the lists of them. Ownership passes in steps: a text is
 * copied, a holder takes it over and the list takes the holder; when a step fails, the function
 * that made the copy frees what it had made and reports nullptr or -1. Teardown runs from the
 * holders to the array and then the list, all in the arena recorded at creation.
 */
#include "base/PCharHolder.h"

#include <cstring>

namespace quill {

TPCharHolder* TPCharHolder::Create(ArenaId arena, char* p) {
  auto* h = static_cast<TPCharHolder*>(ArenaAlloc(arena, sizeof(TPCharHolder)));
  if (!h) return nullptr;
  // Clears the padding too, which the assignments below would leave unset.
  std::memset(static_cast<void*>(h), 0, sizeof(TPCharHolder));
  h->Text = p;
  h->Arena = arena;
  return h;
}

TPCharHolder* TPCharHolder::CreateCopy(ArenaId arena, const char* s) {
  char* p = ArenaStrDup(arena, s ? s : "");
  if (!p) return nullptr;
  TPCharHolder* h = Create(arena, p);
  if (!h) ArenaFree(arena, p);
  return h;
}

void TPCharHolder::Release() {
  ArenaId arena = Arena;
  ArenaFree(arena, Text);
  ArenaFree(arena, this);
}

void TPcharList::Init(ArenaId arena) {
  Items = nullptr;
  Count = 0;
  Capacity = 0;
  Arena = arena;
}

TPcharList* TPcharList::Create(ArenaId arena) {
  auto* list = static_cast<TPcharList*>(ArenaAlloc(arena, sizeof(TPcharList)));
  if (!list) return nullptr;
  std::memset(static_cast<void*>(list), 0, sizeof(TPcharList));
  list->Init(arena);
  return list;
}

int32_t TPcharList::AddCopy(const char* s) {
  TPCharHolder* h = TPCharHolder::CreateCopy(Arena, s);
  if (!h) return -1;
  int32_t index = Add(h);
  if (index < 0) h->Release();
  return index;
}

// Only gives blocks back, as the lemma list's Free does.
void TPcharList::ReleaseAll() {
  for (int32_t i = 0; i < Count; ++i)
    if (Items[i]) Items[i]->Release();
  ArenaId arena = Arena;
  // The array goes before the list, because FreeArray still reads Items and Arena from it.
  FreeArray();
  ArenaFree(arena, this);
}

Tspecial_sorts_recHolder* Tspecial_sorts_recHolder::Create(ArenaId arena, const TSpecialSortRec& rec) {
  auto* h = static_cast<Tspecial_sorts_recHolder*>(ArenaAlloc(arena, sizeof(Tspecial_sorts_recHolder)));
  if (!h) return nullptr;
  std::memcpy(&h->Rec, &rec, sizeof(TSpecialSortRec));
  h->Arena = arena;
  return h;
}

void Tspecial_sorts_recHolder::Free() { ArenaFree(Arena, this); }

int32_t AddTextCopy(TResortList& list, const char* s) {
  TPCharHolder* h = TPCharHolder::CreateCopy(list.Arena, s);
  if (!h) return -1;
  int32_t index = list.Add(h);
  // A failed Add leaves the list without the holder, so it must be released here.
  if (index < 0) h->Release();
  return index;
}

void ReleaseHolders(TResortList& list) {
  for (int32_t i = 0; i < list.Count; ++i)
    if (list.Items[i]) static_cast<TPCharHolder*>(list.Items[i])->Release();
  list.Clear();
}

void ReleaseAllHolders(TResortList* list) {
  if (!list) return;
  // This already clears the list; the Clear inside Free then passes a null array, which ArenaFree
  // ignores.
  ReleaseHolders(*list);
  list->Free();
}

}  // namespace quill
