/*
 * Walks the settings root without changing it, gathering the addresses of heap blocks in refs and
 * descriptions of what is wrong in faults. For the lists, the shape is checked first and the
 * entries are visited only if it holds, so a bad count is not followed into memory. The gathered
 * addresses go to CheckStoreHeap at the end, once the walk is complete, and its findings join the
 * rest.
 */
#include "lexpool/settings/StoreCheck.h"

#include <cstring>
#include <set>

#include "base/PCharHolder.h"
#include "lexpool/settings/Settings.h"

namespace quill::lexpool {
namespace {

struct Checker {
  // Duplicates are kept, since a block referred to twice is itself a fault to be found.
  std::vector<const void*> refs;
  std::vector<std::string> faults;

  void Ref(const void* p) {
    // Null means an absent setting, not a fault.
    if (p) refs.push_back(p);
  }
  void Fault(const std::string& what) { faults.push_back(what); }

  template <class List>
  bool ListShape(const List* l, const char* name) {
    // Count 5 with Capacity 4 fails, as do a negative count and a missing array. Callers must not
    // read the entries after false. Entry numbers in these messages start at 1, those of WordList
    // and TagTable at 0.
    if (l->Count < 0 || l->Count > l->Capacity || (l->Capacity > 0 && !l->Items)) {
      Fault(std::string(name) + ": count " + std::to_string(l->Count) + " over capacity " +
            std::to_string(l->Capacity));
      return false;
    }
    Ref(l->Items);
    for (int32_t i = 0; i < l->Count; ++i)
      if (!l->Items[i]) {
        Fault(std::string(name) + ": entry " + std::to_string(i + 1) + " is nil");
        return false;
      }
    return true;
  }

  // count only decides whether an index must exist; it is not compared with Used. Used must equal
  // the filled slots and take up at most half the table: with Capacity 16, 8 passes and 9 is a
  // fault.
  void IndexShape(const TCollIndex& index, int32_t count, const char* name) {
    const TCollIndexTable* t = index.Table;
    if (!t) {
      if (count > 0) Fault(std::string(name) + ": entries without an index");
      return;
    }
    Ref(t);
    int32_t filled = 0;
    for (int32_t i = 0; i < t->Capacity; ++i)
      if (t->Slots()[i].Entry != 0) ++filled;
    if (filled != t->Used || 2 * t->Used > t->Capacity)
      Fault(std::string(name) + ": index count " + std::to_string(t->Used) + " for " + std::to_string(filled) +
            " filled slots of " + std::to_string(t->Capacity));
  }

  void WordList(const TStoreWordList& w, const char* name) {
    if (!w.List) return;
    Ref(w.List);
    Ref(w.Pool);
    Ref(w.Index);
    if (!ListShape(w.List, name)) return;
    auto pool = reinterpret_cast<std::uintptr_t>(w.Pool);
    std::set<std::string> texts;
    for (int32_t i = 0; i < w.List->Count; ++i) {
      auto* h = static_cast<const TPCharHolder*>(w.List->Items[i]);
      auto a = reinterpret_cast<std::uintptr_t>(h);
      // A holder inside the pool is part of the pool's block, already recorded, so only one
      // outside adds its own blocks. With a pool at 1000 of size 200, a holder at 1199 is inside
      // and one at 1200 is not.
      if (!(w.Pool && a >= pool && a < pool + w.PoolSize)) {
        Ref(h);
        Ref(h->Text);
      }
      if (!h->Text || !ContainsEntry(w, h->Text)) {
        Fault(std::string(name) + ": entry " + std::to_string(i) + " is not in its index");
        // Skipping the rest also keeps a null Text out of the set.
        continue;
      }
      if (!texts.insert(h->Text).second) Fault(std::string(name) + ": entry " + h->Text + " twice");
    }
    if (w.List->Count > 0 && !w.Index) Fault(std::string(name) + ": entries without an index");
    if (w.Index) {
      uint32_t filled = 0;
      for (uint32_t i = 0; i < w.Index->Capacity; ++i)
        if (w.Index->Slots()[i].Text) ++filled;
      if (filled != w.Index->Used || 2 * w.Index->Used > w.Index->Capacity)
        Fault(std::string(name) + ": index count off");
    }
  }

  void TagTable(const TListsState& l) {
    int32_t n = l.TagTableCount;
    int32_t entries = l.TagList.List ? l.TagList.List->Count : 0;
    if (n < 0 || n > kTagTableSize || n > entries) {
      Fault("tag table: count " + std::to_string(n) + " for " + std::to_string(entries) + " tags");
      return;
    }
    for (int32_t i = 0; i < n; ++i) {
      const char* t = l.TagTable[i].Text;
      // The text is compared by address: the table must point at the tag list's own text, not at
      // an equal one, and so adds no reference of its own. The null test comes first because
      // strlen needs a text.
      if (!t || t != EntryText(l.TagList, i) || l.TagTable[i].Length != std::strlen(t)) {
        Fault("tag table: entry " + std::to_string(i) + " is not the tag list's");
        return;
      }
      // Equal neighbours pass; only a larger text before a smaller one is out of order.
      if (i > 0 && std::strcmp(l.TagTable[i - 1].Text, t) > 0) Fault("tag table: out of order at " + std::to_string(i));
    }
  }

  void Texts(const TTextCollectionState& c) {
    if (c.Texts) {
      const TFileDetailsHolderList* l = c.Texts;
      Ref(l);
      if (ListShape(l, "text collection")) {
        IndexShape(l->Index, l->Count, "text collection");
        for (int32_t i = 0; i < l->Count; ++i) {
          const TFileDetailsHolder* h = l->Items[i];
          Ref(h);
          if (h->Details.ShortName != h->Name || h->Details.FileSize != h->Size || h->Details.DirNum != h->Dir)
            Fault("text collection: entry " + std::to_string(i + 1) + " does not hold its own name");
          if (h->Name && h->Name[0]) {
            int32_t found = l->Find(h->Size, h->Dir, h->Name);
            // Find counts from 1 and may answer with an earlier equal entry: for entry 5, an
            // answer of 2 passes, but 0 or 6 is a fault.
            if (found < 1 || found > i + 1) Fault("text collection: entry " + std::to_string(i + 1) + " not indexed");
          }
        }
      }
    }
    if (c.Dirs) {
      const TDir_Info_List* l = c.Dirs;
      Ref(l);
      if (ListShape(l, "directory collection")) {
        IndexShape(l->Index, l->Count, "directory collection");
        for (int32_t i = 0; i < l->Count; ++i) {
          Ref(l->Items[i]);
          Ref(l->Items[i]->Text);
          // Stricter than for texts: a directory must be found at its own position, so two equal
          // directories give at least one fault.
          if (l->Find(l->Items[i]->Text) != i + 1)
            Fault("directory collection: directory " + std::to_string(i + 1) + " not found as itself");
        }
      }
    }
  }
};

}  // namespace

std::vector<std::string> CheckStore(const TStoreState& s) {
  Checker c;
  // The root is itself a block of the store heap, allocated in InitialiseStore.
  c.Ref(&s);
  for (char* t : {s.TallyrexIndexFileName, s.FavouriteTextFilesFileName, s.DefaultFileManager, s.DefaultTextDir,
                  s.LemmaFileName, s.MatchListFileName, s.InternetBrowser, s.LastFileName, s.TagTranslateFileName,
                  s.TagFileName, s.DefaultTextSpecs, s.ParseInputPChar})
    c.Ref(t);
  for (int i = 0; i < kSelectStrings; ++i) {
    c.Ref(s.TextSelectAtAllString[i]);
    c.Ref(s.TextSelectWithinStartString[i]);
    c.Ref(s.TextSelectWithinEndString[i]);
  }
  for (int i = 0; i < kStopLists; ++i) c.Ref(s.StopFileName[i]);
  for (int t = 0; t < kTools; ++t) {
    c.Ref(s.Registry.FullToolName[t]);
    c.Ref(s.Registry.DefaultDir[t]);
  }
  const char* names[] = {"stop list 0", "stop list 1", "stop list 2"};
  for (int i = 0; i < kStopListCount; ++i) c.WordList(s.Lists.StopLists[i], names[i]);
  c.WordList(s.Lists.TagList, "tag list");
  c.WordList(s.Lists.TagTranslateList, "tag-translate list");
  c.TagTable(s.Lists);
  c.Texts(s.TextCollection);
  // Must stay last, when refs holds the whole walk; a reference added later would go unchecked.
  for (std::string& f : CheckStoreHeap(c.refs)) c.faults.push_back(std::move(f));
  return c.faults;
}

}  // namespace quill::lexpool
