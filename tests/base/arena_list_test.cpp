// Lists built in the store arena: every byte of list, array, holder and text
// comes from the installed arena and goes back to it, and running out of it
// fails visibly without harming the list.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/Arena.h"
#include "base/LemmaStringList.h"
#include "base/PCharHolder.h"
#include "base/ResortList.h"

namespace quill {
namespace {

// A bump allocator over a private buffer that counts what it hands out and
// takes back, and can be told to fail after a number of allocations.
class CountingArena {
 public:
  static constexpr std::size_t kSize = 8u << 20;

  static void Install() {
    Get().Reset();
    static const ArenaOps ops{&Alloc, &Release};
    SetStoreArena(&ops);
  }
  static void Uninstall() { SetStoreArena(nullptr); }
  static CountingArena& Get() {
    static CountingArena a;
    return a;
  }

  void Reset() {
    used_ = 0;
    allocs_ = frees_ = 0;
    budget_ = -1;
    live_.clear();
  }
  bool Owns(const void* p) const {
    auto a = reinterpret_cast<std::uintptr_t>(p);
    auto b = reinterpret_cast<std::uintptr_t>(buffer_);
    return a >= b && a < b + kSize;
  }
  bool Live(const void* p) const { return live_.count(p) != 0; }
  std::size_t LiveCount() const { return live_.size(); }
  int Allocs() const { return allocs_; }
  int Frees() const { return frees_; }
  void FailAfter(int n) { budget_ = n; }

 private:
  static void* Alloc(std::size_t size) {
    CountingArena& a = Get();
    if (a.budget_ == 0) return nullptr;
    if (a.budget_ > 0) --a.budget_;
    std::size_t n = (size + 15) & ~std::size_t{15};
    if (a.used_ + n > kSize) return nullptr;
    void* p = a.buffer_ + a.used_;
    a.used_ += n ? n : 16;
    ++a.allocs_;
    a.live_.insert(p);
    return p;
  }
  static void Release(void* p) {
    CountingArena& a = Get();
    EXPECT_TRUE(a.Owns(p)) << "freed a block that is not the arena's";
    EXPECT_TRUE(a.live_.erase(p) == 1) << "freed a block twice or one never given out";
    ++a.frees_;
  }

  alignas(16) unsigned char buffer_[kSize];
  std::size_t used_ = 0;
  int allocs_ = 0;
  int frees_ = 0;
  int budget_ = -1;
  std::set<const void*> live_;
};

class StoreArenaTest : public ::testing::Test {
 protected:
  void SetUp() override { CountingArena::Install(); }
  void TearDown() override { CountingArena::Uninstall(); }
  CountingArena& arena() { return CountingArena::Get(); }
};

TEST(StoreArenaMissing, NothingIsMadeWithoutAStore) {
  SetStoreArena(nullptr);
  EXPECT_EQ(TResortList::Create(ArenaId::Store), nullptr);
  EXPECT_EQ(TPcharList::Create(ArenaId::Store), nullptr);
  EXPECT_EQ(TLemmaStringList::Create(ArenaId::Store), nullptr);
  EXPECT_EQ(TPCharHolder::CreateCopy(ArenaId::Store, "x"), nullptr);
}

TEST_F(StoreArenaTest, ResortListOfHoldersLivesWhollyInTheArena) {
  TResortList* list = TResortList::Create(ArenaId::Store);
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < 3000; ++i) ASSERT_GE(AddTextCopy(*list, ("w" + std::to_string((i * 7919) % 3000)).c_str()), 0);
  const int allocs_before_sort = arena().Allocs();
  list->Sort(0, list->Count - 1);
  EXPECT_EQ(arena().Allocs(), allocs_before_sort);  // the sort's stack is process memory
  EXPECT_TRUE(list->Contains("w2999"));

  EXPECT_TRUE(arena().Live(list));
  EXPECT_TRUE(arena().Live(list->Items));
  std::string prev;
  for (int32_t i = 0; i < list->Count; ++i) {
    auto* h = static_cast<TPCharHolder*>(list->Items[i]);
    ASSERT_TRUE(arena().Live(h));
    ASSERT_TRUE(arena().Live(h->Text));
    ASSERT_EQ(h->Arena, ArenaId::Store);
    ASSERT_LE(prev, std::string(h->Text));
    prev = h->Text;
  }
  // list, its array, 3000 holders and 3000 texts are live.
  EXPECT_EQ(arena().LiveCount(), 2u + 2 * 3000);
  ReleaseAllHolders(list);
  EXPECT_EQ(arena().LiveCount(), 0u);
  EXPECT_EQ(arena().Allocs(), arena().Frees());
}

TEST_F(StoreArenaTest, LemmaListLivesWhollyInTheArenaAndFreeGivesAllBack) {
  TLemmaStringList* lemmas = TLemmaStringList::Create(ArenaId::Store);
  ASSERT_NE(lemmas, nullptr);
  for (const char* head : {"GO", "BE", "SEE"}) {
    TPcharList* forms = lemmas->AddHeadword(head);
    ASSERT_NE(forms, nullptr);
    for (int k = 0; k < 5; ++k) ASSERT_GE(forms->AddCopy((std::string(head) + std::to_string(k)).c_str()), 0);
  }
  ASSERT_EQ(lemmas->Count, 3);
  for (int32_t i = 0; i < lemmas->Count; ++i) {
    const TLemmaEntry& e = lemmas->Items[i];
    ASSERT_TRUE(arena().Live(e.Text));
    ASSERT_TRUE(arena().Live(e.Forms));
    ASSERT_TRUE(arena().Live(e.Forms->Items));
    for (int32_t k = 0; k < e.Forms->Count; ++k) {
      ASSERT_TRUE(arena().Live(e.Forms->Items[k]));
      ASSERT_TRUE(arena().Live(e.Forms->Items[k]->Text));
    }
  }
  lemmas->Free();
  EXPECT_EQ(arena().LiveCount(), 0u);
  // The list and its array; per headword its text, form list, form array,
  // five holders and five texts.
  EXPECT_EQ(arena().Frees(), 2 + 3 * (3 + 2 * 5));
  EXPECT_EQ(arena().Allocs(), arena().Frees());
}

// Running out of the arena at every possible allocation while a lemma list
// is built: each failed add answers its failure, what was added before is
// intact, and Free gives every byte back.
TEST_F(StoreArenaTest, OutOfMemoryFailsVisiblyAndLeaksNothing) {
  for (int budget = 0; budget < 60; ++budget) {
    SCOPED_TRACE(budget);
    arena().Reset();
    arena().FailAfter(budget);
    TLemmaStringList* lemmas = TLemmaStringList::Create(ArenaId::Store);
    if (!lemmas) {
      EXPECT_EQ(budget, 0);
      EXPECT_EQ(arena().LiveCount(), 0u);
      continue;
    }
    std::vector<std::vector<std::string>> want;
    for (int h = 0; h < 20; ++h) {
      std::string head = "H" + std::to_string(h);
      int32_t before = lemmas->Count;
      TPcharList* forms = lemmas->AddHeadword(head.c_str());
      if (!forms) {
        ASSERT_EQ(lemmas->Count, before);
        continue;
      }
      want.push_back({head});
      for (int k = 0; k < 3; ++k) {
        std::string f = head + "f" + std::to_string(k);
        int32_t n = forms->Count;
        int32_t idx = forms->AddCopy(f.c_str());
        if (idx < 0) {
          ASSERT_EQ(idx, -1);
          ASSERT_EQ(forms->Count, n);
        } else {
          want.back().push_back(f);
        }
      }
    }
    ASSERT_EQ(lemmas->Count, static_cast<int32_t>(want.size()));
    for (int32_t i = 0; i < lemmas->Count; ++i) {
      ASSERT_EQ(std::string(lemmas->Items[i].Text), want[static_cast<size_t>(i)][0]);
      TPcharList* forms = lemmas->Items[i].Forms;
      ASSERT_EQ(forms->Count + 1, static_cast<int32_t>(want[static_cast<size_t>(i)].size()));
      for (int32_t k = 0; k < forms->Count; ++k)
        ASSERT_EQ(std::string(forms->Items[k]->Text), want[static_cast<size_t>(i)][static_cast<size_t>(k + 1)]);
    }
    lemmas->Free();
    EXPECT_EQ(arena().LiveCount(), 0u);
  }
}

TEST_F(StoreArenaTest, FullArrayKeepsTheListAsItWas) {
  TResortList* list = TResortList::Create(ArenaId::Store);
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < 16; ++i) ASSERT_GE(AddTextCopy(*list, std::to_string(i).c_str()), 0);
  void** items = list->Items;
  ASSERT_EQ(list->Capacity, 16);
  // Holder and text still fit, the bigger array does not.
  arena().FailAfter(2);
  EXPECT_EQ(AddTextCopy(*list, "16"), -1);
  EXPECT_EQ(list->Count, 16);
  EXPECT_EQ(list->Items, items);
  EXPECT_FALSE(list->Insert(0, list->Items[3]));
  EXPECT_EQ(list->Count, 16);
  for (int i = 0; i < 16; ++i) EXPECT_STREQ(static_cast<TPCharHolder*>(list->Items[i])->Text, std::to_string(i).c_str());
  arena().FailAfter(-1);
  ReleaseAllHolders(list);
  EXPECT_EQ(arena().LiveCount(), 0u);
}

}  // namespace
}  // namespace quill
