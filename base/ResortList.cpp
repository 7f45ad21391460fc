/*
 * Supplies the creation and release of TResortList, its default order and the index stack used by
 * the quick sort template. The Sort and QuickSort methods only choose an order object and pass it
 * to the templates. These keep the current pivot in the list itself, so two sorts must not run on
 * one list at once. Sort covers the levels, QuickSort a single one.
 */
#include "base/ResortList.h"

#include <string>

namespace quill {

bool SortAscending[3] = {true, true, true};
bool SecondSortWanted = true;
bool ThirdSortWanted = false;

void NoOperation() {}

EListError::EListError(int32_t index)
    : std::out_of_range("List index out of bounds (" + std::to_string(index) + ")"), index_(index) {}

void TResortPolicy::SetPivot(TResortList& list, void* item) { list.Pivot = item; }

void TResortPolicy::ShowProgress(int32_t, int32_t) {}

bool TResortPolicy::Contains(const TResortList& list, const char* s) { return list.Contains(s); }

bool TResortPolicy::EqualsPivot(const TResortList& list, const void* item) {
  return CompareItemText(item, list.Pivot) == 0;
}

bool TResortPolicy::GreaterOrEqualPivot(const TResortList& list, const void* item) {
  return CompareItemText(item, list.Pivot) >= 0;
}

bool TResortPolicy::LessOrEqualPivot(const TResortList& list, const void* item) {
  return CompareItemText(item, list.Pivot) <= 0;
}

void TResortList::Init(ArenaId arena) {
  Items = nullptr;
  Count = 0;
  Capacity = 0;
  Arena = arena;
  Pivot = nullptr;
  Sorted = false;
  // Equal codes keep Sort from re-sorting equal runs, so levels 1 and 2 come into play only after
  // a caller sets different ones.
  SortKeys[0] = SortKeys[1] = SortKeys[2] = 1;
  Level = 0;
}

TResortList* TResortList::Create(ArenaId arena) {
  auto* list = static_cast<TResortList*>(ArenaAlloc(arena, sizeof(TResortList)));
  if (!list) return nullptr;
  std::memset(static_cast<void*>(list), 0, sizeof(TResortList));
  list->Init(arena);
  return list;
}

void TResortList::Free() {
  ArenaId arena = Arena;
  Clear();
  ArenaFree(arena, this);
}

void TResortList::Sort(int32_t lo, int32_t hi) {
  TTextOrder order;
  SortWith(*this, lo, hi, order);
}

void TResortList::Sort(int32_t lo, int32_t hi, TResortPolicy& order) { SortWith(*this, lo, hi, order); }

void TResortList::QuickSort(int32_t lo, int32_t hi, bool ascending) {
  TTextOrder order;
  QuickSortWith(*this, lo, hi, ascending, order);
}

void TResortList::QuickSort(int32_t lo, int32_t hi, bool ascending, TResortPolicy& order) {
  QuickSortWith(*this, lo, hi, ascending, order);
}

bool TResortList::Contains(const char* s) const {
  const char* want = s ? s : "";
  for (int32_t i = 0; i < Count; ++i) {
    const void* item = Items[i];
    // An item is read as an object whose first field is a char*; a null item or null text matches
    // "".
    const char* text = item ? *static_cast<const char* const*>(item) : nullptr;
    if (std::strcmp(text ? text : "", want) == 0) return true;
  }
  return false;
}

namespace resort_detail {

namespace {
TSortStackNode* NewNode() {
  auto* n = static_cast<TSortStackNode*>(ArenaAlloc(ArenaId::Process, sizeof(TSortStackNode)));
  if (!n) throw std::bad_alloc();
  return n;
}
}  // namespace

TSortStack::TSortStack() {
  head_ = NewNode();
  try {
    tail_ = NewNode();
  } catch (...) {
    // The destructor does not run when the constructor throws, so the first node is freed here.
    ArenaFree(ArenaId::Process, head_);
    throw;
  }
  tail_->Value = 0;
  tail_->Next = tail_;
  head_->Value = 0;
  head_->Next = tail_;
}

TSortStack::~TSortStack() {
  while (!Empty()) Pop();
  ArenaFree(ArenaId::Process, head_);
  ArenaFree(ArenaId::Process, tail_);
}

// Last in, first out: the quick sort pushes l, r and the imbalance, and pops them in reverse
// order.
void TSortStack::Push(int32_t v) {
  TSortStackNode* n = NewNode();
  n->Value = v;
  n->Next = head_->Next;
  head_->Next = n;
}

int32_t TSortStack::Pop() {
  TSortStackNode* n = head_->Next;
  // Popping an empty stack gives the tail's 0 and removes nothing, so the sentinel stays in place.
  if (n == tail_) return tail_->Value;
  head_->Next = n->Next;
  int32_t v = n->Value;
  ArenaFree(ArenaId::Process, n);
  return v;
}

}  // namespace resort_detail
}  // namespace quill
