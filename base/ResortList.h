// Qdef: the sortable list TResortList and the unit-wide sort settings.
//
// A list is plain data (no virtual functions, no std:: containers), so the
// same bytes work in process memory and inside the shared store. Its memory
// comes from the arena recorded in the list (base/Arena.h). Behaviour that
// descendants change (comparisons, progress) lives in process code: a sort
// takes an order object (TResortPolicy or any type with the same members).
//
// Linux layout of TResortList (natural alignment, 48 bytes):
//   offset  0  Items     void**    the item array (Capacity entries)
//   offset  8  Count     int32_t   number of items
//   offset 12  Capacity  int32_t   entries allocated in Items
//   offset 16  Arena     uint8_t   ArenaId of the list, its array and its holders
//   offset 24  Pivot     void*     the item the comparisons compare against
//   offset 32  Sorted    bool      set by the first quick sort over two or more items
//   offset 34  SortKeys  uint16_t[3] sort-key code of level 0, 1, 2 (1, 1, 1 at start)
//   offset 40  Level     uint8_t   sort level in hand while Sort runs, else 0
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "base/Arena.h"

namespace quill {

// An index outside 0..Count-1 (or 0..Count for Insert). Process code only:
// never let it cross a C boundary.
class EListError : public std::out_of_range {
 public:
  explicit EListError(int32_t index);
  int32_t Index() const { return index_; }

 private:
  int32_t index_;
};

// The array operations of the class library's list, shared by the plain
// lists of this unit. Derived has the fields Items (Item*), Count, Capacity
// and Arena; the mixin itself holds no data.
template <class Derived, class Item>
struct TListOps {
  static_assert(std::is_trivially_copyable_v<Item>);

  // Item at Index; EListError when out of range.
  Item& Get(int32_t index) {
    Derived& d = self();
    if (index < 0 || index >= d.Count) throw EListError(index);
    return d.Items[index];
  }
  const Item& Get(int32_t index) const {
    const Derived& d = self();
    if (index < 0 || index >= d.Count) throw EListError(index);
    return d.Items[index];
  }

  // Appends; the new index, or -1 (list unchanged) when out of memory.
  // The item is in place before the count takes it in (one aligned store),
  // so a list in shared memory is whole at every instruction.
  int32_t Add(const Item& item) {
    Derived& d = self();
    if (!Grow(d.Count + 1)) return -1;
    int32_t at = d.Count;
    d.Items[at] = item;
    std::atomic_ref<int32_t>(d.Count).store(at + 1, std::memory_order_release);
    return at;
  }

  // Inserts at Index (0..Count); false when out of memory (list unchanged).
  bool Insert(int32_t index, const Item& item) {
    Derived& d = self();
    if (index < 0 || index > d.Count) throw EListError(index);
    if (!Grow(d.Count + 1)) return false;
    std::memmove(d.Items + index + 1, d.Items + index, sizeof(Item) * static_cast<std::size_t>(d.Count - index));
    d.Items[index] = item;
    ++d.Count;
    return true;
  }

  void Delete(int32_t index) {
    Derived& d = self();
    if (index < 0 || index >= d.Count) throw EListError(index);
    std::memmove(d.Items + index, d.Items + index + 1, sizeof(Item) * static_cast<std::size_t>(d.Count - index - 1));
    --d.Count;
  }

  void Exchange(int32_t i, int32_t j) {
    Derived& d = self();
    if (i < 0 || i >= d.Count) throw EListError(i);
    if (j < 0 || j >= d.Count) throw EListError(j);
    Item t = d.Items[i];
    d.Items[i] = d.Items[j];
    d.Items[j] = t;
  }

  // Takes the item at Cur out and puts it in at New; the items between shift.
  void Move(int32_t cur, int32_t to) {
    Derived& d = self();
    if (cur < 0 || cur >= d.Count) throw EListError(cur);
    if (to < 0 || to >= d.Count) throw EListError(to);
    if (cur == to) return;
    Item t = d.Items[cur];
    if (to < cur)
      std::memmove(d.Items + to + 1, d.Items + to, sizeof(Item) * static_cast<std::size_t>(cur - to));
    else
      std::memmove(d.Items + cur, d.Items + cur + 1, sizeof(Item) * static_cast<std::size_t>(to - cur));
    d.Items[to] = t;
  }

  // Empties the list and gives back its array (the items are not touched).
  // Empty first, the array freed last.
  void Clear() {
    Derived& d = self();
    Item* old = d.Items;
    std::atomic_ref<int32_t>(d.Count).store(0, std::memory_order_release);
    std::atomic_ref<int32_t>(d.Capacity).store(0, std::memory_order_release);
    std::atomic_ref<Item*>(d.Items).store(nullptr, std::memory_order_release);
    ArenaFree(d.Arena, old);
  }

  // Gives back the array and writes nothing into the list: for a list that
  // is freed next, so a program that took its address before reads it
  // whole until the store reclaims the blocks.
  void FreeArray() {
    Derived& d = self();
    ArenaFree(d.Arena, d.Items);
  }

  // Makes room for at least Needed items; false when out of memory.
  bool Grow(int32_t needed) {
    Derived& d = self();
    if (needed <= d.Capacity) return true;
    if (needed < 0) return false;
    int64_t cap = d.Capacity < 16 ? 16 : int64_t{d.Capacity} * 2;
    if (cap < needed) cap = needed;
    if (cap > INT32_MAX) cap = INT32_MAX;
    auto* p = static_cast<Item*>(ArenaAlloc(d.Arena, sizeof(Item) * static_cast<std::size_t>(cap)));
    if (!p) return false;
    if (d.Count > 0) std::memcpy(p, d.Items, sizeof(Item) * static_cast<std::size_t>(d.Count));
    // The bigger array is linked before the capacity grows, and the old one
    // is freed last.
    Item* old = d.Items;
    std::atomic_ref<Item*>(d.Items).store(p, std::memory_order_release);
    std::atomic_ref<int32_t>(d.Capacity).store(static_cast<int32_t>(cap), std::memory_order_release);
    ArenaFree(d.Arena, old);
    return true;
  }

 private:
  Derived& self() { return static_cast<Derived&>(*this); }
  const Derived& self() const { return static_cast<const Derived&>(*this); }
};

struct TResortList;

// The comparisons and the progress report of a sort. The base class is the
// order of TResortList itself: items are objects whose first field is a
// NUL-terminated text, compared byte by byte on unsigned codes. Descendants
// override what they need; an order object lives in process memory only.
class TResortPolicy {
 public:
  virtual ~TResortPolicy() = default;
  virtual void SetPivot(TResortList& list, void* item);
  virtual void ShowProgress(int32_t done, int32_t total);
  virtual bool Contains(const TResortList& list, const char* s);
  virtual bool EqualsPivot(const TResortList& list, const void* item);
  virtual bool GreaterOrEqualPivot(const TResortList& list, const void* item);
  virtual bool LessOrEqualPivot(const TResortList& list, const void* item);
};

struct TResortList : TListOps<TResortList, void*> {
  void** Items;
  int32_t Count;
  int32_t Capacity;
  ArenaId Arena;
  void* Pivot;
  bool Sorted;
  uint16_t SortKeys[3];
  uint8_t Level;

  // A new empty list in Arena (unsorted, sort keys 1, 1, 1, Pivot nil);
  // nullptr when out of memory.
  static TResortList* Create(ArenaId arena);
  // Frees the list and its array, not its items.
  void Free();

  // The same state for a list embedded in other plain data; Done gives
  // back the array.
  void Init(ArenaId arena);
  void Done() { Clear(); }

  // Sorts the items Lo..Hi (inclusive) on levels; the direction of level 0
  // is SortAscending[0]. The first form uses the text order of this unit.
  void Sort(int32_t lo, int32_t hi);
  void Sort(int32_t lo, int32_t hi, TResortPolicy& order);
  // One level of sorting over Lo..Hi.
  void QuickSort(int32_t lo, int32_t hi, bool ascending);
  void QuickSort(int32_t lo, int32_t hi, bool ascending, TResortPolicy& order);

  // True when an item's text equals S (linear, case-sensitive).
  bool Contains(const char* s) const;
};

static_assert(std::is_standard_layout_v<TResortList>);
static_assert(std::is_trivially_copyable_v<TResortList>);
static_assert(offsetof(TResortList, Items) == 0);
static_assert(offsetof(TResortList, Count) == 8);
static_assert(offsetof(TResortList, Capacity) == 12);
static_assert(offsetof(TResortList, Arena) == 16);
static_assert(offsetof(TResortList, Pivot) == 24);
static_assert(offsetof(TResortList, Sorted) == 32);
static_assert(offsetof(TResortList, SortKeys) == 34);
static_assert(offsetof(TResortList, Level) == 40);
static_assert(sizeof(TResortList) == 48);

// Unit-wide sort settings (one copy per program).
extern bool SortAscending[3];  // direction of level 0, 1, 2; True, True, True
extern bool SecondSortWanted;  // level-1 re-sort of equal runs allowed; True
extern bool ThirdSortWanted;   // level-2 re-sort of equal runs allowed; False

// Does nothing.
void NoOperation();

// The text comparison of the unit: byte by byte on unsigned codes, a nil
// text counting as empty.
inline int CompareItemText(const void* a, const void* b) {
  const char* x = a ? *static_cast<const char* const*>(a) : nullptr;
  const char* y = b ? *static_cast<const char* const*>(b) : nullptr;
  return std::strcmp(x ? x : "", y ? y : "");
}

// The text order as a plain type, for sorts whose comparisons need no
// dispatch.
struct TTextOrder {
  void SetPivot(TResortList& list, void* item) { list.Pivot = item; }
  void ShowProgress(int32_t, int32_t) {}
  bool EqualsPivot(const TResortList& l, const void* item) { return CompareItemText(item, l.Pivot) == 0; }
  bool GreaterOrEqualPivot(const TResortList& l, const void* item) { return CompareItemText(item, l.Pivot) >= 0; }
  bool LessOrEqualPivot(const TResortList& l, const void* item) { return CompareItemText(item, l.Pivot) <= 0; }
};

namespace resort_detail {

// The sort's stack of list indices: nodes on the process heap, a head and a
// tail sentinel; empty when the head's Next is the tail.
struct TSortStackNode {
  int32_t Value;
  TSortStackNode* Next;
};

class TSortStack {
 public:
  TSortStack();
  ~TSortStack();
  TSortStack(const TSortStack&) = delete;
  TSortStack& operator=(const TSortStack&) = delete;
  void Push(int32_t v);
  int32_t Pop();
  bool Empty() const { return head_->Next == tail_; }

 private:
  TSortStackNode* head_ = nullptr;
  TSortStackNode* tail_ = nullptr;
};

// Sets Sorted when the quick sort ends, however it ends.
struct TSortedOnExit {
  TResortList& list;
  ~TSortedOnExit() { list.Sorted = true; }
};

// Level back to 0 when Sort ends, however it ends.
struct TLevelOnExit {
  TResortList& list;
  ~TLevelOnExit() { list.Level = 0; }
};

}  // namespace resort_detail

namespace resort_detail {

// Ranges smaller than this never count as unbalanced: their quadratic worst
// case is cheap.
inline constexpr int32_t kSmallRange = 64;

// How much imbalance one range may inherit before it is finished by the
// merge sort: 2 floor(log2 n) + 4 for n items, which random input doesn't
// reach.
inline int32_t UnbalancedLimit(int32_t n) {
  int32_t limit = 4;
  while (n > 1) {
    n >>= 1;
    limit += 2;
  }
  return limit;
}

// True when B belongs before A in the order of the sort (strictly, so equal
// items keep their order).
template <class Order>
bool Before(TResortList& list, void* b, void* a, bool ascending, Order& order) {
  order.SetPivot(list, a);
  return ascending ? !order.GreaterOrEqualPivot(list, b) : !order.LessOrEqualPivot(list, b);
}

// A stable bottom-up merge sort of L..R with the comparisons of Order. Each
// merge of two runs is one step of progress. The list changes only once the
// sort is complete, so an exception leaves its items as they were.
template <class Order>
void MergeSortRange(TResortList& list, int32_t l, int32_t r, bool ascending, Order& order, int32_t& counter,
                    int32_t hi) {
  list.Get(l);
  list.Get(r);
  const std::size_t m = static_cast<std::size_t>(r - l) + 1;
  std::unique_ptr<void*[]> a(new void*[m]);
  std::unique_ptr<void*[]> b(new void*[m]);
  std::memcpy(a.get(), list.Items + l, sizeof(void*) * m);
  void** src = a.get();
  void** dst = b.get();
  for (std::size_t width = 1; width < m; width *= 2) {
    for (std::size_t start = 0; start < m; start += 2 * width) {
      const std::size_t mid = std::min(start + width, m);
      const std::size_t end = std::min(start + 2 * width, m);
      if (mid == end) {
        std::memcpy(dst + start, src + start, sizeof(void*) * (end - start));
        continue;
      }
      ++counter;
      order.ShowProgress(counter, hi);
      std::size_t x = start, y = mid, k = start;
      if (!Before(list, src[mid], src[mid - 1], ascending, order)) {
        std::memcpy(dst + start, src + start, sizeof(void*) * (end - start));  // already in order
        continue;
      }
      if (Before(list, src[end - 1], src[start], ascending, order)) {  // the right run goes first whole
        std::memcpy(dst + start, src + mid, sizeof(void*) * (end - mid));
        std::memcpy(dst + start + (end - mid), src + start, sizeof(void*) * (mid - start));
        continue;
      }
      while (x < mid && y < end) dst[k++] = Before(list, src[y], src[x], ascending, order) ? src[y++] : src[x++];
      while (x < mid) dst[k++] = src[x++];
      while (y < end) dst[k++] = src[y++];
    }
    std::swap(src, dst);
  }
  std::memcpy(list.Items + l, src, sizeof(void*) * m);
}

}  // namespace resort_detail

// The iterative quick sort over Lo..Hi with the comparisons of Order. Each
// partition that leaves one side under an eighth of its range adds 1 to the
// imbalance of both parts, 3 when that side is nearly empty; a range whose
// imbalance passes the limit is finished by a stable merge sort instead, so
// ordered input takes n log n steps. Every other range is partitioned as
// always.
template <class Order>
void QuickSortWith(TResortList& list, int32_t lo, int32_t hi, bool ascending, Order& order) {
  if (lo >= hi) return;
  resort_detail::TSortedOnExit sorted_on_exit{list};
  resort_detail::TSortStack stack;
  const int32_t limit = resort_detail::UnbalancedLimit(hi - lo + 1);
  int32_t counter = 0;
  int32_t l = lo;
  int32_t r = hi;
  int32_t unbalanced = 0;  // unbalanced partitions above the range L..R
  stack.Push(l);
  stack.Push(r);
  stack.Push(0);
  do {
    if (r > l && unbalanced > limit) {
      resort_detail::MergeSortRange(list, l, r, ascending, order, counter, hi);
      r = l;
    } else if (r > l) {
      ++counter;
      order.ShowProgress(counter, hi);
      order.SetPivot(list, list.Get(r));
      int32_t i = l - 1;
      int32_t j = r;
      do {
        if (ascending) {
          do ++i;
          while (i != hi && !order.GreaterOrEqualPivot(list, list.Get(i)));
          do --j;
          while (j != lo && !order.LessOrEqualPivot(list, list.Get(j)));
        } else {
          do ++i;
          while (i != hi && !order.LessOrEqualPivot(list, list.Get(i)));
          do --j;
          while (j != lo && !order.GreaterOrEqualPivot(list, list.Get(j)));
        }
        list.Exchange(i, j);
      } while (j > i);
      list.Exchange(i, j);
      list.Move(r, i);
      const int32_t size = r - l + 1;
      const int32_t smaller = std::min(i - l, r - i);
      if (size >= resort_detail::kSmallRange && smaller < size / 8) unbalanced += smaller < size / 64 ? 3 : 1;
      if (i - l > r - i) {
        stack.Push(l);
        stack.Push(i - 1);
        stack.Push(unbalanced);
        l = i + 1;
      } else {
        stack.Push(i + 1);
        stack.Push(r);
        stack.Push(unbalanced);
        r = i - 1;
      }
    } else {
      unbalanced = stack.Pop();
      r = stack.Pop();
      l = stack.Pop();
    }
  } while (!stack.Empty());
}

namespace resort_detail {

// Re-sorts each run of items equal at the current level one level down.
template <class Order>
void ResortEqualRuns(TResortList& list, int32_t lo, int32_t hi, Order& order) {
  if (lo >= hi) return;
  int32_t start = lo;
  do {
    order.SetPivot(list, list.Get(start));
    int32_t e = start;
    while (e < hi && order.EqualsPivot(list, list.Get(e + 1))) ++e;
    if (e > start) {
      ++list.Level;
      QuickSortWith(list, start, e, SortAscending[list.Level], order);
      --list.Level;
      start = e + 1;
    } else {
      ++start;
    }
  } while (start < hi);
}

}  // namespace resort_detail

// Sort on levels with the comparisons of Order.
template <class Order>
void SortWith(TResortList& list, int32_t lo, int32_t hi, Order& order) {
  resort_detail::TLevelOnExit level_on_exit{list};
  list.Level = 0;
  QuickSortWith(list, lo, hi, SortAscending[0], order);
  if (SecondSortWanted && list.SortKeys[0] != list.SortKeys[1]) resort_detail::ResortEqualRuns(list, lo, hi, order);
  list.Level = 1;
  if (ThirdSortWanted && list.SortKeys[1] != list.SortKeys[2]) resort_detail::ResortEqualRuns(list, lo, hi, order);
  list.Level = 0;
}

}  // namespace quill
