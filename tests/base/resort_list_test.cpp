/*
 * Exercises TResortList through sorting, exact text search and index-checked edits, including
 * sorts that are cut short by an exception. A fixture builds a fresh list for each test and puts
 * the process-wide sort settings back afterwards. Items carry an id in insertion order, so a test
 * can see where ties went and whether an item was lost or doubled. Policies derived from
 * TResortPolicy are passed into the sort to record progress, pivots and levels, or to throw at a
 * chosen moment. Tests with several cases run TearDown, clear their item storage, run SetUp and
 * refill, in that order.
 */
#include "base/ResortList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace quill {
namespace {

// An item whose first field is its text, as the list's own order expects;
// Id tells equal texts apart.
struct Tagged {
  const char* Text;
  int Id;
};

// Owns the list and the items put in it. The list holds plain pointers to objects kept by items_,
// so freeing the list leaves the items to their unique_ptrs.
class ResortListTest : public ::testing::Test {
 protected:
  // Saves the global settings before a test changes them. The positions in saved_ are what
  // TearDown relies on: 0 to 2 are the directions, 3 is SecondSortWanted and 4 is ThirdSortWanted.
  void SetUp() override {
    saved_ = {SortAscending[0], SortAscending[1], SortAscending[2], SecondSortWanted, ThirdSortWanted};
    list_ = TResortList::Create(ArenaId::Process);
    ASSERT_NE(list_, nullptr);
  }
  // Tests also call this between cases. It must run before the next SetUp, which overwrites list_
  // and would otherwise save the changed settings as the ones to restore.
  void TearDown() override {
    list_->Free();
    SortAscending[0] = saved_[0];
    SortAscending[1] = saved_[1];
    SortAscending[2] = saved_[2];
    SecondSortWanted = saved_[3];
    ThirdSortWanted = saved_[4];
  }

  // Appends items whose ids continue from items_.size(). A test that starts over has to clear
  // items_ first, or the ids of the new list would not begin at 0.
  void Fill(const std::vector<std::string>& texts) {
    for (const auto& t : texts) {
      texts_.push_back(std::make_unique<std::string>(t));
      items_.push_back(std::make_unique<Tagged>(Tagged{texts_.back()->c_str(), static_cast<int>(items_.size())}));
      ASSERT_GE(list_->Add(items_.back().get()), 0);
    }
  }
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (int32_t i = 0; i < list_->Count; ++i) ids.push_back(static_cast<const Tagged*>(list_->Items[i])->Id);
    return ids;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list_->Count; ++i) out.push_back(static_cast<const Tagged*>(list_->Items[i])->Text);
    return out;
  }
  // Sorts a copy of the ids and compares it with 0, 1, 2 and so on. A doubled item breaks the
  // sequence; the size check catches missing items at the end, as when 0, 1, 2 remain of four.
  bool IsPermutation() const {
    std::vector<int> ids = Ids();
    std::sort(ids.begin(), ids.end());
    for (size_t i = 0; i < ids.size(); ++i)
      if (ids[i] != static_cast<int>(i)) return false;
    return ids.size() == items_.size();
  }

  TResortList* list_ = nullptr;
  // Each string has its own allocation because Tagged::Text points into it. Strings stored
  // directly in the vector could move when it grows, and short texts would move with them.
  std::vector<std::unique_ptr<std::string>> texts_;
  // Held by pointer for the same reason: the list keeps the address of each Tagged while this
  // vector grows.
  std::vector<std::unique_ptr<Tagged>> items_;
  std::vector<bool> saved_;
};

TEST_F(ResortListTest, StartsUnsortedWithTheUnitDefaults) {
  EXPECT_FALSE(list_->Sorted);
  EXPECT_EQ(list_->Level, 0);
  EXPECT_EQ(list_->Pivot, nullptr);
  EXPECT_EQ(list_->SortKeys[0], 1);
  EXPECT_EQ(list_->SortKeys[1], 1);
  EXPECT_EQ(list_->SortKeys[2], 1);
  EXPECT_EQ(list_->Count, 0);
  EXPECT_EQ(list_->Arena, ArenaId::Process);
  // Settings as the unit starts them (the fixture restores them after each case).
  EXPECT_TRUE(SortAscending[0] && SortAscending[1] && SortAscending[2]);
  EXPECT_TRUE(SecondSortWanted);
  EXPECT_FALSE(ThirdSortWanted);
}

struct OrderCase {
  const char* name;
  std::vector<std::string> in;
  bool ascending;
  std::vector<int> out;  // ids in the order they come out
  // False for an empty or one-item range, where Sort returns without partitioning and leaves
  // Sorted as it was.
  bool sorted_after;
};

// The expected ids pin down how ties move, which the quick sort does not keep stable. With two
// equal items the pivot is the last one, id 1; the left scan stops at id 0 because equal counts as
// greater or equal, and the pivot is moved in front of it, giving 1, 0. Text order is by unsigned
// character code, so Z (0x5A) comes before z (0x7A) and both before 0xE9.
TEST_F(ResortListTest, OrdersAndTies) {
  const std::vector<OrderCase> cases = {
      {"empty", {}, true, {}, false},
      {"one item", {"a"}, true, {0}, false},
      {"two wrong way round", {"b", "a"}, true, {1, 0}, true},
      {"two right way round", {"a", "b"}, true, {0, 1}, true},
      {"two equal come out swapped", {"x", "x"}, true, {1, 0}, true},
      {"three equal: x2 x3 x1", {"x", "x", "x"}, true, {1, 2, 0}, true},
      {"three equal descending", {"x", "x", "x"}, false, {1, 2, 0}, true},
      {"descending", {"a", "c", "b"}, false, {1, 2, 0}, true},
      {"case by code: B before a", {"a", "B"}, true, {1, 0}, true},
      {"case descending: a before B", {"B", "a"}, false, {1, 0}, true},
      {"shorter prefix first", {"ab", "a", "abc"}, true, {1, 0, 2}, true},
      {"high codes after low ones", {"\xe9t\xe9", "zoo", "Zoo"}, true, {2, 1, 0}, true},
      {"descending, three reversed", {"a", "b", "c"}, false, {2, 1, 0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    texts_.clear();
    items_.clear();
    SetUp();
    Fill(c.in);
    // Set after SetUp, so the value saved for restoring is the one from before this case.
    SortAscending[0] = c.ascending;
    list_->Sort(0, list_->Count - 1);
    EXPECT_EQ(Ids(), c.out);
    EXPECT_EQ(list_->Sorted, c.sorted_after);
    EXPECT_EQ(list_->Level, 0);
  }
}

// Random lists with many duplicates, both directions: the texts come out in
// order and every item is still there once.
TEST_F(ResortListTest, RandomListsComeOutInOrder) {
  std::mt19937 rng(12345);
  for (int n : {2, 3, 5, 17, 100, 1000, 5000}) {
    for (int alphabet : {2, 26, 1000}) {
      for (bool asc : {true, false}) {
        SCOPED_TRACE(testing::Message() << "n=" << n << " alphabet=" << alphabet << " asc=" << asc);
        TearDown();
        texts_.clear();
        items_.clear();
        SetUp();
        std::vector<std::string> in;
        for (int i = 0; i < n; ++i) in.push_back("w" + std::to_string(rng() % alphabet));
        Fill(in);
        SortAscending[0] = asc;
        list_->Sort(0, n - 1);
        // The reference result compares texts, not ids, because the order among equal texts is not
        // fixed here. IsPermutation then covers what texts alone cannot show, such as one
        // duplicate standing in for another.
        std::vector<std::string> want = in;
        std::sort(want.begin(), want.end(), [asc](const std::string& a, const std::string& b) {
          return asc ? std::strcmp(a.c_str(), b.c_str()) < 0 : std::strcmp(a.c_str(), b.c_str()) > 0;
        });
        EXPECT_EQ(Texts(), want);
        EXPECT_TRUE(IsPermutation());
        EXPECT_TRUE(list_->Sorted);
      }
    }
  }
}

// With all texts equal, both scans stop at each item they meet, so neither can run past the range
// and the splits stay near the middle. Order cannot go wrong here, so only the items' survival is
// checked.
TEST_F(ResortListTest, ManyEqualItemsStayInsideTheList) {
  Fill(std::vector<std::string>(20000, "same"));
  list_->Sort(0, list_->Count - 1);
  EXPECT_TRUE(list_->Sorted);
  EXPECT_TRUE(IsPermutation());
}

// Sorting a part of the list leaves the rest where it was.
TEST_F(ResortListTest, SortsOnlyTheRangeAsked) {
  Fill({"z", "y", "d", "c", "b", "a", "x"});
  // QuickSort takes the direction as an argument instead of from SortAscending. Both bounds are
  // inclusive: 2 to 5 covers d, c, b, a, while z, y and x would move if the range leaked.
  list_->QuickSort(2, 5, true);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"z", "y", "a", "b", "c", "d", "x"}));
}

class RecordingOrder : public TResortPolicy {
 public:
  void ShowProgress(int32_t done, int32_t total) override { calls.emplace_back(done, total); }
  std::vector<std::pair<int32_t, int32_t>> calls;
};

TEST_F(ResortListTest, ProgressOncePerPartitionWithTheCallsHi) {
  Fill({"c", "b", "a"});
  RecordingOrder order;
  list_->Sort(0, 2, order);
  // c b a: the first partition places a, the second places b.
  EXPECT_EQ(order.calls, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {2, 2}}));

  // A long sort over a part: Done counts 1, 2, 3 ... and Total is always Hi.
  TearDown();
  texts_.clear();
  items_.clear();
  SetUp();
  std::mt19937 rng(7);
  std::vector<std::string> in;
  for (int i = 0; i < 1000; ++i) in.push_back(std::to_string(rng()));
  Fill(in);
  RecordingOrder long_order;
  // Total is the upper index, 900, and not the number of items in the range, which is 891.
  list_->QuickSort(10, 900, true, long_order);
  ASSERT_GT(long_order.calls.size(), 100u);
  for (size_t k = 0; k < long_order.calls.size(); ++k) {
    EXPECT_EQ(long_order.calls[k].first, static_cast<int32_t>(k + 1));
    EXPECT_EQ(long_order.calls[k].second, 900);
  }
  std::vector<std::string> texts = Texts();
  // The end iterator is exclusive, so 901 takes in index 900, the last one sorted.
  EXPECT_TRUE(std::is_sorted(texts.begin() + 10, texts.begin() + 901));

  // No partition, no call.
  RecordingOrder none;
  list_->Sort(5, 5, none);
  EXPECT_TRUE(none.calls.empty());
}

// Records each partition's pivot and what Sorted reads during the sort.
class PivotOrder : public TResortPolicy {
 public:
  // The base call comes first so that the pivot is stored for the comparisons that follow; without
  // it they would have no pivot to compare with.
  void SetPivot(TResortList& l, void* item) override {
    TResortPolicy::SetPivot(l, item);
    pivots.push_back(static_cast<const Tagged*>(item)->Text);
    sorted_seen.push_back(l.Sorted);
  }
  std::vector<std::string> pivots;
  std::vector<bool> sorted_seen;
};

TEST_F(ResortListTest, SmallerPartIsSortedFirstAndSortedIsSetAtTheEnd) {
  // The first pivot c leaves a, b on the left (smaller) and d, e, f on the right.
  Fill({"b", "a", "f", "e", "d", "c"});
  PivotOrder order;
  // Pivot c ends at index 2 with two items to its left and three to its right. The left part goes
  // first with pivot a, then the right part with pivot d, which fixes the order of the first three
  // entries in pivots.
  list_->QuickSort(0, 5, true, order);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
  ASSERT_GE(order.pivots.size(), 3u);
  EXPECT_EQ(order.pivots[0], "c");
  EXPECT_LT(order.pivots[1], "c");  // the left part comes next
  EXPECT_GT(order.pivots[2], "c");
  for (bool seen : order.sorted_seen) EXPECT_FALSE(seen);
  EXPECT_TRUE(list_->Sorted);

  // The mirror case: the right part is the smaller one.
  TearDown();
  texts_.clear();
  items_.clear();
  SetUp();
  Fill({"f", "e", "a", "b", "c", "d"});
  PivotOrder mirror;
  // Pivot d ends at index 3 with three items to its left and two to its right, so e, f is
  // partitioned before a, b, c.
  list_->QuickSort(0, 5, true, mirror);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
  ASSERT_GE(mirror.pivots.size(), 3u);
  EXPECT_EQ(mirror.pivots[0], "d");
  EXPECT_GT(mirror.pivots[1], "d");  // e, f first
  EXPECT_LT(mirror.pivots[2], "d");
}

TEST_F(ResortListTest, ContainsIsExactAndLinear) {
  struct Case {
    std::vector<std::string> in;
    const char* s;
    bool found;
  };
  const std::vector<Case> cases = {
      {{"the"}, "the", true},     {{"The"}, "the", false},         {{}, "the", false},
      {{"a", "the"}, "the", true}, {{"the"}, "th", false},          {{"the"}, "them", false},
      {{"", "x"}, "", true},      {{"x"}, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "looking for " << (c.s ? c.s : "(nil)"));
    TearDown();
    texts_.clear();
    items_.clear();
    SetUp();
    Fill(c.in);
    EXPECT_EQ(list_->Contains(c.s), c.found);
    // The same search asked through the policy must agree with the list's own method.
    TResortPolicy order;
    EXPECT_EQ(order.Contains(*list_, c.s), c.found);
  }
  // Unsorted lists are searched whole: the match may lie before a larger text.
  TearDown();
  texts_.clear();
  items_.clear();
  SetUp();
  Fill({"zebra", "apple"});
  EXPECT_TRUE(list_->Contains("apple"));
}

// A descendant whose items carry three keys: each level compares its own
// key, and equality at a level takes that key and those above it.
struct Triple {
  const char* Text;
  int K1;
  int K2;
  int Id;
};

class LevelOrder : public TResortPolicy {
 public:
  // With upto false only the key of the current level counts; with upto true the keys above it
  // count first. At level 1, a/1 and b/1 compare as 0 with upto false but differ by text with upto
  // true. The subtraction of two comparisons yields -1, 0 or 1 and cannot overflow as subtracting
  // the keys could.
  static int Compare(const TResortList& l, const void* a, const void* b, bool upto) {
    const auto* x = static_cast<const Triple*>(a);
    const auto* y = static_cast<const Triple*>(b);
    int c = 0;
    if (l.Level == 0 || upto) c = std::strcmp(x->Text, y->Text);
    if (c == 0 && (l.Level == 1 || (upto && l.Level >= 1))) c = (x->K1 > y->K1) - (x->K1 < y->K1);
    if (c == 0 && l.Level == 2) c = (x->K2 > y->K2) - (x->K2 < y->K2);
    return c;
  }
  // Takes the upper keys in as well, since neighbours such as a/1 and b/1 would otherwise pass for
  // one run of equals at level 1.
  bool EqualsPivot(const TResortList& l, const void* item) override {
    levels_seen.push_back(l.Level);
    return Compare(l, item, l.Pivot, true) == 0;
  }
  bool GreaterOrEqualPivot(const TResortList& l, const void* item) override {
    levels_seen.push_back(l.Level);
    ++compares;
    // The counter is raised before this test, so throw_at is 1-based: 1 fails the first call and 0
    // turns throwing off. Calls of the other two comparisons are not counted.
    if (throw_at > 0 && compares == throw_at) throw std::runtime_error("comparison failed");
    return Compare(l, item, l.Pivot, false) >= 0;
  }
  bool LessOrEqualPivot(const TResortList& l, const void* item) override {
    levels_seen.push_back(l.Level);
    return Compare(l, item, l.Pivot, false) <= 0;
  }
  std::vector<int> levels_seen;
  int compares = 0;
  int throw_at = 0;
};

class LevelSortTest : public ResortListTest {
 protected:
  // Builds all 36 combinations of 3 texts, 3 values of K1 and 4 of K2. The fixed seed gives the
  // same shuffle on each call, so runs can be compared with one another.
  void FillTriples() {
    std::mt19937 rng(99);
    const char* texts[] = {"b", "a", "c"};
    int id = 0;
    for (int t = 0; t < 3; ++t)
      for (int k1 = 0; k1 < 3; ++k1)
        for (int k2 = 0; k2 < 4; ++k2) triples_.push_back(Triple{texts[t], k1, k2, id++});
    std::shuffle(triples_.begin(), triples_.end(), rng);
    // Addresses are taken only after filling and shuffling: growth of the vector would invalidate
    // them, and a later shuffle would change the items behind them.
    for (auto& t : triples_) ASSERT_GE(list_->Add(&t), 0);
  }
  std::vector<Triple> Out() const {
    std::vector<Triple> out;
    for (int32_t i = 0; i < list_->Count; ++i) out.push_back(*static_cast<const Triple*>(list_->Items[i]));
    return out;
  }
  std::vector<Triple> triples_;
};

TEST_F(LevelSortTest, DifferingSortKeysSortEqualRunsOneLevelDown) {
  struct Case {
    const char* name;
    uint16_t keys[3];
    bool second, third;
    bool asc[3];
    // A level takes effect when its sort is wanted and its key differs from the key of the level
    // before. Keys 1, 2, 2 stop at level 1, while 1, 2, 1 reach level 2 because the last 1 is
    // compared with the 2.
    int deepest;  // deepest level expected to take effect
  };
  const std::vector<Case> cases = {
      {"all keys 1: one level", {1, 1, 1}, true, true, {true, true, true}, 0},
      {"two levels", {1, 2, 2}, true, true, {true, false, true}, 1},
      {"three levels", {1, 2, 3}, true, true, {true, false, true}, 2},
      {"three levels, second descending first", {1, 2, 1}, true, true, {false, true, false}, 2},
      {"third not wanted", {1, 2, 3}, true, false, {true, true, true}, 1},
      {"second not wanted", {1, 2, 3}, false, false, {true, true, true}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    triples_.clear();
    SetUp();
    FillTriples();
    // The keys belong to the list, and a new list starts with all three at 1, so they are set
    // again after each SetUp.
    list_->SortKeys[0] = c.keys[0];
    list_->SortKeys[1] = c.keys[1];
    list_->SortKeys[2] = c.keys[2];
    SecondSortWanted = c.second;
    ThirdSortWanted = c.third;
    for (int k = 0; k < 3; ++k) SortAscending[k] = c.asc[k];
    LevelOrder order;
    list_->Sort(0, list_->Count - 1, order);
    EXPECT_EQ(list_->Level, 0);
    // The comparisons note the level they ran at, so the maximum shows how far down the sort went,
    // even where the output alone could not tell.
    EXPECT_EQ(*std::max_element(order.levels_seen.begin(), order.levels_seen.end()), c.deepest);

    std::vector<Triple> out = Out();
    for (size_t i = 1; i < out.size(); ++i) {
      const Triple& a = out[i - 1];
      const Triple& b = out[i];
      int ct = std::strcmp(a.Text, b.Text);
      ASSERT_TRUE(c.asc[0] ? ct <= 0 : ct >= 0) << i;
      // A lower key is only checked between neighbours that tie on the keys above it, and only if
      // the sort was expected to reach that level.
      if (ct != 0 || c.deepest < 1) continue;
      ASSERT_TRUE(c.asc[1] ? a.K1 <= b.K1 : a.K1 >= b.K1) << i;
      if (a.K1 != b.K1 || c.deepest < 2) continue;
      // Strict, because no two triples share all three keys.
      ASSERT_TRUE(c.asc[2] ? a.K2 < b.K2 : a.K2 > b.K2) << i;
    }
  }
}

TEST_F(LevelSortTest, AnExceptionLeavesSortedSetLevelZeroAndTheItemsIntact) {
  // How many comparisons a whole sort makes, then throw points spread over
  // the first level and the re-sorts below it.
  FillTriples();
  list_->SortKeys[1] = 2;
  list_->SortKeys[2] = 3;
  ThirdSortWanted = true;
  LevelOrder counting;
  list_->Sort(0, list_->Count - 1, counting);
  // Holds for the runs below because they use the same shuffle, keys and settings. The last throw
  // point, total, therefore still hits a comparison, the final counted one.
  const int total = counting.compares;
  ASSERT_GT(total, 50);
  for (int throw_at : {1, 5, total / 4, total / 2, total * 3 / 4, total - 1, total}) {
    SCOPED_TRACE(throw_at);
    TearDown();
    triples_.clear();
    SetUp();
    FillTriples();
    list_->SortKeys[1] = 2;
    list_->SortKeys[2] = 3;
    ThirdSortWanted = true;
    LevelOrder order;
    order.throw_at = throw_at;
    EXPECT_THROW(list_->Sort(0, list_->Count - 1, order), std::runtime_error);
    EXPECT_TRUE(list_->Sorted);
    EXPECT_EQ(list_->Level, 0);
    std::vector<int> ids;
    for (const auto& t : Out()) ids.push_back(t.Id);
    std::sort(ids.begin(), ids.end());
    for (size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(ids[i], static_cast<int>(i));
    ASSERT_EQ(ids.size(), 36u);
  }
}

// The throws reach the caller at every depth; check one came from below
// level 0 so the Level reset is really exercised.
TEST_F(LevelSortTest, ThrowInsideALowerLevelStillResetsLevel) {
  FillTriples();
  list_->SortKeys[1] = 2;
  list_->SortKeys[2] = 3;
  ThirdSortWanted = true;
  // Fails on the first such comparison at level 2. If the sort never got that far nothing would be
  // thrown, and EXPECT_THROW would report it.
  class ThrowBelowZero : public LevelOrder {
   public:
    bool GreaterOrEqualPivot(const TResortList& l, const void* item) override {
      if (l.Level == 2) throw std::runtime_error("level 2");
      return LevelOrder::GreaterOrEqualPivot(l, item);
    }
  } order;
  EXPECT_THROW(list_->Sort(0, list_->Count - 1, order), std::runtime_error);
  EXPECT_EQ(list_->Level, 0);
  EXPECT_TRUE(list_->Sorted);
}

TEST_F(ResortListTest, ExceptionFromProgressEndsTheSort) {
  std::vector<std::string> in;
  for (int i = 0; i < 100; ++i) in.push_back(std::to_string(99 - i));
  Fill(in);
  class StopAtThird : public TResortPolicy {
   public:
    void ShowProgress(int32_t done, int32_t) override {
      // Progress is reported as a partition begins, so two partitions are complete when this ends
      // the sort.
      if (done == 3) throw std::runtime_error("stop");
    }
  } order;
  EXPECT_THROW(list_->Sort(0, list_->Count - 1, order), std::runtime_error);
  EXPECT_TRUE(list_->Sorted);
  EXPECT_TRUE(IsPermutation());
}

TEST_F(ResortListTest, RangePastTheEndRaisesListErrorAndKeepsTheItems) {
  Fill({"c", "a", "b"});
  try {
    // Count is 3, so the upper bound is one past the last valid index. Fetching the pivot at index
    // 3 fails before anything moves, which is why the ids are still 0, 1, 2 afterwards.
    list_->Sort(0, list_->Count);
    FAIL() << "no list error";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Index(), 3);
  }
  EXPECT_TRUE(list_->Sorted);
  EXPECT_EQ(list_->Level, 0);
  EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2}));
  // The pivot at index 2 is readable here; the error comes from the lower end of the range.
  EXPECT_THROW(list_->Sort(-1, 2), EListError);
  EXPECT_TRUE(IsPermutation());
}

TEST_F(ResortListTest, ListOperationsCheckTheirIndices) {
  Fill({"a", "b", "c", "d"});
  // Move takes the item out and puts it back at the new index, shifting those between: d goes to
  // the front and a, b, c each move up by one. Exchange below swaps two items and shifts nothing.
  list_->Move(3, 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"d", "a", "b", "c"}));
  list_->Move(0, 3);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b", "c", "d"}));
  list_->Exchange(0, 3);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"d", "b", "c", "a"}));
  list_->Delete(1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"d", "c", "a"}));
  // Count is 3 at this point, so inserting at 3 appends. The item b was deleted from the list but
  // is still owned by items_, so it can be added again, even twice.
  EXPECT_TRUE(list_->Insert(3, items_[1].get()));
  EXPECT_TRUE(list_->Insert(0, items_[1].get()));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"b", "d", "c", "a", "b"}));

  EXPECT_THROW(list_->Get(5), EListError);
  EXPECT_THROW(list_->Get(-1), EListError);
  EXPECT_THROW(list_->Delete(5), EListError);
  // Count is 5 here. Insert accepts an index equal to Count, so 6 is the first one refused, while
  // Get, Delete and Exchange already refuse 5.
  EXPECT_THROW(list_->Insert(6, items_[0].get()), EListError);
  EXPECT_THROW(list_->Exchange(0, 5), EListError);
  EXPECT_THROW(list_->Move(5, 0), EListError);
  EXPECT_THROW(list_->Move(0, -1), EListError);
  EXPECT_EQ(list_->Count, 5);
  // The refused calls must leave no half-done change; a Move that removed the item before checking
  // its target -1 would show up here.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"b", "d", "c", "a", "b"}));
}

}  // namespace
}  // namespace quill
