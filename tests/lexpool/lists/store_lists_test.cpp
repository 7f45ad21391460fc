// The lists in the store below the exports: the tag table the tag scanner
// reads (its order, its cap, its texts), the index beside a list that grows,
// and what dropping a list gives back. Over the store's own static copy.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "lexpool/lists/Lists.h"
#include "lexpool/store/Store.h"
#include "lexpool/store/StoreTesting.h"

namespace quill::lexpool {
namespace {

void NoRoot(void** root) { *root = nullptr; }

class StoreLists : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string suite = "lists-store-" + std::to_string(getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name();
    setenv("QUILLARET_SUITE", suite.c_str(), 1);
    SetStoreInitialiser(&NoRoot);
    guard_ = std::make_unique<StoreGuard>();
    std::memset(static_cast<void*>(&l_), 0, sizeof l_);
  }
  void TearDown() override {
    DropList(l_.TagList);
    guard_.reset();
    DetachStore();
  }

  void Put(const std::vector<std::string>& entries) {
    std::vector<const char*> p;
    for (const auto& e : entries) p.push_back(e.c_str());
    ASSERT_TRUE(PutList(l_.TagList, p.data(), p.size()));
  }

  std::unique_ptr<StoreGuard> guard_;
  TListsState l_;
};

TEST_F(StoreLists, TagTableIsInUnsignedByteOrderOverTheListsOwnTexts) {
  Put({"zz", "\xe9t", "a", "<p>", "</p>", "<h\x18>"});
  BuildTagTable(l_);
  ASSERT_EQ(l_.TagTableCount, 6);
  const char* want[] = {"</p>", "<h\x18>", "<p>", "a", "zz", "\xe9t"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_STREQ(l_.TagTable[i].Text, want[i]) << i;
    EXPECT_EQ(l_.TagTable[i].Length, std::strlen(want[i])) << i;
    EXPECT_EQ(l_.TagTable[i].Text, EntryText(l_.TagList, i)) << i;
    EXPECT_TRUE(InStore(l_.TagTable[i].Text));
  }
  EXPECT_EQ(l_.TagTable[6].Text, nullptr);
  EXPECT_TRUE(ContainsEntry(l_.TagList, "\xe9t"));  // the index survives the sort

  EmptyTagTable(l_);
  EXPECT_EQ(l_.TagTableCount, 0);
  EXPECT_EQ(l_.TagTable[0].Text, nullptr);
}

TEST_F(StoreLists, TableTakesTheFirst1006OfALongerListAndTheIndexGrows) {
  std::vector<std::string> entries;
  for (int i = 0; i < 1005; ++i) entries.push_back("<t" + std::to_string(10000 + i) + ">");
  Put(entries);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(AddEntry(l_.TagList, ("<u" + std::to_string(i) + ">").c_str()));
  ASSERT_TRUE(AddEntry(l_.TagList, "<t10000>"));  // there already
  EXPECT_EQ(EntryCount(l_.TagList), 1015);
  BuildTagTable(l_);
  ASSERT_EQ(l_.TagTableCount, kTagTableSize);
  for (int i = 1; i < kTagTableSize; ++i) EXPECT_LT(std::strcmp(l_.TagTable[i - 1].Text, l_.TagTable[i].Text), 0);
  EXPECT_STREQ(l_.TagTable[kTagTableSize - 1].Text, "<u0>");
  for (const auto& e : entries) EXPECT_TRUE(ContainsEntry(l_.TagList, e.c_str())) << e;
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(ContainsEntry(l_.TagList, ("<u" + std::to_string(i) + ">").c_str()));
  EXPECT_FALSE(ContainsEntry(l_.TagList, "<u10>"));
}

TEST_F(StoreLists, AddingStopsAt16368Entries) {
  std::vector<std::string> entries;
  for (int i = 0; i < kMaxListEntries; ++i) entries.push_back("w" + std::to_string(i));
  Put(entries);
  EXPECT_TRUE(AddEntry(l_.TagList, "new"));
  EXPECT_EQ(EntryCount(l_.TagList), kMaxListEntries);
  EXPECT_FALSE(ContainsEntry(l_.TagList, "new"));
}

TEST_F(StoreLists, DroppingGivesBackTheBlocksOfLoadAndAdditions) {
  Put({"a", "b", "c"});
  ASSERT_TRUE(AddEntry(l_.TagList, "d"));
  ASSERT_TRUE(AddEntry(l_.TagList, "e"));
  std::size_t before = StoreTestPendingFrees();
  DropList(l_.TagList);
  // The pool, the index, the item array, the list, and text and holder of
  // each of the two additions; nothing inside the pool on its own.
  EXPECT_EQ(StoreTestPendingFrees() - before, 8u);
  EXPECT_EQ(l_.TagList.List, nullptr);
  EXPECT_EQ(EntryCount(l_.TagList), 0);
  EXPECT_EQ(EntryText(l_.TagList, 0), nullptr);
  EXPECT_FALSE(ContainsEntry(l_.TagList, "a"));
  BuildTagTable(l_);
  EXPECT_EQ(l_.TagTableCount, 0);
}

}  // namespace
}  // namespace quill::lexpool
