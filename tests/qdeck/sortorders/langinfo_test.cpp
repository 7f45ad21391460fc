#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "SortTestSupport.h"

namespace quill::qdeck::test {
namespace {

namespace ls = lexpool_access;

class LangInfo : public ::testing::Test {
 protected:
  // Writes the file, starts the tables for Language and loads its line.
  // LangInfoCodePage is StartCodePage before the load.
  bool Load(const std::string& content, uint8_t language = kLanguageEnglish, uint16_t cp = 1252,
            uint16_t start_code_page = 1252) {
    LangInfoPath = dir.Write("langinfo.txt", content);
    StartTables(cp, language);
    LangInfoCodePage = start_code_page;
    sink.messages.clear();
    uint8_t family = 0;
    return LoadSpecialSort(family);
  }
  std::string Unit(int i) const {
    return std::string(reinterpret_cast<const char*>(SortUnits[i].Text + 1), SortUnits[i].Text[0]);
  }
  TempDir dir;
  RecordingSink sink;
};

TEST_F(LangInfo, SimpleLineOnTheThirdLine) {
  ASSERT_TRUE(Load("; notes\r\n[German 1252] X\r\n[English 1252] A B C\r\n", kLanguageEnglish, 1252, 850));
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(LangInfoCodePage, 1252);
  EXPECT_EQ(CollationStrings[0][168], 'A');
  EXPECT_EQ(CollationStrings[0][169], 'B');
  EXPECT_EQ(CollationStrings[0][170], 'C');
  EXPECT_EQ(KeyTables[0][uint8_t{'a'}], 168);
  EXPECT_EQ(KeyTables[0][uint8_t{'C'}], 170);
  EXPECT_EQ(KeyTables[0][uint8_t{' '}], 121);          // the blank moved up to 121
  EXPECT_LT(KeyTables[0][uint8_t{'D'}], KeyTables[0][uint8_t{' '}]);  // a letter the line doesn't name sorts before it
  EXPECT_EQ(SortUnitCount, 0);
}

TEST_F(LangInfo, NameMustStandInTheFirstFiveCharactersAndEndThere) {
  const std::string file = "[Russian 1251] R\r\n[ByeloRussian 1251] B\r\n[Other 12 1252] T\r\n";
  ASSERT_TRUE(Load(file, 30, 1251));
  EXPECT_EQ(CollationStrings[2][168], 'R');
  ASSERT_TRUE(Load(file, 6, 1251));
  EXPECT_EQ(CollationStrings[2][168], 'B');

  EXPECT_FALSE(Load(file, 41));  // "Other 1" is no prefix of "Other 12"
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].Text, "Other 1 info. not found in\r" + LangInfoPath);
  EXPECT_EQ(sink.messages[0].Type, msg::TMsgDlgType::Error);
  EXPECT_EQ(sink.messages[0].Buttons, msg::mbOK | msg::mbHelp);
  EXPECT_EQ(sink.messages[0].HelpContext, 491);

  EXPECT_FALSE(Load("[Russian 1251] R\r\nnotes: English A B\r\n"));
}

TEST_F(LangInfo, MissingFile) {
  LangInfoPath = TempDir::Dos("none.txt");
  StartTables();
  uint8_t family = 7;
  EXPECT_FALSE(LoadSpecialSort(family));
  EXPECT_EQ(family, 0);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].Text, "Couldn't find\r" + LangInfoPath);
  EXPECT_EQ(sink.messages[0].Buttons, msg::mbOK | msg::mbCancel | msg::mbHelp);
  EXPECT_EQ(sink.messages[0].HelpContext, 465);
  // A folder of that name is no file either.
  std::filesystem::create_directory(dir.path() / "none.txt");
  EXPECT_FALSE(LoadSpecialSort(family));
  EXPECT_EQ(sink.messages.size(), 2u);
}

TEST_F(LangInfo, FormatOfTheItems) {
  struct Case {
    const char* line;
    bool loads;
  } cases[] = {
      {"[English] A  B", false},          // two blanks: an empty item
      {"[English] A, B", false},          // comma and blank
      {"[English] ,A", false},            // separator at the start
      {"[English 1252]", false},          // no items
      {"English 1252 A B", false},        // no "]"
      {"[English] ABCDEFGHIJK", false},   // 11 characters
      {"[English] ABCDEFGHI", false},     // 9: would be cut to 8 and match others
      {"[English] A ()", false},          // empty once its brackets go
      {"[English] A,B", true},
      {"[English] A B,", true},
      {"[English] A (B) {C=DE} {} ABCDEFGH", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Load(std::string(c.line) + "\r\n", kLanguageEnglish, 1252, 850), c.loads) << c.line;
    if (c.loads) {
      EXPECT_TRUE(sink.messages.empty()) << c.line;
      EXPECT_EQ(LangInfoCodePage, 850) << c.line;  // no number before "]"
    } else {
      ASSERT_EQ(sink.messages.size(), 1u) << c.line;
      EXPECT_EQ(sink.messages[0].Text, "Wrong format in\r" + LangInfoPath);
      EXPECT_EQ(sink.messages[0].HelpContext, 422);
    }
  }
}

TEST_F(LangInfo, LimitsOfTheTables) {
  auto letters = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(s.empty() ? "" : " ") + static_cast<char>(0x80 + i % 120);
    return s;
  };
  EXPECT_TRUE(Load("[English 1252] " + letters(88) + "\r\n"));
  EXPECT_EQ(CollationStrings[0][255], 0x80 + 87);
  EXPECT_FALSE(Load("[English 1252] " + letters(89) + "\r\n"));  // past position 255
  std::string units;
  for (int i = 0; i < 101; ++i) units += std::string(i ? " " : "") + "Q" + std::to_string(i);
  EXPECT_FALSE(Load("[English 1252] " + units + "\r\n"));  // 101 items
  std::string expansions = "A";
  for (int i = 0; i < 11; ++i) expansions += " {x=yz}";
  EXPECT_FALSE(Load("[English 1252] " + expansions + "\r\n"));
  expansions = "A";
  for (int i = 0; i < 10; ++i) expansions += " {x=yz}";
  EXPECT_TRUE(Load("[English 1252] " + expansions + "\r\n"));
  EXPECT_EQ(ExpansionCount, 10);
}

TEST_F(LangInfo, CodesAndJoinedUnits) {
  ASSERT_TRUE(Load("[English 1252] #065 B C+H #999\r\n"));
  EXPECT_EQ(CollationStrings[0][168], 'A');
  EXPECT_EQ(SortUnitCount, 1);
  EXPECT_EQ(Unit(0), "CH");
  EXPECT_EQ(CollationStrings[0][170], 999 & 0xFF);  // the low 8 bits
  // "#" without digits ends the item text.
  ASSERT_TRUE(Load("[English 1252] A B # C\r\n"));
  EXPECT_EQ(CollationStrings[0][169], 'B');
  EXPECT_EQ(CollationStrings[0][170], 0);
}

TEST_F(LangInfo, UnitBetweenLettersAndItsNextLetter) {
  ASSERT_TRUE(Load("[Czech 1250] A B C D E F G H CH I J\r\n", 9, 1250));
  ASSERT_EQ(SortUnitCount, 1);
  EXPECT_EQ(SortUnits[0].Key, 1);
  EXPECT_EQ(SortUnits[0].NextLetterKey, KeyTables[3][uint8_t{'I'}]);
  EXPECT_EQ(KeysOf("CHI", 3), (std::vector<int>{1, 1, KeyTables[3][uint8_t{'I'}]}));
  auto lower = KeysOf("chi", 3);  // units match upper case only
  EXPECT_EQ(lower[0], KeyTables[3][uint8_t{'C'}]);
  EXPECT_EQ(lower[1], KeyTables[3][uint8_t{'H'}]);
  char s[] = "CHIC";
  TextToSortKeys(s, KeyTables[3], SortUnits);
  SortKeysToText(s, CollationStrings[3], SortUnits);
  EXPECT_STREQ(s, "CHIC");
}

// Where one unit is a prefix of another the longer one wins.
TEST_F(LangInfo, LongestUnitFirst) {
  ASSERT_TRUE(Load("[Hungarian 1250] A D DZ DZS E S Z\r\n", 18, 1250));
  ASSERT_EQ(SortUnitCount, 2);
  EXPECT_EQ(Unit(0), "DZ");
  EXPECT_EQ(Unit(1), "DZS");
  uint8_t dz = SortUnits[0].Key, dzs = SortUnits[1].Key;
  EXPECT_EQ(KeysOf("DZSA", 3), (std::vector<int>{dzs, dzs, dzs, KeyTables[3][uint8_t{'A'}]}));
  EXPECT_EQ(KeysOf("DZA", 3), (std::vector<int>{dz, dz, KeyTables[3][uint8_t{'A'}]}));
  EXPECT_EQ(KeysOf("DA", 3), (std::vector<int>{KeyTables[3][uint8_t{'D'}], KeyTables[3][uint8_t{'A'}]}));
}

TEST_F(LangInfo, ExpansionsAndPairs) {
  ASSERT_TRUE(Load("[German 1252] A (\xC4) {\xDF=SS} B S T\r\n", 16));
  EXPECT_EQ(CollationStrings[0][170], 'B');  // B took the expansion's position
  ASSERT_EQ(ExpansionCount, 1);
  EXPECT_EQ(Expansions[0].Char, 0xDF);
  EXPECT_STREQ(Expansions[0].Text, "SS");
  EXPECT_EQ(static_cast<uint8_t>(ExpansionKeys[0].Text[0]), KeyTables[0][uint8_t{'S'}]);
  EXPECT_EQ(static_cast<uint8_t>(ExpansionKeys[0].Text[1]), KeyTables[0][uint8_t{'S'}]);
  // One key per bracketed item: A belongs to Ä.
  ASSERT_EQ(std::strlen(PairBases), 1u);
  ASSERT_EQ(std::strlen(PairVariants), 1u);
  EXPECT_EQ(static_cast<uint8_t>(PairBases[0]), KeyTables[0][uint8_t{'A'}]);
  EXPECT_EQ(static_cast<uint8_t>(PairVariants[0]), KeyTables[0][0xC4]);
  // A rebuild (a later SetCodePage) keeps them: keys are not keyed twice.
  SetCodePage(1252);
  EXPECT_EQ(static_cast<uint8_t>(PairBases[0]), KeyTables[0][uint8_t{'A'}]);
  EXPECT_EQ(static_cast<uint8_t>(PairVariants[0]), KeyTables[0][0xC4]);
}

TEST_F(LangInfo, TurkishKeysAreNeverZero) {
  StartTables(1254, 39);
  for (int ch = 32; ch < 256; ++ch) EXPECT_NE(KeyTables[5][ch], 0) << ch;
  ASSERT_TRUE(Load("[Turkish 1254] A B C \xC7 D E F G \xD0 H I \xDD J\r\n", 39, 1254));
  for (int ch = 1; ch < 256; ++ch) EXPECT_NE(KeyTables[5][ch], 0) << ch;
}

// A line that fails part way changes nothing: the line loaded before stays.
TEST_F(LangInfo, FailedLineKeepsTheTablesOfTheLineBefore) {
  ASSERT_TRUE(Load("[Czech 1250] A B C H CH I\r\n", 9, 1250));
  uint8_t collation[256];
  std::memcpy(collation, CollationStrings[3], 256);
  uint8_t keys[256];
  std::memcpy(keys, KeyTables[3], 256);
  LangInfoPath = dir.Write("langinfo.txt", "[Czech 850] X Y DZ Z ABCDEFGHIJK\r\n");
  uint8_t family = 0;
  EXPECT_FALSE(LoadSpecialSort(family));
  EXPECT_EQ(family, 3);
  EXPECT_EQ(std::memcmp(collation, CollationStrings[3], 256), 0);
  EXPECT_EQ(std::memcmp(keys, KeyTables[3], 256), 0);
  EXPECT_EQ(LangInfoCodePage, 1250);
  ASSERT_EQ(SortUnitCount, 1);
  EXPECT_EQ(Unit(0), "CH");
  EXPECT_EQ(UnitFirstLow, 'C');
}

// The changes of an earlier load stay; a later line of the family
// overwrites the positions it fills.
TEST_F(LangInfo, LaterLineOverwritesOnlyItsPositions) {
  ASSERT_TRUE(Load("[English 1252] A B C\r\n"));
  LangInfoPath = dir.Write("langinfo.txt", "[English 1252] Z\r\n");
  uint8_t family = 0;
  ASSERT_TRUE(LoadSpecialSort(family));
  EXPECT_EQ(CollationStrings[0][168], 'Z');
  EXPECT_EQ(CollationStrings[0][169], 'B');
}

}  // namespace
}  // namespace quill::qdeck::test
