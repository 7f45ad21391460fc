// The quick sort on input that would make it quadratic (ordered, reverse
// ordered) finishes the degenerate ranges with a stable merge sort; on random
// input it gives exactly what the plain quick sort gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/ResortList.h"

namespace quill {
namespace {

struct Tagged {
  const char* Text;
  int Id;
};

// The quick sort without the merge-sort finish, step for step.
template <class Order>
void PlainQuickSort(TResortList& list, int32_t lo, int32_t hi, bool ascending, Order& order) {
  if (lo >= hi) return;
  std::vector<int32_t> stack{lo, hi};
  int32_t counter = 0, l = lo, r = hi;
  do {
    if (r > l) {
      ++counter;
      order.ShowProgress(counter, hi);
      order.SetPivot(list, list.Get(r));
      int32_t i = l - 1, j = r;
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
      if (i - l > r - i) {
        stack.insert(stack.end(), {l, i - 1});
        l = i + 1;
      } else {
        stack.insert(stack.end(), {i + 1, r});
        r = i - 1;
      }
    } else {
      r = stack.back();
      stack.pop_back();
      l = stack.back();
      stack.pop_back();
    }
  } while (!stack.empty());
  list.Sorted = true;
}

// Records progress and counts comparisons; may throw after a number of them.
class CountingOrder : public TResortPolicy {
 public:
  void ShowProgress(int32_t done, int32_t total) override { calls.emplace_back(done, total); }
  bool GreaterOrEqualPivot(const TResortList& l, const void* item) override {
    Tick();
    return TResortPolicy::GreaterOrEqualPivot(l, item);
  }
  bool LessOrEqualPivot(const TResortList& l, const void* item) override {
    Tick();
    return TResortPolicy::LessOrEqualPivot(l, item);
  }
  std::vector<std::pair<int32_t, int32_t>> calls;
  long comparisons = 0;
  long throw_at = -1;

 private:
  void Tick() {
    if (++comparisons == throw_at) throw std::runtime_error("comparison failed");
  }
};

struct Items {
  std::vector<std::string> texts;
  std::vector<Tagged> items;
  explicit Items(std::vector<std::string> t) : texts(std::move(t)) {
    for (size_t i = 0; i < texts.size(); ++i) items.push_back({texts[i].c_str(), static_cast<int>(i)});
  }
  TResortList* List() {
    TResortList* list = TResortList::Create(ArenaId::Process);
    for (auto& it : items) list->Add(&it);
    return list;
  }
};

std::vector<int> Ids(const TResortList& list) {
  std::vector<int> ids;
  for (int32_t i = 0; i < list.Count; ++i) ids.push_back(static_cast<const Tagged*>(list.Items[i])->Id);
  return ids;
}

bool InOrder(const TResortList& list, int32_t lo, int32_t hi, bool ascending) {
  for (int32_t i = lo + 1; i <= hi; ++i) {
    int c = CompareItemText(list.Items[i - 1], list.Items[i]);
    if (ascending ? c > 0 : c < 0) return false;
  }
  return true;
}

bool IsPermutation(const TResortList& list, size_t n) {
  std::vector<int> ids = Ids(list);
  std::sort(ids.begin(), ids.end());
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] != static_cast<int>(i)) return false;
  return ids.size() == n;
}

// Random texts with many ties, both directions, whole lists and parts of
// them: the same permutation and the same progress calls as the plain sort.
TEST(ResortListOrdered, RandomInputSortsExactlyAsThePlainQuickSort) {
  std::mt19937 rng(20261227);
  for (int round = 0; round < 300; ++round) {
    const int n = round < 250 ? 2 + static_cast<int>(rng() % 400) : 2000 + static_cast<int>(rng() % 15000);
    const int alphabet = std::vector<int>{2, 10, 100, 100000}[rng() % 4];
    const bool asc = rng() % 2 == 0;
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) texts.push_back(std::to_string(rng() % alphabet));
    Items data(texts);
    TResortList* ours = data.List();
    TResortList* plain = data.List();
    const int32_t lo = round % 3 == 0 ? static_cast<int32_t>(rng() % (n / 2)) : 0;
    const int32_t hi = round % 3 == 0 ? n - 1 - static_cast<int32_t>(rng() % (n / 2)) : n - 1;
    CountingOrder a, b;
    ours->QuickSort(lo, hi, asc, a);
    PlainQuickSort(*plain, lo, hi, asc, b);
    ASSERT_EQ(Ids(*ours), Ids(*plain)) << "round " << round << " n=" << n << " alphabet=" << alphabet;
    ASSERT_EQ(a.calls, b.calls) << "round " << round;
    ours->Free();
    plain->Free();
  }
}

enum class Shape { Sorted, Reversed, AllEqual, SortedWithTies };

std::vector<std::string> Make(Shape shape, int n) {
  std::vector<std::string> t;
  for (int i = 0; i < n; ++i) {
    char buf[16];
    int v = shape == Shape::SortedWithTies ? i / 3 : i;
    std::snprintf(buf, sizeof buf, "w%07d", shape == Shape::Reversed ? n - v : v);
    t.push_back(shape == Shape::AllEqual ? "same" : buf);
  }
  return t;
}

// Ordered, reverse-ordered and all-equal lists: sorted, nothing lost, n log n
// comparisons, and progress counting 1, 2, 3 ... with the call's Hi, never
// past it.
TEST(ResortListOrdered, OrderedInputTakesNLogNComparisons) {
  const int n = 16368;
  for (Shape shape : {Shape::Sorted, Shape::Reversed, Shape::AllEqual, Shape::SortedWithTies}) {
    for (bool asc : {true, false}) {
      SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(shape) << " ascending " << asc);
      Items data(Make(shape, n));
      TResortList* list = data.List();
      CountingOrder order;
      SortAscending[0] = asc;
      list->Sort(0, n - 1, order);
      SortAscending[0] = true;
      EXPECT_TRUE(InOrder(*list, 0, n - 1, asc));
      EXPECT_TRUE(IsPermutation(*list, n));
      EXPECT_TRUE(list->Sorted);
      EXPECT_LT(order.comparisons, 4L * n * static_cast<long>(std::log2(n)));  // quadratic would be ~n*n/2
      ASSERT_FALSE(order.calls.empty());
      for (size_t k = 0; k < order.calls.size(); ++k) {
        ASSERT_EQ(order.calls[k].first, static_cast<int32_t>(k + 1));
        ASSERT_EQ(order.calls[k].second, n - 1);
      }
      EXPECT_LE(order.calls.back().first, n - 1);
      list->Free();
    }
  }
}

// Where the merge sort finishes a range, equal items keep the order they
// had: a sorted list with runs of equal texts comes out unchanged.
TEST(ResortListOrdered, MergedRangesKeepEqualItemsInOrder) {
  const int n = 3000;
  Items data(Make(Shape::SortedWithTies, n));
  TResortList* list = data.List();
  list->Sort(0, n - 1);
  std::vector<int> ids = Ids(*list);
  // The first partitions (pivot the last item) only fix the tail; the rest
  // is merged as it stood.
  int kept = 0;
  while (kept < n && ids[kept] == kept) ++kept;
  EXPECT_GE(kept, n - 3 * 20);
  EXPECT_TRUE(InOrder(*list, 0, n - 1, true));
  list->Free();
}

// A comparison that fails inside the merge sort ends the sort with every
// item still in the list once and Sorted set.
TEST(ResortListOrdered, ExceptionInsideTheMergeKeepsEveryItem) {
  const int n = 5000;
  Items data(Make(Shape::Reversed, n));
  TResortList* list = data.List();
  CountingOrder probe;
  {
    TResortList* dry = data.List();
    dry->Sort(0, n - 1, probe);
    dry->Free();
  }
  CountingOrder order;
  order.throw_at = probe.comparisons - 10;  // near the end: in the merge
  EXPECT_THROW(list->Sort(0, n - 1, order), std::runtime_error);
  EXPECT_TRUE(IsPermutation(*list, n));
  EXPECT_TRUE(list->Sorted);
  EXPECT_EQ(list->Level, 0);
  list->Free();
}

}  // namespace
}  // namespace quill
