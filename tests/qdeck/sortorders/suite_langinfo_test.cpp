// The suite's own langinfo.txt: every named language loads without a
// message, and every letter of its code page sorts after the blank.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "SortTestSupport.h"
#include "qdeck/sortorders/Languages.h"
#include "qdeck/sortorders/SortOrderData.h"

namespace quill::qdeck::test {
namespace {

// The suite folder as drive S:.
std::string SuiteLangInfo(TempDir& dir) {
  dir.AddDrive('S', std::filesystem::path(SUITE_LANGINFO).parent_path().string());
  return "S:\\LANGINFO.TXT";  // names resolve case-insensitively
}

TEST(SuiteLangInfo, EveryNamedLanguageLoadsCleanly) {
  TempDir dir;
  const std::string path = SuiteLangInfo(dir);
  RecordingSink sink;
  for (uint8_t language = 1; language < kFirstOtherLanguage; ++language) {
    uint16_t cp = FamilyToCodePage(LanguageToFamily(language));
    StartTables(cp, language);
    LangInfoPath = path;
    uint8_t family = 0;
    EXPECT_TRUE(LoadSpecialSort(family)) << LanguageNames[language];
    EXPECT_TRUE(sink.messages.empty()) << LanguageNames[language] << ": " << sink.messages[0].Text;
    sink.messages.clear();
    EXPECT_EQ(LangInfoCodePage, cp) << LanguageNames[language];

    const uint8_t* keys = KeyTables[family];
    auto after_blank = [&](uint8_t ch) {
      EXPECT_GT(keys[ch], keys[uint8_t{' '}]) << LanguageNames[language] << " letter " << +ch;
    };
    for (int ch = 'A'; ch <= 'Z'; ++ch) after_blank(static_cast<uint8_t>(ch));
    TCodePageLetters letters = CodePageLetters(cp);
    for (int i = 0; i < letters.Upper.Length; ++i) after_blank(letters.Upper.Bytes[i]);
    for (int i = 0; i < letters.Lower.Length; ++i) after_blank(letters.Lower.Bytes[i]);
  }
}

TEST(SuiteLangInfo, UnitsOfTheLanguagesThatHaveThem) {
  TempDir dir;
  const std::string path = SuiteLangInfo(dir);
  RecordingSink sink;
  struct Case {
    uint8_t language;
    const char* word;  // in the language's code page
    int units;
  } cases[] = {
      {9, "CHLEB", 1}, {33, "CHLIEB", 1}, {18, "DZSUNGEL", 9}, {8, "LJUBAV", 3}, {8, "D\x8E" "EP", 3},
  };
  for (const auto& c : cases) {
    StartTables(1250, c.language);
    LangInfoPath = path;
    uint8_t family = 0;
    ASSERT_TRUE(LoadSpecialSort(family));
    EXPECT_EQ(SortUnitCount, c.units) << LanguageNames[c.language];
    auto k = KeysOf(c.word, family);
    EXPECT_LE(k[0], SortUnitCount) << c.word;  // the word starts with a unit
    EXPECT_EQ(k[0], k[1]) << c.word;
  }
}


// Turkish words in code page 1254 sort in the Turkish alphabet, whether
// they are keyed as written or upper-cased first.
TEST(SuiteLangInfo, TurkishWordsSortInTheTurkishAlphabet) {
  TempDir dir;
  const std::string path = SuiteLangInfo(dir);
  RecordingSink sink;
  StartTables(1254, 39);
  LangInfoPath = path;
  uint8_t family = 0;
  ASSERT_TRUE(LoadSpecialSort(family));
  ASSERT_EQ(family, 5);
  const std::vector<std::string> in_order = {
      "cam", "\xE7" "ay", "dal", "hal\xFD", "\xFDl\xFDk", "inek", "ordu", "\xF6rdek", "pul", "sa\xF0",
      "\xFE" "eker", "tuz", "\xFCz\xFCm", "ve"};
  for (bool upcase : {false, true}) {
    std::vector<std::pair<std::vector<int>, std::string>> keyed;
    for (auto it = in_order.rbegin(); it != in_order.rend(); ++it) {
      std::string w = *it;
      if (upcase) UpCaseText(w.data());
      keyed.emplace_back(KeysOf(w, family), *it);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> sorted;
    for (const auto& k : keyed) sorted.push_back(k.second);
    EXPECT_EQ(sorted, in_order) << (upcase ? "upper-cased" : "as written");
  }
  // Each lower-case letter keys as its capital; i and I are two letters.
  EXPECT_EQ(KeysOf("\xE7\xF0\xFD" "i\xFE\xF6\xFC", family), KeysOf("\xC7\xD0I\xDD\xDE\xD6\xDC", family));
  EXPECT_NE(KeysOf("I", family), KeysOf("\xDD", family));
  EXPECT_TRUE(sink.messages.empty());
}

}  // namespace
}  // namespace quill::qdeck::test
