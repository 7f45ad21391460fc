#include "base/LemmaStringList.h"

#include <cstring>

namespace quill {

TLemmaStringList* TLemmaStringList::Create(ArenaId arena) {
  auto* list = static_cast<TLemmaStringList*>(ArenaAlloc(arena, sizeof(TLemmaStringList)));
  if (!list) return nullptr;
  std::memset(static_cast<void*>(list), 0, sizeof(TLemmaStringList));
  list->Arena = arena;
  return list;
}

int32_t TLemmaStringList::AddObject(const char* headword, TPcharList* forms) {
  char* text = ArenaStrDup(Arena, headword ? headword : "");
  if (!text) return -1;
  int32_t index = Add(TLemmaEntry{text, forms});
  if (index < 0) ArenaFree(Arena, text);
  return index;
}

TPcharList* TLemmaStringList::AddHeadword(const char* headword) {
  TPcharList* forms = TPcharList::Create(Arena);
  if (!forms) return nullptr;
  if (AddObject(headword, forms) < 0) {
    forms->ReleaseAll();
    return nullptr;
  }
  return forms;
}

// Only gives blocks back: a program still reading the list by its address
// sees it whole until the store reclaims them.
void TLemmaStringList::Free() {
  ArenaId arena = Arena;
  for (int32_t i = 0; i < Count; ++i) {
    if (Items[i].Forms) Items[i].Forms->ReleaseAll();
    ArenaFree(arena, Items[i].Text);
  }
  FreeArray();
  ArenaFree(arena, this);
}

}  // namespace quill
