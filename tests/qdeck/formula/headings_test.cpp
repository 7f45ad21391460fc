// The grid headings read from the store: which columns are listed, and a
// list that is not sound gives no line that points outside the store.
#include <cmath>
#include <cstring>
#include <limits>

#include "ControllerTestEnv.h"
#include "lexpool_gridheadings.h"
#include "lexpool_store.h"
#include "qdeck/formula/GridHeadings.h"

namespace quill::qdeck::test {
namespace {

// Attaches to the store directly, without a controller form, since GridHeadingLines needs only a
// list to read.
class HeadingsTest : public ControllerTestBase {
 protected:
  void SetUp() override {
    lexpool_detach();
    ControllerTestBase::SetUp();
    ASSERT_EQ(lexpool_attach(), LEXPOOL_STORE_OK);
  }
  void TearDown() override {
    lexpool_detach();
    ControllerTestBase::TearDown();
  }

  char* StoreText(const std::string& s) {
    char* p = static_cast<char*>(lexpool_store_alloc(s.size() + 1));
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
  }

  TGridHeadings* StoreList(const std::vector<TGridColumnInfo>& items) {
    auto* list = static_cast<TGridHeadings*>(lexpool_store_alloc(sizeof(TGridHeadings)));
    list->Count = static_cast<uint32_t>(items.size());
    // Asks for room for at least one item, so an empty list still gets a real block.
    list->Items = static_cast<TGridColumnInfo*>(lexpool_store_alloc(sizeof(TGridColumnInfo) * std::max<size_t>(1, items.size())));
    for (size_t i = 0; i < items.size(); ++i) list->Items[i] = items[i];
    return list;
  }
};

TEST_F(HeadingsTest, ListsTheColumnsOffered) {
  // Readable memory with a proper ending, but not in the store: the item must be refused for its
  // address alone.
  static const char kOutside[] = "Outside";
  // Each comparison with NaN is false, so a test for "less than zero" alone would let this column
  // through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Left out are the negative value of ordinary kind, the null heading, the heading outside the
  // store and the NaN. Zero counts as offered, and a negative column number is printed as it is.
  TGridHeadings* list = StoreList({
      {StoreText("Freq"), 0, 1.0f, 3},
      {StoreText("Negative"), 0, -1.0f, 4},
      {StoreText("Always"), LEXPOOL_GRID_KIND_ALWAYS, -1.0f, 5},
      {nullptr, LEXPOOL_GRID_KIND_ALWAYS, 1.0f, 6},
      {kOutside, 0, 1.0f, 7},
      {StoreText("Zero"), 0, 0.0f, -8},
      {StoreText("Unknown"), 0, nan, 9},
      {StoreText(std::string(300, 'h')), 0, 2.0f, 10},
  });
  const std::vector<std::string> lines = GridHeadingLines(list);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "3 Freq");
  EXPECT_EQ(lines[1], "5 Always");
  EXPECT_EQ(lines[2], "-8 Zero");
  // The limit covers the whole line: "10 " takes 3 characters, which leaves 252 of the 300.
  EXPECT_EQ(lines[3], "10 " + std::string(252, 'h'));  // cut at 255 characters
}

TEST_F(HeadingsTest, UnsoundListsGiveNoLines) {
  EXPECT_TRUE(GridHeadingLines(nullptr).empty());
  // A list outside the store.
  TGridColumnInfo item{StoreText("Freq"), 0, 1.0f, 3};
  TGridHeadings outside{1, &item};
  EXPECT_TRUE(GridHeadingLines(&outside).empty());
  // Items outside the store, a count past them or past the most columns.
  TGridHeadings* list = StoreList({item});
  // The same list gives its line first, so the empty result below comes from the moved Items
  // pointer and nothing else.
  ASSERT_EQ(GridHeadingLines(list), std::vector<std::string>{"3 Freq"});
  list->Items = &item;
  EXPECT_TRUE(GridHeadingLines(list).empty());
  list = StoreList({item});
  // One column past the limit; the huge count below must be refused before it is used to work out
  // a size or to walk the items.
  list->Count = LEXPOOL_GRID_MAX_COLUMNS + 1;
  EXPECT_TRUE(GridHeadingLines(list).empty());
  list->Count = 0x7FFFFFFF;
  EXPECT_TRUE(GridHeadingLines(list).empty());
}

}  // namespace
}  // namespace quill::qdeck::test
