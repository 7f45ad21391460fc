// The notebook's rules that need no window: the code-page entries and their
// selection, where a number goes into a numbered list, the custom-marker
// test, the fixed lists and the number checks of OK.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "qdeck/defaults/ValueForms.h"
#include "qdeck/settings/CodePages.h"
#include "qdeck/settings/NotebookValues.h"

namespace quill::qdeck {
namespace {

TEST(CodePages, EntriesNameTheirCodePageAndHeadingsNone) {
  // Indexes are positions in CodePageItems, so a moved entry fails here too. 0, 7 and 16 are
  // headings, and nullopt keeps them apart from a real number such as the 8 of item 17.
  const std::vector<std::pair<int, std::optional<uint16_t>>> cases = {
      {0, std::nullopt}, {1, 1252}, {2, 1257}, {6, 1254}, {7, std::nullopt},
      {8, 850},          {11, 771}, {15, 865}, {16, std::nullopt}, {17, 8},
  };
  for (auto [index, cp] : cases) EXPECT_EQ(CodePageOfItem(CodePageItems[index]), cp) << CodePageItems[index];
  EXPECT_EQ(std::string(CodePageItems[17]), "  KOI8 Russian (8)");
}

TEST(CodePages, SelectionFallsBackToWesternForUnlistedCodePages) {
  // 0, 437 and 65535 are not in the list and land on index 1, the entry for 1252.
  const std::vector<std::pair<uint16_t, int>> cases = {{1252, 1}, {8, 17}, {866, 10}, {737, 9}, {0, 1}, {437, 1}, {65535, 1}};
  for (auto [cp, index] : cases) EXPECT_EQ(CodePageItemIndex(cp), index) << cp;
  // An index of 1 can mean 1252 or the fallback, so CodePageListed is what tells an unlisted 437
  // from a listed page.
  EXPECT_TRUE(CodePageListed(8));
  EXPECT_FALSE(CodePageListed(437));
}

TEST(NumberLists, InsertPositionKeepsNumericOrder) {
  const std::vector<std::string> one_to_fifty = NumberItems(1, 50);
  EXPECT_EQ(NumberInsertPosition(one_to_fifty, 60), 50u);  // after "50"
  EXPECT_EQ(NumberInsertPosition(one_to_fifty, 0), 0u);    // before "1"
  // 14 is already in the list, and nullopt says so; a position would lead to a second 14.
  EXPECT_EQ(NumberInsertPosition(one_to_fifty, 14), std::nullopt);
  const std::vector<std::string> steps = NumberItems(100, 2000, 100);
  // 150 goes between "100" at index 0 and "200" at index 1, so it takes index 1.
  EXPECT_EQ(NumberInsertPosition(steps, 150), 1u);
  EXPECT_EQ(NumberInsertPosition(steps, 2147483647), steps.size());
}

TEST(FixedLists, HoldTheirItems) {
  std::vector<std::string> p = PValueItems();
  ASSERT_EQ(p.size(), 16u);
  EXPECT_EQ(p[0], "0.1");
  EXPECT_EQ(p[1], "0.05");
  EXPECT_EQ(p[2], "0.01");
  // Index 2 has two decimals and index 15 has fifteen, written out without an exponent.
  EXPECT_EQ(p[15], "0.000000000000001");
  EXPECT_EQ(HorizonItems('L').front(), "0L");
  EXPECT_EQ(HorizonItems('R').back(), "25R");
  EXPECT_EQ(HorizonItems('R').size(), 26u);
  EXPECT_EQ(NumberItems(50, 1000, 50).back(), "1000");
  EXPECT_EQ(PercentItems().front(), "1.0");
  EXPECT_EQ(PercentItems().back(), "20.0");
}

TEST(PValues, TextsAndReadingKeepTheValue) {
  EXPECT_EQ(PValueText(0.05), "0.05");
  EXPECT_EQ(PValueText(0.000001), "0.000001");
  EXPECT_EQ(PValueText(1E-15), "1E-15");
  // The comparison is exact: the text must read back as the same double, with or without an
  // exponent.
  for (double v : {0.05, 0.000001, 1E-15}) EXPECT_EQ(ParseIniReal(PValueText(v)), v);
}

TEST(Markers, CustomIsAnyTextButTheRowsDefaults) {
  // Empty text and the row's own default both count as not custom; the second argument picks the
  // row.
  EXPECT_FALSE(IsCustomMarker("", mrStartOfSentence));
  EXPECT_FALSE(IsCustomMarker("<s *>", mrStartOfSentence));
  EXPECT_TRUE(IsCustomMarker("<s>", mrStartOfSentence));
  EXPECT_FALSE(IsCustomMarker("<Enter><Tab>", mrEndOfParagraph));
  EXPECT_TRUE(IsCustomMarker("</P>", mrEndOfParagraph));  // exact comparison
  EXPECT_TRUE(IsCustomMarker("<p>", mrEndOfParagraph));   // another row's default
}

TEST(Numbers, OnlyWholeNumbersOfTheSettingsRangePass) {
  struct Case {
    const char* text;
    int64_t lo, hi;
    std::optional<int64_t> value;
  };
  // Both limits belong to the range: 65535 passes, 70000 fails. Leading blanks pass, but a
  // trailing blank, a fraction or empty text gives nullopt. 2147483648 is one above INT32_MAX and
  // must be refused, not wrapped.
  const std::vector<Case> cases = {
      {"14", 0, 65535, 14},       {"  7", 0, 65535, 7},     {"abc", 0, 65535, std::nullopt},
      {"-1", 0, 65535, std::nullopt}, {"70000", 0, 65535, std::nullopt}, {"65535", 0, 65535, 65535},
      {"2147483647", INT32_MIN, INT32_MAX, 2147483647}, {"2147483648", INT32_MIN, INT32_MAX, std::nullopt},
      {"", 0, 65535, std::nullopt}, {"5 ", 0, 65535, std::nullopt}, {"1.5", 0, 65535, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(IntegerInRange(c.text, c.lo, c.hi), c.value) << c.text;
  EXPECT_EQ(NotAValidInteger("abc"), "'abc' is not a valid integer value");
}

}  // namespace
}  // namespace quill::qdeck
