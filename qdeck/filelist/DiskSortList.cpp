/*
 * Holds a folder's search records as untyped pointers in a TResortList and gives that list's quick
 * sort its comparisons. Sort builds a TDiskOrder from the current setting and hands it to
 * SortWith, which calls back for each test against the pivot and for progress. The direction is
 * not part of the order, so the comparisons here are always ascending.
 */
#include "qdeck/filelist/DiskSortList.h"

#include <string_view>

namespace quill::qdeck {

TDiskSortSetting ChosenSort;

void InitChooseTextsSupport() { ChosenSort = TDiskSortSetting{skName, true}; }

int32_t ProgressPercent(int32_t done, int32_t total) {
  if (total < 1) return 0;
  // The product is taken in 64 bits: 30000000 of 60000000 gives 50, though 3000000000 does not fit
  // in 32. Nothing caps the result, so 3 of 2 gives 150.
  return static_cast<int32_t>(int64_t{done} * 100 / total);
}

namespace {

const TSearchRecHolder& Holder(const void* item) { return *static_cast<const TSearchRecHolder*>(item); }

int CompareText(std::string_view a, std::string_view b) {
  int c = a.compare(b);  // char_traits<char>::compare: unsigned bytes
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The comparisons of one sort key, as a plain order type for SortWith.
struct TDiskOrder {
  uint8_t key;
  const TSortProgress* progress;

  int Compare(const void* item, const void* pivot) const {
    const TSearchRecHolder& a = Holder(item);
    const TSearchRecHolder& b = Holder(pivot);
    switch (key) {
      case skType: return CompareText(a.Extension(), b.Extension());
      case skDate: return a.Date() < b.Date() ? -1 : (a.Date() > b.Date() ? 1 : 0);
      case skSize: return a.Size() < b.Size() ? -1 : (a.Size() > b.Size() ? 1 : 0);
      // A key outside the enum sorts by name as well.
      default: return CompareText(a.Name(), b.Name());
    }
  }
  void SetPivot(TResortList& list, void* item) { list.Pivot = item; }
  void ShowProgress(int32_t done, int32_t total) {
    // Calling an empty std::function throws, and Sort's default progress is empty.
    if (*progress) (*progress)(done, total);
  }
  bool EqualsPivot(const TResortList& l, const void* item) { return Compare(item, l.Pivot) == 0; }
  bool GreaterOrEqualPivot(const TResortList& l, const void* item) { return Compare(item, l.Pivot) >= 0; }
  bool LessOrEqualPivot(const TResortList& l, const void* item) { return Compare(item, l.Pivot) <= 0; }
};

}  // namespace

TDiskSortList::TDiskSortList(TDiskSortSetting setting) : setting_(setting) { list_.Init(ArenaId::Process); }

TDiskSortList::~TDiskSortList() {
  // The list knows only untyped pointers, so the holders are freed before it is shut down.
  Clear();
  list_.Done();
}

const TSearchRecHolder& TDiskSortList::At(int32_t index) const { return Holder(list_.Get(index)); }

bool TDiskSortList::Add(std::unique_ptr<TSearchRecHolder> holder) {
  // The holder is released only once the list has taken it; on failure the unique_ptr still owns
  // it and frees it.
  if (list_.Add(holder.get()) < 0) return false;
  holder.release();
  return true;
}

void TDiskSortList::Clear() {
  for (int32_t i = 0; i < list_.Count; ++i) delete static_cast<TSearchRecHolder*>(list_.Items[i]);
  list_.Clear();
}

void TDiskSortList::Sort(int32_t lo, int32_t hi, const TSortProgress& progress) {
  TDiskOrder order{setting_.SortKey, &progress};
  // Sort keys stay 1, 1, 1: equal runs are never sorted again.
  SortWith(list_, lo, hi, order);
}

}  // namespace quill::qdeck
